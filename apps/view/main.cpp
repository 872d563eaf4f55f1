// prismwell-view: the Prismwell plug-ins live in a window, without a VJ host.
// Loads the real modules through the headless host and runs a source and an
// effect on the window's GL context every frame, with a panel built from what
// the modules answer, a transport, and a script mode for tests and demos.
//
//   prismwell-view [--modules DIR] [--input FILE.png] [--preset FILE.json] [--colors LIST | --palette-from PICTURE]
//                  [--size WxH] [--script FILE]
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <utility>

#include "apps/common/command_error.h"
#include "apps/common/file_checks.h"
#include "apps/common/help_text.h"
#include "apps/common/size_option.h"
#include "apps/view/app.h"
#include "apps/view/layout.h"

namespace {

using namespace pw;

constexpr const char* kViewExamples =
    "\nScript lines \"set [source|effect] NAME=VALUE\" and presets take the same values.\n"
    "\nExamples:\n"
    "  prismwell-view\n"
    "  prismwell-view --input photo.png --preset docs/presets/neon-chase.json --size 1280x720\n"
    "  prismwell-view --palette-from logo.png --input photo.png\n"
    "  prismwell-view --script docs/viewer-demo.script\n";

// What a script asks for that needs no plug-in is checked before the window opens.
void checkScript(const view::Script& script, const view::ViewerFiles& files) {
    for (const view::ScriptCommand& c : script.commands) {
        if (c.verb == view::ScriptCommand::Verb::Input && c.argument == "picture" && !files.picture)
            throw render::usageError(script.where(c) + "input picture needs --input FILE.png");
    }
}

int run(int argc, char** argv) {
    CLI::App app{"prismwell-view: try the Prismwell plug-ins live"};
    app.set_version_flag("--version", render::versionText("prismwell-view"));
    app.footer(std::string("\n") + render::kValueRuleHelp + kViewExamples);
    view::ViewerOptions options;
    std::string size, scriptPath;
    app.add_option("--modules", options.modulesDir, "load the modules from DIR");
    app.add_option("--input", options.input, "the picture the effect recolours (default: the test card)");
    app.add_option("--preset", options.preset, "settings saved by P or prismwell-render --save-preset");
    CLI::Option* colors = app.add_option("--colors", options.brand.colors,
                                         "\"#RRGGBB,#RRGGBB,...\": up to 8 brand colours as both plug-ins' palettes");
    app.add_option(
           "--palette-from", options.brand.paletteFrom,
           "PICTURE (PNG or JPEG): its palette as both plug-ins' palettes, as prismwell-render palette takes it")
        ->excludes(colors);
    app.add_option("--size", size, "the plug-ins' output size, WxH (default 640x360, or the picture's)");
    app.add_option("--script", scriptPath, "run the commands in FILE instead of waiting for the user");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);  // --help
        throw render::usageError(std::string(e.what()) + " (see --help)");
    }
    if (!size.empty()) options.size = render::parseSize(size);
    if (!scriptPath.empty()) options.timing = render::FrameTiming::Repeatable;
    if (!options.input.empty()) render::checkReadable("--input", options.input);
    if (!options.preset.empty()) render::checkReadable("--preset", options.preset);
    if (!scriptPath.empty()) render::checkReadable("--script", scriptPath);

    view::ViewerFiles files;
    try {
        files = view::loadFiles(options);
    } catch (const render::CommandError& e) {
        throw render::usageError(e.what());  // a missing module is bad input here
    }
    const std::optional<view::Script> script =
        scriptPath.empty() ? std::nullopt : std::optional<view::Script>(view::readScript(scriptPath));
    if (script) checkScript(*script, files);

    const uint32_t width = files.width, height = files.height;
    const auto windowSize = [width, height](int screenWidth, int screenHeight) {
        const view::Rect r = view::naturalWindow(view::Shown::Both, width, height, screenWidth, screenHeight);
        return std::make_pair(r.width, r.height);
    };
    view::App viewer(view::Window::open(windowSize, "Prismwell"), std::move(files));
    if (script) {
        viewer.runScript(*script);
    } else {
        viewer.runLive();
    }
    return 0;
}

// One line, as a terminal or a log shows it.
std::string oneLine(std::string text) {
    for (size_t at; (at = text.find("\n  ")) != std::string::npos;) text.replace(at, 3, " ");
    for (char& ch : text) {
        if (ch == '\n') ch = ' ';
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
    // A file-size limit then fails the write with EFBIG, which is reported.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    try {
        return run(argc, argv);
    } catch (const pw::render::CommandError& e) {
        std::fprintf(stderr, "prismwell-view: %s\n", oneLine(e.what()).c_str());
        return e.exitCode();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "prismwell-view: %s\n", oneLine(e.what()).c_str());
    } catch (...) {
        std::fprintf(stderr, "prismwell-view: stopped by an unexpected error\n");
    }
    return pw::render::kExitFailure;
}
