#include "apps/render/gallery.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "apps/common/command_error.h"
#include "apps/common/png_io.h"
#include "apps/common/session.h"
#include "apps/common/settings.h"
#include "apps/common/test_card.h"
#include "apps/render/contact_sheet.h"
#include "apps/render/layer_stack.h"
#include "apps/render/progress.h"

namespace pw::render {
namespace {

constexpr uint32_t kTileW = 192, kTileH = 108;
// Each tile shows the frame 1.33 s in: moving styles have moved, and a whole
// phase (where Breath is dark) is not on screen.
const Timing kTiming{30.0, 120.0};
constexpr int64_t kTileFrame = 40;

struct TileSpec {
    std::string label;
    std::vector<std::string> settings;
    std::string shown;  // a parameter whose value text is added to the label
};

struct Sheet {
    std::string file;
    std::string title;
    Plugin plugin;
    uint32_t columns;
    std::vector<TileSpec> tiles;
};

std::vector<std::string> labels(const host::Module& module, const std::string& option) {
    const host::ParamInfo* p = module.findParam(option);
    if (p == nullptr) throw failure(module.path() + " has no \"" + option + "\" option");
    std::vector<std::string> out;
    for (const host::ParamElement& e : p->elements) out.push_back(e.label);
    return out;
}

Sheet styleSheet(const host::Module& source) {
    Sheet sheet{"styles.png", "Prismwell Source: every style with a few palettes", Plugin::Source, 4, {}};
    const char* palettes[] = {"Combo Royal x Peach", "60/30/10 Neon Prism", "Gradient Sunset Vibes", "Space Nebula"};
    const char* sevenSets[] = {"Rainbow 7", "Neon 7", "Fire 7", "Club 7"};
    for (const std::string& style : labels(source, "Style")) {
        for (int i = 0; i < 4; ++i) {
            // 7 Color draws a seven-colour set instead of a palette.
            const std::string colours =
                style == "7 Color" ? std::string("Colors=") + sevenSets[i] : std::string("Palette=") + palettes[i];
            sheet.tiles.push_back(
                {style + "\n" + colours.substr(colours.find('=') + 1), {"Style=" + style, colours}, ""});
        }
    }
    return sheet;
}

Sheet paletteSheet(const host::Module& source) {
    Sheet sheet{"palettes.png", "Prismwell Source: all palettes, style Gradient", Plugin::Source, 8, {}};
    const std::vector<std::string> names = labels(source, "Palette");
    for (size_t i = 1; i < names.size(); ++i) {  // 0 is the custom palette
        sheet.tiles.push_back({std::to_string(i) + " " + names[i], {"Style=Gradient", "Palette=" + names[i]}, ""});
    }
    return sheet;
}

Sheet sevenColourSheet(const host::Module& source) {
    Sheet sheet{"seven-color.png", "Prismwell Source: 7 Color, every mode x layout", Plugin::Source, 5, {}};
    for (const std::string& mode : labels(source, "Mode")) {
        for (const std::string& layout : labels(source, "Layout")) {
            sheet.tiles.push_back({mode + "\n" + layout, {"Style=7 Color", "Mode=" + mode, "Layout=" + layout}, ""});
        }
    }
    return sheet;
}

Sheet ledSheet() {
    Sheet sheet{"led-pixels.png", "Prismwell Source: LED Pixels", Plugin::Source, 4, {}};
    for (const char* layout : {"Full", "Strip H"}) {
        for (const char* pixels : {"0.1", "0.2", "0.4", "1"}) {
            sheet.tiles.push_back(
                {std::string(layout) + "\nLED Pixels",
                 {"Style=7 Color", "Mode=Run", std::string("Layout=") + layout, std::string("LED Pixels=") + pixels},
                 "LED Pixels"});
        }
    }
    return sheet;
}

Sheet effectSheet() {
    Sheet sheet{"effect.png", "Prismwell Effect on the test card: stages and Palette Map modes", Plugin::Effect, 5, {}};
    auto stage = [&](const std::string& label, std::vector<std::string> settings, const std::string& shown = "") {
        sheet.tiles.push_back({label, std::move(settings), shown});
    };
    stage("Input\n(all defaults)", {});
    stage("Invert RGB", {"Invert RGB=on"});
    stage("Exposure", {"Exposure=0.7"}, "Exposure");
    stage("Contrast", {"Contrast=0.8"}, "Contrast");
    stage("Gamma", {"Gamma=0.75"}, "Gamma");
    stage("Darken", {"Darken=0.5"}, "Darken");
    stage("Temperature", {"Temperature=0.9"}, "Temperature");
    stage("Tint", {"Tint=0.15"}, "Tint");
    stage("Saturation", {"Saturation=0"}, "Saturation");
    stage("Saturation", {"Saturation=1"}, "Saturation");
    stage("Hue Rotate", {"Hue Rotate=0.33"}, "Hue Rotate");
    stage("R gain", {"R=1", "B=0.3"}, "R");
    stage("Colorize red", {"Mix Colorize=1"}, "Mix Colorize");
    stage("Color gel #3080FF", {"Color Mix=0.6", "Color=#3080ff"}, "Color Mix");
    stage("Blackout", {"Blackout=0.6"}, "Blackout");
    for (const char* apply : {"Colorize", "Multiply", "Hue", "Fill"}) {
        stage(std::string("Own Style, Apply\n") + apply, {"Source Color=Own Style", std::string("Apply=") + apply,
                                                          "Style=Gradient", "Style Palette=Space Nebula"});
    }
    for (const char* mode : {"Duotone", "Gradient Map", "Posterize", "7 Color Run", "Palette Run"}) {
        stage(std::string("Map Mode\n") + mode, {std::string("Map Mode=") + mode, "Palette=Gradient Sunset Vibes"});
    }
    return sheet;
}

Tile renderTile(const Session& session, const Sheet& sheet, const TileSpec& spec, const FFGLTextureStruct* input) {
    const std::shared_ptr<host::Module>& module = session.module(sheet.plugin);
    LayerStack stack(kTiming, kTileW, kTileH);
    std::vector<const FFGLTextureStruct*> inputs;
    if (input != nullptr) inputs.push_back(input);
    host::Instance& instance = stack.add(module, parseSettings(module, spec.settings, sheet.file), inputs, true);
    for (int64_t frame = 0; frame <= kTileFrame; ++frame) stack.run(frame, frame == kTileFrame);
    std::string label = spec.label;
    if (!spec.shown.empty()) {
        // The plug-in's own value text, as a host shows it.
        const std::optional<uint32_t> index = module->indexOf(spec.shown);
        if (index) label += " " + instance.displayText(*index).value_or("");
    }
    return {label, stack.picture()};
}

}  // namespace

void runGallery(const std::string& outDir, const std::string& modulesDir) {
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) throw failure("cannot create " + outDir + ": " + ec.message());

    Session session({Plugin::Source, Plugin::Effect}, modulesDir);
    const host::Module& source = *session.module(Plugin::Source);
    const std::vector<Sheet> sheets = {styleSheet(source), paletteSheet(source), sevenColourSheet(source), ledSheet(),
                                       effectSheet()};
    size_t total = 0;
    for (const Sheet& s : sheets) total += s.tiles.size();

    const Image card = testCard(kTileW, kTileH);
    const std::vector<uint8_t> cardRows = bottomUpRows(card);
    host::Result<host::InputTexture> input = host::InputTexture::create(kTileW, kTileH, cardRows.data());
    if (!input) throw failure("cannot create the input texture: " + input.error());

    std::vector<std::string> written;
    {
        Progress progress(static_cast<int64_t>(total), "tiles");
        for (const Sheet& sheet : sheets) {
            std::vector<Tile> tiles;
            for (const TileSpec& spec : sheet.tiles) {
                const FFGLTextureStruct* in = sheet.plugin == Plugin::Effect ? &input->desc() : nullptr;
                tiles.push_back(renderTile(session, sheet, spec, in));
                progress.advance();
            }
            const std::string path = (std::filesystem::path(outDir) / sheet.file).string();
            writePng(path, contactSheet(sheet.title, tiles, sheet.columns));
            written.push_back(path);
        }
    }
    for (const std::string& path : written) std::printf("wrote %s\n", path.c_str());
}

}  // namespace pw::render
