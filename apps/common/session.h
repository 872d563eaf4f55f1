// Session: the GL context and the loaded modules of one prismwell-render run.
//
// The source module is always loaded before the effect, as a host that has a
// source layer does: the effect looks the source up in the process by file
// name when it first follows a link. The context stays current on the calling
// thread for the session's life; instances must be gone before it ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apps/common/module_paths.h"
#include "host/gl_context.h"
#include "host/module.h"

namespace pw::render {

// How the plug-ins loaded from then on time their frames. Live: by the steady
// clock, as in a live host. Repeatable: by the host's time, with a program
// being built finished before a frame draws, so that the same command gives
// the same frames on an idle or a busy machine (PRISMWELL_HOST_CLOCK).
enum class FrameTiming { Live, Repeatable };

// Loads one plug-in's module as a host does (no GL context needed); throws a
// CommandError when it is missing or its parameters cannot be read.
std::shared_ptr<host::Module> loadModule(Plugin plugin, const std::string& modulesDir, FrameTiming timing);

// The plug-ins' log messages since the last call, one indented line each:
// what a failure message adds about why.
std::string pluginLog();

class Session {
public:
    // Loads the listed plug-ins; throws a CommandError when a module or the
    // context cannot be had.
    Session(const std::vector<Plugin>& plugins, const std::string& modulesDir);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A plug-in named in the constructor.
    const std::shared_ptr<host::Module>& module(Plugin plugin) const;

private:
    std::unique_ptr<host::GlContext> context_;
    std::shared_ptr<host::Module> source_;
    std::shared_ptr<host::Module> effect_;
};

}  // namespace pw::render
