/*
 * Builds an ordered list of places for a plug-in's file and returns the first that passes the
 * readable test. The platform blocks supply the suffix, the separator, that test and the running
 * program's path; the rest is shared. The name from pluginName doubles as a folder name in the
 * build tree candidates, so changing it changes where modules are looked for. Nothing is cached:
 * each search probes the disk again.
 */
#include "apps/common/module_paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <system_error>
#include <vector>

#include "apps/common/command_error.h"

namespace pw::render {
namespace {

#ifdef _WIN32
constexpr const char* kModuleSuffix = ".dll";
constexpr const char* kSeparator = "\\";

// In the process's code page, as the command line and every other path it is given.
std::string runningProgram() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return "";
        // A result that fills the buffer was cut off, so the size doubles and the call is
        // repeated: 260 characters, then 520.
        if (n < path.size()) return path.substr(0, n);
        path.resize(path.size() * 2);
    }
}

bool readable(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
#else
constexpr const char* kModuleSuffix = ".so";
constexpr const char* kSeparator = "/";

bool readable(const std::string& path) {
    return access(path.c_str(), R_OK) == 0;
}

std::string runningProgram() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminating null, so the string takes its length from n.
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}
#endif

}  // namespace

std::string executableDir() {
    const std::string path = runningProgram();
    const size_t slash = path.find_last_of(kSeparator);
    // An empty path, from a failed lookup, has no separator either and so gives the current
    // folder.
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string moduleFileName(Plugin plugin) {
    return std::string(plugin == Plugin::Source ? "Prismwell_Source" : "Prismwell_Effect") + kModuleSuffix;
}

const char* pluginName(Plugin plugin) {
    return plugin == Plugin::Source ? "source" : "effect";
}

std::string findModule(Plugin plugin, const std::string& modulesDir) {
    const std::string file = moduleFileName(plugin);
    std::vector<std::string> candidates;
    if (!modulesDir.empty()) {
        // An explicit folder is the only place: a stale build elsewhere must not stand in for it.
        candidates.push_back(modulesDir + kSeparator + file);
    } else {
        const std::string exe = executableDir();
        candidates.push_back(exe + kSeparator + file);
        // A program in /b/render looks for the source in /b/render/../source, a sibling folder.
        candidates.push_back(exe + kSeparator + ".." + kSeparator + pluginName(plugin) + kSeparator + file);
#ifdef PW_BUILD_DIR
        candidates.push_back(std::string(PW_BUILD_DIR) + "/" + pluginName(plugin) + "/" + file);
#endif
    }
    for (const std::string& c : candidates) {
        if (readable(c)) return c;
    }
    std::string message = file + " not found; looked for:";
    for (const std::string& c : candidates) message += "\n  " + c;
    message += "\n(build it, or give its folder with --modules DIR)";
    throw failure(message);
}

}  // namespace pw::render
