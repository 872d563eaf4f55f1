/*
 * Finds a plug-in's module file by trying a list of paths in order. findModule builds the list
 * from the given folder alone, or from the executable's surroundings and a build folder if one was
 * compiled in. The first readable path is returned, and if there is none, the same list goes into
 * the error.
 */
#include "apps/common/module_paths.h"

#include <unistd.h>

#include <vector>

#include "apps/common/command_error.h"

namespace pw::render {
namespace {

std::string executableDir() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // When the link cannot be read, the search falls back to the current folder.
    if (n <= 0) return ".";
    // readlink adds no terminator, so the returned length sets the string's end.
    const std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

const char* fileName(Plugin plugin) {
    return plugin == Plugin::Source ? "Prismwell_Source.so" : "Prismwell_Effect.so";
}

}  // namespace

const char* pluginName(Plugin plugin) {
    return plugin == Plugin::Source ? "source" : "effect";
}

std::string findModule(Plugin plugin, const std::string& modulesDir) {
    const std::string file = fileName(plugin);
    std::vector<std::string> candidates;
    if (!modulesDir.empty()) {
        // An explicit folder is the only place: a stale build elsewhere must not stand in for it.
        candidates.push_back(modulesDir + "/" + file);
    } else {
        const std::string exe = executableDir();
        candidates.push_back(exe + "/" + file);
        candidates.push_back(exe + "/../" + pluginName(plugin) + "/" + file);
#ifdef PW_BUILD_DIR
        // Comes last, so a module near the executable wins over the build folder.
        candidates.push_back(std::string(PW_BUILD_DIR) + "/" + pluginName(plugin) + "/" + file);
#endif
    }
    for (const std::string& c : candidates) {
        // Tests read permission only; whether the file loads as a module is not known yet.
        if (access(c.c_str(), R_OK) == 0) return c;
    }
    std::string message = file + " not found; looked for:";
    for (const std::string& c : candidates) message += "\n  " + c;
    message += "\n(build it, or give its folder with --modules DIR)";
    throw failure(message);
}

}  // namespace pw::render
