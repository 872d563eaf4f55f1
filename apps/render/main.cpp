// prismwell-render: the Prismwell plug-ins at work without a VJ host. Loads
// the real modules through the headless host and renders stills, numbered
// PNGs, beat-locked clips and contact sheets, or lists the parameters.
//
//   prismwell-render source [--set NAME=VALUE]... --out FILE.png|DIR/|FILE.mp4|FILE.gif|FILE.mov
//   prismwell-render effect [--input FILE.png] [--follow [--source-set NAME=VALUE]...] ...
//   prismwell-render params [source|effect] [--markdown] [--out FILE]
//   prismwell-render palette (--from PICTURE | --colors LIST) [--count N] [--json] [--out SHEET.png]
//                            [--save-preset FILE]
//   prismwell-render gallery --out DIR
//   prismwell-render pack [--looks DIR|NAME,...] [--colors LIST | --palette-from PICTURE] [--palettes NAME,...] ...
//   --out PACK/ prismwell-render pack --index PACK/
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>

#include "apps/common/command_error.h"
#include "apps/common/file_checks.h"
#include "apps/common/help_text.h"
#include "apps/common/session.h"
#include "apps/common/size_option.h"
#include "apps/common/text_file.h"
#include "apps/render/gallery.h"
#include "apps/render/pack/runner.h"
#include "apps/render/palette_command.h"
#include "apps/render/params_listing.h"
#include "apps/render/render_command.h"

namespace {

using namespace pw::render;

// The text ends the program's own help after the value rule; the subcommands that set no footer of
// their own inherit both. Adjacent literals join into one string, so each command ends in its own
// \n, and a command split over two literals needs the space before the break.
constexpr const char* kRenderExamples =
    "\nExamples:\n"
    "  prismwell-render source --set \"Style=Radial\" --set \"Palette=Space Nebula\" --out radial.png\n"
    "  prismwell-render source --set \"Style=7 Color\" --set \"Mode=Chase\" --set \"BPM Sync=1 Bar\" --bpm 128 "
    "--bars 4 --out chase.mp4\n"
    "  prismwell-render source --set \"Style=Gradient\" --set Speed=x2 --set \"Hue Shift=90 deg\" --out warm.png\n"
    "  prismwell-render effect --input photo.png --set \"Map Mode=Duotone\" --set Gamma=1.20 --out duotone.png\n"
    "  prismwell-render effect --follow --source-set \"Style=Gradient\" --set \"Apply=Hue\" --frames 120 "
    "--out frames/\n"
    "  prismwell-render source --preset docs/presets/neon-chase.json --bars 1 --out chase.gif\n"
    "  prismwell-render palette --from logo.png --out palette.png --save-preset brand.json\n"
    "  prismwell-render source --colors \"#FF3366,#22CCFF,#FFD400\" --set \"Style=Combo Split\" --out brand.png\n"
    "  prismwell-render params effect\n";

// Where CLI11 puts the values of one render subcommand. size, frames and bars wait outside the
// request because run() copies them in only when they were given, so that the request can tell an
// option left out from one set to some value.
struct RenderOptions {
    RenderRequest request;
    std::string size;
    // The 0 is never passed on by itself: run() reads frames and bars only when their option was
    // on the command line.
    int64_t frames = 0;
    int64_t bars = 0;
};

// Registers one render subcommand and binds its options to o. CLI11 keeps references to the fields
// and writes to them during parse, so o must stay alive and in place until then. The returned
// pointer belongs to app; run() uses it to ask what was parsed.
CLI::App* addRenderCommand(CLI::App& app, Plugin plugin, RenderOptions& o) {
    const bool effect = plugin == Plugin::Effect;
    CLI::App* cmd = app.add_subcommand(
        pluginName(plugin), effect ? "Render the effect recolouring a picture" : "Render the source's colour style");
    o.request.plugin = plugin;
    // Without allow_extra_args(false) a repeatable option would also take the words after its
    // first value. This way each --set takes exactly one, and "--set A=1 --set B=2" gives two
    // settings in that order.
    cmd->add_option("--set", o.request.settings,
                    "NAME=VALUE by the parameter's name: a number as the plug-in shows it (x2, 90 deg, 50%), "
                    "host:V for the host value 0..1, an option label, on/off, or #RRGGBB on a colour (repeatable)")
        ->allow_extra_args(false);
    cmd->add_option("--preset", o.request.preset, "FILE.json: saved settings, applied before --colors and --set");
    CLI::Option* colors = cmd->add_option(
        "--colors", o.request.brand.colors,
        "\"#RRGGBB,#RRGGBB,...\": up to 8 brand colours as the palette of both plug-ins (the preset palette saves)");
    // Both options name the same palette, so giving the two together fails the parse instead of
    // one silently winning.
    cmd->add_option("--palette-from", o.request.brand.paletteFrom,
                    "PICTURE (PNG or JPEG): its palette, as prismwell-render palette --from takes it, as --colors")
        ->excludes(colors);
    cmd->add_option("--save-preset", o.request.savePreset,
                    "FILE.json: write every parameter left off its default, for --preset");
    // Kept as text here; run() turns it into numbers after the parse. The std::string makes the +
    // a string concatenation, as two plain literals chosen at run time could not be added.
    cmd->add_option("--size", o.size,
                    "WIDTHxHEIGHT (default 1280x720" + std::string(effect ? ", or --input's size)" : ")"));
    // Registered for the effect alone, so "source --input photo.png" is a parse error rather than
    // an option that does nothing.
    if (effect) {
        cmd->add_option("--input", o.request.input, "the picture to recolour (PNG; default: a built-in test card)");
        cmd->add_flag("--follow", o.request.follow,
                      "follow a source rendered alongside (sets Source Color to Follow <its Link>)");
        cmd->add_option("--source-set", o.request.sourceSettings, "NAME=VALUE for the followed source (repeatable)")
            ->allow_extra_args(false);
    }
    cmd->add_option("--fps", o.request.timing.fps, "frames per second (default 60)");
    cmd->add_option("--bpm", o.request.timing.bpm, "tempo sent as beat info every frame (default 120)");
    cmd->add_option("--time", o.request.time, "seconds: the first written frame's time (default 0)");
    CLI::Option* frames = cmd->add_option("--frames", o.frames, "number of frames to write (default 1)");
    // Length is given in frames or in bars, not both. With the bar length loop_check.cpp uses, 4 *
    // 60 / bpm * fps, one bar at 128 BPM and 60 fps is 112.5 frames, but 4 bars are a whole 450.
    cmd->add_option("--bars", o.bars, "write exactly N bars at the BPM")->excludes(frames);
    cmd->add_option("--out", o.request.out,
                    "FILE.png (one still), DIR/ (numbered PNGs), FILE.mp4, FILE.gif or FILE.mov")
        ->required();
    cmd->add_option("--codec", o.request.codec,
                    "for FILE.mov: hap (default), hap-alpha, hap-q, prores (422 HQ) or prores-4444 (with alpha)");
    cmd->add_flag("--loop", o.request.loop, "with --bars: refuse to write a clip that would not loop seamlessly");
    cmd->add_flag("--overwrite", o.request.overwrite,
                  "with --out DIR/: render into a folder that holds files, replacing its frame_NNNNN.png frames");
    // Replaces the footer inherited from the app, so a render subcommand's help keeps the value
    // rule but leaves out the long list of examples.
    cmd->footer(std::string("\n") + kValueRuleHelp);
    return cmd;
}

// Declares the whole command line, parses it once, then runs the subcommand that was named. The
// variables the options are bound to are locals here, so parse and dispatch must stay in this
// function. Commands report failure by throwing, which main() turns into an exit code.
int run(int argc, char** argv) {
    CLI::App app{"prismwell-render: the Prismwell plug-ins rendered through the headless host", "prismwell-render"};
    // Exactly one subcommand. Once it is found the limit is reached, so in "params source" the
    // second word is read as the params argument and not as the source subcommand.
    app.require_subcommand(1);
    app.set_version_flag("--version", versionText("prismwell-render"));
    app.footer(std::string("\n") + kValueRuleHelp + kRenderExamples);
    std::string modulesDir;
    app.add_option("--modules", modulesDir,
                   "folder holding " + moduleFileName(Plugin::Source) + " and " + moduleFileName(Plugin::Effect));
    // Lets an option the subcommand does not know go up to the app, so "source --modules DIR"
    // works as well as "--modules DIR source". Subcommands copy this setting when they are
    // created, so it has to come before the first of them is added.
    app.fallthrough();

    // One set each, since the two subcommands bind options of the same names; only the set of the
    // parsed one is read.
    RenderOptions source, effect;
    CLI::App* sourceCmd = addRenderCommand(app, Plugin::Source, source);
    CLI::App* effectCmd = addRenderCommand(app, Plugin::Effect, effect);

    CLI::App* paramsCmd = app.add_subcommand("params", "List every parameter of a plug-in (both when none is named)");
    std::string which;
    bool markdown = false;
    std::string paramsOut;
    // Left empty when no plug-in is named, which the dispatch below takes as both.
    paramsCmd->add_option("plugin", which, "source or effect")->check(CLI::IsMember({"source", "effect"}));
    paramsCmd->add_flag("--markdown", markdown, "as Markdown tables (docs/parameters.md)");
    paramsCmd->add_option("--out", paramsOut, "write to FILE instead of standard output");

    CLI::App* paletteCmd = app.add_subcommand(
        "palette",
        "Brand colours from a picture or a list of codes: printed, drawn with their looks, saved as a preset");
    PaletteRequest palette;
    CLI::Option* from =
        paletteCmd->add_option("--from", palette.from, "PICTURE (PNG or JPEG) to take the colours from");
    paletteCmd->add_option("--colors", palette.colors, "\"#RRGGBB,#RRGGBB,...\": the colours themselves (up to 8)")
        ->excludes(from);
    // needs(from) makes "--colors ... --count 3" a parse error: a limit on the colours found has a
    // meaning only for a picture.
    paletteCmd->add_option("--count", palette.count, "at most N colours (1 to 8; default: as many as the picture has)")
        ->check(CLI::Range(1, 8))
        ->needs(from);
    paletteCmd
        ->add_flag("--keep-background", palette.keepBackground,
                   "count the colour that holds the picture's border as one of its colours")
        ->needs(from);
    paletteCmd->add_flag("--json", palette.json, "print {\"colors\": [...], \"shares\": [...]} instead of lines");
    paletteCmd->add_option("--out", palette.out, "SHEET.png: the swatches beside the picture and the looks in them");
    paletteCmd->add_option("--save-preset", palette.savePreset,
                           "FILE.json: a preset giving the source and the effect these colours, for --preset");

    CLI::App* galleryCmd = app.add_subcommand("gallery", "Render contact sheets of styles, palettes and effect stages");
    std::string galleryOut;
    galleryCmd->add_option("--out", galleryOut, "folder for the sheets")->required();

    CLI::App* packCmd = app.add_subcommand(
        "pack", "Render every look in every palette as a clip that loops, with a page to choose from");
    PackRequest pack;
    std::string packSize, packIndex;
    packCmd->add_option("--looks", pack.looks,
                        "a folder of presets to render instead of the built-in looks, or built-in looks by name "
                        "(comma-separated)");
    CLI::Option* packColors = packCmd->add_option("--colors", pack.brand.colors,
                                                  "a brand palette: #RRGGBB colours, comma-separated (1 to 8)");
    packCmd
        ->add_option("--palette-from", pack.brand.paletteFrom,
                     "PICTURE (PNG or JPEG): a brand palette of its colours, as prismwell-render palette --from "
                     "takes them")
        ->excludes(packColors);
    packCmd->add_option("--palettes", pack.palettes,
                        "built-in palettes by name, comma-separated (default: each look in its own)");
    packCmd->add_option("--bpm", pack.bpm, "tempo (default 120)");
    packCmd->add_option("--bars", pack.bars,
                        "bars to a clip (default 4); a look that does not come round in them gets the fewest that do");
    packCmd->add_option("--size", packSize, "WIDTHxHEIGHT (default 1280x720)");
    packCmd->add_option("--fps", pack.fps, "frames per second (default 60)");
    packCmd->add_option("--codec", pack.codec,
                        "the clips' codec: hap (default), hap-alpha, hap-q, prores or prores-4444");
    packCmd->add_option("--shard", pack.shard,
                        "I/N: render only the I-th of N shares of the clips; pack --index then makes the page");
    // Not marked required, because --index works without it; the dispatch below checks for it by
    // hand.
    packCmd->add_option("--out", pack.out, "the pack's folder (made if missing; clips already complete are kept)");
    packCmd->add_option("--index", packIndex, "PACK/: make the manifest and the page from the clips there");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help and --version, with exit code 0. app.exit() prints the
        // help, version or error text and returns the code; its various error codes all become
        // kExitUsage.
        return app.exit(e) == 0 ? 0 : kExitUsage;
    }

    // The pairs hold pointers, so options refers to the structs the parser filled and not to
    // copies.
    for (auto [cmd, options] : {std::pair{sourceCmd, &source}, std::pair{effectCmd, &effect}}) {
        if (!cmd->parsed()) continue;
        RenderRequest& r = options->request;
        r.modulesDir = modulesDir;
        if (!options->size.empty()) r.size = parseSize(options->size);
        // Asks whether the option was given, not whether its value differs from 0, so an explicit
        // "--frames 0" reaches runRender() as 0 instead of passing for the default.
        if (cmd->count("--frames") != 0) r.frames = options->frames;
        if (cmd->count("--bars") != 0) r.bars = options->bars;
        runRender(r);
    }
    if (paramsCmd->parsed()) {
        // Checked before the session is built, so an unusable path is reported before any module
        // is loaded.
        if (!paramsOut.empty()) checkWritable("--out", paramsOut);
        std::vector<Plugin> plugins;
        // Each test excludes the other plug-in's name: "source" fails only the second, "effect"
        // only the first, and an empty name passes both, giving the source and then the effect.
        if (which != "effect") plugins.push_back(Plugin::Source);
        if (which != "source") plugins.push_back(Plugin::Effect);
        Session session(plugins, modulesDir);
        if (paramsOut.empty()) {
            listParams(session, plugins, markdown, std::cout);
        } else {
            // The listing is finished in memory first, so an exception halfway through leaves an
            // existing file untouched.
            std::ostringstream text;
            listParams(session, plugins, markdown, text);
            writeTextFile(paramsOut, text.str());
            std::printf("wrote %s\n", paramsOut.c_str());
        }
    }
    if (paletteCmd->parsed()) {
        palette.modulesDir = modulesDir;
        runPalette(palette);
    }
    if (galleryCmd->parsed()) runGallery(galleryOut, modulesDir);
    if (packCmd->parsed()) {
        if (!packIndex.empty()) {
            // Indexing works from the clips already in the folder, so "--index PACK/ --bpm 128" is
            // refused rather than the tempo being ignored.
            for (const CLI::Option* option : packCmd->get_options()) {
                if (option->get_name() != "--index" && option->count() != 0)
                    throw usageError("pack --index PACK/ takes no other option");
            }
            runPackIndex(packIndex);
        } else {
            if (pack.out.empty()) throw usageError("pack needs --out PACK/ (or --index PACK/)");
            pack.modulesDir = modulesDir;
            if (!packSize.empty()) pack.size = parseSize(packSize);
            runPack(pack);
        }
    }
    return 0;
}

}  // namespace

// The signal settings come before run(), so they are in force for whatever it starts. Catching
// everything here also makes sure the stack unwinds and destructors run before the process exits,
// which an uncaught exception does not guarantee.
int main(int argc, char** argv) {
#ifndef _WIN32
    // A clip's ffmpeg may exit early; its pipe then reports EPIPE instead of killing us.
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit then fails the write with EFBIG, which is reported.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    try {
        // Handlers are tried in order: CommandError comes first so that its own exit code is kept.
        // The two after it print their message and fall through to kExitFailure.
        return run(argc, argv);
    } catch (const CommandError& e) {
        std::fprintf(stderr, "prismwell-render: %s\n", e.what());
        return e.exitCode();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "prismwell-render: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "prismwell-render: stopped by an unexpected error\n");
    }
    return kExitFailure;
}
