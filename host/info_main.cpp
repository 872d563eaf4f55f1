// prismwell-info: loads FFGL modules with the headless host and prints what a
// host sees: plug-in info, description, About, capabilities, and every
// parameter (type, default, value text at the default, group, visibility,
// option labels with values, separators) of one instance at 640x360.
//
// Usage: prismwell-info [module.so ...]
// Without arguments: Prismwell_Source.so and Prismwell_Effect.so next to the
// executable, else in the build tree's source/ and effect/ folders.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"

namespace {

using namespace pw::host;

// Size passed to Instance::create and printed in the report.
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 360;

std::string executableDir() {
    char buf[4096];
    // readlink does not terminate the text, so one byte is held back for the zero written at
    // buf[n].
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    std::string p(buf);
    const size_t slash = p.rfind('/');
    // For "/opt/pw/bin/prismwell-info" this gives "/opt/pw/bin". A program directly under the root
    // gives an empty string, which still works because callers append "/" and the file name.
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

// Tests for read permission, so a file that is present but unreadable counts as missing and the
// search moves on.
bool fileExists(const std::string& p) { return access(p.c_str(), R_OK) == 0; }

// The first existing candidate; empty (and a message on stderr) when none exists.
std::string findModule(const std::string& file, const std::string& folder) {
    const std::string exe = executableDir();
    // The order is the priority. With the program in /b/tools, the source module is looked for as
    // /b/tools/Prismwell_Source.so, then as /b/tools/../source/Prismwell_Source.so.
    std::vector<std::string> candidates = {exe + "/" + file, exe + "/../" + folder + "/" + file};
#ifdef PW_BUILD_DIR
    // Tried last, and only in builds that define the path, so a module near the executable wins
    // over the build tree's.
    candidates.push_back(std::string(PW_BUILD_DIR) + "/" + folder + "/" + file);
#endif
    for (const std::string& c : candidates) {
        if (fileExists(c)) return c;
    }
    std::fprintf(stderr, "prismwell-info: %s not found; looked for:\n", file.c_str());
    for (const std::string& c : candidates) std::fprintf(stderr, "  %s\n", c.c_str());
    return {};
}

const char* pluginTypeName(uint32_t t) {
    switch (t) {
        case ffgl::kTypeEffect: return "effect";
        case ffgl::kTypeSource: return "source";
        case ffgl::kTypeMixer: return "mixer";
        default: return "unknown";
    }
}

// Types not listed come out as "unknown"; printParam prints the number next to the name, so they
// can still be told apart.
const char* paramTypeName(uint32_t t) {
    switch (t) {
        case ffgl::kParamBoolean: return "on/off";
        case ffgl::kParamEvent: return "event";
        case 2: return "red";
        case 3: return "green";
        case 4: return "blue";
        case 5: return "x";
        case 6: return "y";
        case ffgl::kParamStandard: return "float";
        case ffgl::kParamOption: return "option";
        case 12: return "buffer";
        case 13: return "integer";
        case 14: return "file";
        case ffgl::kParamText: return "text";
        case ffgl::kParamHue: return "hue";
        case ffgl::kParamSaturation: return "saturation";
        case ffgl::kParamBrightness: return "brightness";
        case ffgl::kParamAlpha: return "alpha";
        default: return "unknown";
    }
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// %g drops trailing zeros and keeps six significant digits: 1.0f prints as "1" and 0.25f as
// "0.25".
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Spells out the failure code, which would otherwise look like an ordinary number in the output.
std::string resultText(uint32_t r) { return r == ffgl::kFailure ? std::string("failure") : std::to_string(r); }

// Combines two sources: ParamInfo holds what the module declares, while the value text and the
// current visibility are asked of the live instance.
void printParam(const ParamInfo& p, Instance& inst) {
    std::printf("  #%-3u %s\n", p.index, quoted(p.name).c_str());
    std::printf("       type: %s (%u)", paramTypeName(p.type), p.type);
    if (p.isText()) {
        std::printf("   default: %s", quoted(p.defaultText).c_str());
    } else {
        std::printf("   default: %s", num(p.defaultValue).c_str());
    }
    const std::optional<std::string> text = inst.displayText(p.index);
    // A missing text prints as (none), an empty one as a pair of quotes. The temporary string from
    // quoted lives until the end of the whole printf statement, so its c_str() stays valid for the
    // call.
    std::printf("   value text: %s\n", text ? quoted(*text).c_str() : "(none)");

    const uint32_t vis = inst.visibility(p.index);
    // Shows the declared visibility beside the instance's own answer, which has a third outcome:
    // anything other than kTrue or kFalse is printed as failure.
    std::printf("       group: %s   visible: %s (instance: %s)", p.group.empty() ? "(none)" : quoted(p.group).c_str(),
                p.defaultVisible ? "yes" : "no",
                vis == ffgl::kTrue ? "yes" : vis == ffgl::kFalse ? "no" : "failure");
    if (p.hasRange) std::printf("   range: %s..%s", num(p.rangeMin).c_str(), num(p.rangeMax).c_str());
    std::printf("\n");

    if (p.isOption()) {
        std::printf("       options (%zu):", p.elements.size());
        // Walks separators and options together, with sep as the next separator to print.
        // Separators {2} with four options give [0] [1] | [2] [3], and a repeated position gives
        // two bars. This relies on ascending positions: one that never equals the current index
        // holds back those after it.
        size_t sep = 0;
        for (size_t e = 0; e < p.elements.size(); ++e) {
            while (sep < p.separators.size() && p.separators[sep] == e) {
                std::printf(" |");
                ++sep;
            }
            std::printf(" [%zu] %s=%s", e, quoted(p.elements[e].label).c_str(), num(p.elements[e].value).c_str());
        }
        std::printf("\n");
    }
    // Prints the raw positions, including those the options line could not place, and does so for
    // parameters of other types too.
    if (!p.separators.empty()) {
        std::printf("       separators before elements:");
        for (uint32_t s : p.separators) std::printf(" %s", resultText(s).c_str());
        std::printf("\n");
    }
}

// Prints the report for one module and returns false if loading, reading the info, or creating or
// ending the instance fails. The caller must have made the context current, and owns keep, which
// holds the module loaded after this returns.
bool describe(const std::string& path, GlContext& context, std::vector<std::shared_ptr<Module>>& keep) {
    std::printf("== %s\n", path.c_str());
    Result<std::shared_ptr<Module>> loaded = Module::load(path);
    if (!loaded) {
        std::fprintf(stderr, "prismwell-info: %s\n", loaded.error().c_str());
        return false;
    }
    std::shared_ptr<Module> module = *loaded;
    // Stored before the steps that can fail, so the module stays loaded for the ones after it even
    // when its own report is cut short.
    keep.push_back(module);

    Result<PluginInfo> info = module->info();
    if (!info) {
        std::fprintf(stderr, "prismwell-info: %s: %s\n", path.c_str(), info.error().c_str());
        return false;
    }
    // Optional: a failure here is printed in the report and does not make the module count as
    // failed.
    Result<ExtendedInfo> ext = module->extendedInfo();
    std::printf("Plug-in:      ID %s   name %s   type %u (%s)   FFGL API %u.%u", quoted(info->id).c_str(),
                quoted(info->name).c_str(), info->type, pluginTypeName(info->type), info->apiMajor, info->apiMinor);
    if (ext) std::printf("   version %u.%u", ext->versionMajor, ext->versionMinor);
    std::printf("\n");
    if (ext) {
        std::printf("Description:  %s\n", ext->description.c_str());
        std::printf("About:        %s\n", ext->about.c_str());
    } else {
        std::printf("Extended info: %s\n", ext.error().c_str());
    }
    std::printf("Log callback: %s\n", module->hasLogCallbackExport() ? "exported" : "not exported");
    std::printf("Capabilities: set time (5) = %s; minimum inputs (10) = %s; maximum inputs (11) = %s; "
                "top-left orientation (16) = %s\n",
                resultText(module->capability(ffgl::kCapSetTime)).c_str(),
                resultText(module->capability(ffgl::kCapMinInputs)).c_str(),
                resultText(module->capability(ffgl::kCapMaxInputs)).c_str(),
                resultText(module->capability(ffgl::kCapTopLeftOrientation)).c_str());

    Result<std::unique_ptr<Instance>> inst = Instance::create(module, kWidth, kHeight);
    if (!inst) {
        std::fprintf(stderr, "prismwell-info: %s\n", inst.error().c_str());
        // The plug-in's own messages may explain the refusal, so they go to stderr below the
        // error.
        for (const std::string& m : HostLog::take()) std::fprintf(stderr, "  plug-in log: %s\n", m.c_str());
        return false;
    }
    std::printf("Instance:     %ux%u on %s\n", kWidth, kHeight, context.renderer().c_str());
    std::printf("Parameters (%zu):\n", module->params().size());
    for (const ParamInfo& p : module->params()) printParam(p, **inst);
    // Called explicitly so that its result can be checked and reflected in the exit code.
    const uint32_t r = (*inst)->deinstantiate();
    if (r != ffgl::kSuccess) {
        std::fprintf(stderr, "prismwell-info: deinstantiate (19) failed\n");
        return false;
    }
    for (const std::string& m : HostLog::take()) std::printf("Plug-in log:  %s\n", m.c_str());
    std::printf("\n");
    return true;
}

}  // namespace

// Returns 0 when all modules were described, 1 when a default module is missing or a description
// failed, and 2 when there is no usable GL context. A help option anywhere among the arguments
// ends the run before anything is loaded.
int main(int argc, char** argv) {
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: %s [module.so ...]\n"
                        "Prints the FFGL plug-in information and parameters of each module.\n"
                        "Default: Prismwell_Source.so and Prismwell_Effect.so.\n",
                        argv[0]);
            return 0;
        }
        paths.emplace_back(argv[i]);
    }
    if (paths.empty()) {
        const std::string source = findModule("Prismwell_Source.so", "source");
        const std::string effect = findModule("Prismwell_Effect.so", "effect");
        // Tested after both searches, so that if both modules are missing, both are reported in
        // one run.
        if (source.empty() || effect.empty()) return 1;
        paths = {source, effect};
    }

    Result<std::unique_ptr<GlContext>> context = GlContext::create();
    if (!context) {
        std::fprintf(stderr, "prismwell-info: cannot create an OpenGL 4.1 core context: %s\n",
                     context.error().c_str());
        return 2;
    }
    // Done before any module is loaded, as the instances created in describe work with the context
    // current on this thread.
    if (!(*context)->makeCurrent()) {
        std::fprintf(stderr, "prismwell-info: cannot make the GL context current: %s\n",
                     GlContext::eglErrorText().c_str());
        return 2;
    }

    bool ok = true;
    {
        // Modules stay loaded until the end, as in a host: the effect looks for
        // an already loaded source module.
        std::vector<std::shared_ptr<Module>> modules;
        // describe stands left of && so that it runs for every path; the other way round, the
        // first failure would skip the remaining modules. One false result keeps ok false to the
        // end.
        for (const std::string& p : paths) ok = describe(p, **context, modules) && ok;
    }
    // The block above has ended by now, so its module references are dropped while the context is
    // still current. Keep this order, because plug-in code may need the context as it unloads.
    GlContext::doneCurrent();
    return ok ? 0 : 1;
}
