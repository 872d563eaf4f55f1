/*
 * Sets up what a render run draws with: a current OpenGL context, then the modules asked for. Each
 * step that fails throws with the reason the host layer gave, so a constructed session has its
 * context and every module it was asked for. Teardown runs the other way, modules before context.
 */
#include "apps/common/session.h"

#include <algorithm>

#include "apps/common/command_error.h"
#include "host/library.h"
#include "host/log.h"

namespace pw::render {

std::string pluginLog() {
    std::string out;
    for (const std::string& m : host::HostLog::take()) out += "\n  plug-in log: " + m;
    return out;
}

std::shared_ptr<host::Module> loadModule(Plugin plugin, const std::string& modulesDir, FrameTiming timing) {
    // The modules read it when an instance is set up.
    host::library::setEnvironment("PRISMWELL_HOST_CLOCK", timing == FrameTiming::Repeatable ? "1" : "");
    const std::string path = findModule(plugin, modulesDir);
    host::Result<std::shared_ptr<host::Module>> loaded = host::Module::load(path);
    if (!loaded) throw failure(loaded.error());
    // A module can load and still have unreadable parameters, so this is checked apart from the
    // load.
    if (!(*loaded)->paramsError().empty()) {
        throw failure(path + ": cannot read its parameters: " + (*loaded)->paramsError());
    }
    return *loaded;
}

Session::Session(const std::vector<Plugin>& plugins, const std::string& modulesDir) {
    host::Result<std::unique_ptr<host::GlContext>> context = host::GlContext::create();
    if (!context) throw failure("cannot create an OpenGL 4.1 core context: " + context.error());
    context_ = std::move(*context);
    if (!context_->makeCurrent()) {
        throw failure("cannot make the GL context current: " + host::GlContext::eglErrorText());
    }
    auto wants = [&](Plugin p) { return std::find(plugins.begin(), plugins.end(), p) != plugins.end(); };
    // The source comes first here whatever the order of the list.
    if (wants(Plugin::Source)) source_ = loadModule(Plugin::Source, modulesDir, FrameTiming::Repeatable);
    if (wants(Plugin::Effect)) effect_ = loadModule(Plugin::Effect, modulesDir, FrameTiming::Repeatable);
}

Session::~Session() {
    // Modules go first: deinitialising may still touch GL state of the context.
    effect_.reset();
    // Drops only the session's reference: a copy of the pointer from module() keeps its module
    // loaded beyond this.
    source_.reset();
    host::GlContext::doneCurrent();
}

const std::shared_ptr<host::Module>& Session::module(Plugin plugin) const {
    // Null for a plug-in the constructor was not given.
    return plugin == Plugin::Source ? source_ : effect_;
}

}  // namespace pw::render
