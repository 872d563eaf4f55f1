/*
 * Renders labelled contact sheets of the source and effect plug-ins and saves them as PNGs. The
 * sheet builders only list tiles as settings text, and each tile then gets a Clip of its own,
 * which runs one plug-in instance forward from frame 0 and hands back pictures. runGallery opens
 * the session, counts the tiles for the progress total, renders the still sheets, then the
 * filmstrips, palette swatches and brand sheet, and prints the paths at the end. One Progress is
 * passed through all of them, so the total must equal the number of advance() calls they make.
 */
#include "apps/render/gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "apps/common/brand_logo.h"
#include "apps/common/brand_palette.h"
#include "apps/common/command_error.h"
#include "apps/common/png_io.h"
#include "apps/common/session.h"
#include "apps/common/settings.h"
#include "apps/common/test_card.h"
#include "apps/render/bitmap_font.h"
#include "apps/render/contact_sheet.h"
#include "apps/render/layer_stack.h"
#include "apps/render/progress.h"

namespace pw::render {
namespace {

// The test card and fitted pictures are made at this size too, so the effect's input has the same
// dimensions as the tile it draws.
constexpr uint32_t kTileW = 192, kTileH = 108;
// 30 frames a second at 120 BPM: a beat is 15 frames and a four-beat bar is 60. The beat and bar
// positions below are worked out from these two values, while kTileFrame is a plain frame number
// and would show another moment if the rate changed.
const Timing kTiming{30.0, 120.0};
// A still tile shows the frame 1.33 s in: moving styles have moved, and a
// whole phase (where Breath is dark) is not on screen.
constexpr int64_t kTileFrame = 40;
// A filmstrip's moments in its bar.
constexpr int kFilmFrames = 6;
// The brand sheet's logo, in colours of its own.
constexpr uint32_t kBrandW = 480, kBrandH = 320;
// Each fill names one colour twice. The white that goes with them is passed to brandLogo
// separately.
constexpr LogoFills kBrandFills = {{{{0x6A, 0x2C, 0xD8}, {0x6A, 0x2C, 0xD8}},
                                    {{0xFF, 0x8A, 0x1F}, {0xFF, 0x8A, 0x1F}},
                                    {{0x12, 0xB8, 0x86}, {0x12, 0xB8, 0x86}}}};
// A palette tile: a strip of swatches.
constexpr uint32_t kSwatchW = 192, kSwatchH = 40;

// One tile before it is rendered. The settings are "Option=value" texts that parseSettings checks
// against the module when the Clip is built, so a misspelt option only shows up at render time.
struct TileSpec {
    std::string label;
    std::vector<std::string> settings;
    std::string shown;  // a parameter whose value text is added to the label
};

// A sheet of stills: each tile is its settings at kTileFrame.
struct Sheet {
    // Names the PNG inside the output folder, and is also passed to parseSettings as the place the
    // settings came from.
    std::string file;
    std::string title;
    Plugin plugin;
    uint32_t columns;
    std::vector<TileSpec> tiles;
};

// One plug-in instance run from frame 0 at the gallery's timing, for the
// moments a tile shows.
class Clip {
public:
    // The output size is fixed here for the clip's whole life. Source clips leave input null and
    // get an empty input list; effect clips get exactly one texture, which the callers keep alive
    // until after the clip is gone.
    Clip(const Session& session, Plugin plugin, const std::vector<std::string>& settings, const std::string& where,
         uint32_t width, uint32_t height, const FFGLTextureStruct* input = nullptr)
        : stack_(kTiming, width, height) {
        const std::shared_ptr<host::Module>& module = session.module(plugin);
        std::vector<const FFGLTextureStruct*> inputs;
        if (input != nullptr) inputs.push_back(input);
        instance_ = &stack_.add(module, parseSettings(module, settings, where), inputs, true);
    }

    // The picture at a frame after the last one asked for: the frames between
    // only run the clocks.
    Image at(int64_t frame) {
        // Runs every frame from next_ up to the one asked for and passes true only for the last.
        // After at(8), a call of at(23) runs 9 to 22 with false and 23 with true. Asking for the
        // same or an earlier frame runs nothing and returns the stack's current picture, so
        // callers must ask in rising order.
        for (; next_ <= frame; ++next_) stack_.run(next_, next_ == frame);
        return stack_.picture();
    }

    // The reference comes from the clip's own stack, so it must not be used after the clip is
    // gone.
    host::Instance& instance() { return *instance_; }

private:
    LayerStack stack_;
    host::Instance* instance_ = nullptr;
    // The first frame not yet run: 0 at the start, 41 after at(40).
    int64_t next_ = 0;
};

// The element labels in option order, so a label's position is its option index; paletteTiles
// relies on that for its numbering. A missing option throws, but an option without elements gives
// an empty list.
std::vector<std::string> labels(const host::Module& module, const std::string& option) {
    const host::ParamInfo* p = module.findParam(option);
    if (p == nullptr) throw failure(module.path() + " has no \"" + option + "\" option");
    std::vector<std::string> out;
    for (const host::ParamElement& e : p->elements) out.push_back(e.label);
    return out;
}

// Four tiles a style on four columns, so each style fills one row. Both arrays must keep four
// entries to match the loop and the column count.
Sheet styleSheet(const host::Module& source) {
    Sheet sheet{"styles.png", "Prismwell Source: every style with a few palettes", Plugin::Source, 4, {}};
    const char* palettes[] = {"Combo Royal x Peach", "60/30/10 Neon Prism", "Gradient Sunset Vibes", "Space Nebula"};
    const char* sevenSets[] = {"Rainbow 7", "Neon 7", "Fire 7", "Club 7"};
    for (const std::string& style : labels(source, "Style")) {
        for (int i = 0; i < 4; ++i) {
            // 7 Color draws a seven-colour set instead of a palette.
            const std::string colours =
                style == "7 Color" ? std::string("Colors=") + sevenSets[i] : std::string("Palette=") + palettes[i];
            // The second label line is what follows the equals sign: "Palette=Space Nebula" gives
            // "Space Nebula".
            sheet.tiles.push_back(
                {style + "\n" + colours.substr(colours.find('=') + 1), {"Style=" + style, colours}, ""});
        }
    }
    return sheet;
}

// Layout is the inner loop, so the tiles come mode by mode; the rows line up with the modes when
// the source has five layouts, to match the five columns.
Sheet sevenColourLayoutSheet(const host::Module& source) {
    Sheet sheet{"seven-color-layouts.png", "Prismwell Source: 7 Color, every mode x layout", Plugin::Source, 5, {}};
    for (const std::string& mode : labels(source, "Mode")) {
        for (const std::string& layout : labels(source, "Layout")) {
            sheet.tiles.push_back({mode + "\n" + layout, {"Style=7 Color", "Mode=" + mode, "Layout=" + layout}, ""});
        }
    }
    return sheet;
}

// Two layouts by four pixel settings gives one row a layout. The label leaves the value out,
// because renderTile adds the plug-in's own text for it.
Sheet ledSheet() {
    Sheet sheet{"led-pixels.png", "Prismwell Source: LED Pixels", Plugin::Source, 4, {}};
    for (const char* layout : {"Full", "Strip H"}) {
        for (const char* pixels : {"host:0.1", "host:0.2", "host:0.4", "host:1"}) {
            sheet.tiles.push_back(
                {std::string(layout) + "\nLED Pixels",
                 {"Style=7 Color", "Mode=Run", std::string("Layout=") + layout, std::string("LED Pixels=") + pixels},
                 "LED Pixels"});
        }
    }
    return sheet;
}

// The order sets the grid: the first fifteen tiles fill three rows of five, the four Apply tiles
// and Duotone fill the fourth, and the other four map modes make a short last row.
Sheet effectSheet() {
    Sheet sheet{"effect.png", "Prismwell Effect on the test card: stages and Palette Map modes", Plugin::Effect, 5, {}};
    auto stage = [&](const std::string& label, std::vector<std::string> settings, const std::string& shown = "") {
        sheet.tiles.push_back({label, std::move(settings), shown});
    };
    stage("Input\n(all defaults)", {});
    stage("Invert RGB", {"Invert RGB=on"});
    stage("Exposure", {"Exposure=+0.80 EV"}, "Exposure");
    stage("Contrast", {"Contrast=160%"}, "Contrast");
    stage("Gamma", {"Gamma=host:0.75"}, "Gamma");
    stage("Darken", {"Darken=50%"}, "Darken");
    stage("Temperature", {"Temperature=+80"}, "Temperature");
    stage("Tint", {"Tint=-70"}, "Tint");
    stage("Saturation", {"Saturation=0%"}, "Saturation");
    stage("Saturation", {"Saturation=200%"}, "Saturation");
    stage("Hue Rotate", {"Hue Rotate=host:0.33"}, "Hue Rotate");
    stage("R gain", {"R=255", "B=76.5"}, "R");
    stage("Colorize red", {"Mix Colorize=100%"}, "Mix Colorize");
    stage("Color gel #3080FF", {"Color Mix=60%", "Color=#3080ff"}, "Color Mix");
    stage("Blackout", {"Blackout=60%"}, "Blackout");
    for (const char* apply : {"Colorize", "Multiply", "Hue", "Fill"}) {
        stage(std::string("Own Style, Apply\n") + apply, {"Source Color=Own Style", std::string("Apply=") + apply,
                                                          "Style=Gradient", "Style Palette=Space Nebula"});
    }
    for (const char* mode : {"Duotone", "Gradient Map", "Posterize", "7 Color Run", "Palette Run"}) {
        stage(std::string("Map Mode\n") + mode, {std::string("Map Mode=") + mode, "Palette=Gradient Sunset Vibes"});
    }
    return sheet;
}

// The value text is read after the clip has run to the tile's frame, and goes on the end of the
// label's last line. An option the module lacks leaves the label as it was.
Tile renderTile(const Session& session, const Sheet& sheet, const TileSpec& spec, const FFGLTextureStruct* input) {
    Clip clip(session, sheet.plugin, spec.settings, sheet.file, kTileW, kTileH, input);
    Image picture = clip.at(kTileFrame);
    std::string label = spec.label;
    if (!spec.shown.empty()) {
        // The plug-in's own value text, as a host shows it.
        const std::optional<uint32_t> index = clip.instance().module().indexOf(spec.shown);
        if (index) label += " " + clip.instance().displayText(*index).value_or("");
    }
    return {label, std::move(picture)};
}

// Frame 5 at 30 frames a second gives "0.17 s".
std::string seconds(int64_t frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", kTiming.time(frame));
    return text;
}

// The colours a palette uses: as many as the colour slots the plug-in shows
// while their count follows the palette.
int shownColourSlots(host::Instance& instance) {
    // Counts at most eight slots, Color A to Color H. Slots the module lacks are skipped, so the
    // result can be 0, which paletteTile turns into an error.
    int shown = 0;
    for (char letter = 'A'; letter <= 'H'; ++letter) {
        const std::optional<uint32_t> index = instance.module().indexOf(std::string("Color ") + letter);
        if (index && instance.visibility(*index) == 1) ++shown;
    }
    return shown;
}

// Equal parts of the pictures side by side: the k-th of n columns' share from the k-th picture.
Image sideBySide(const std::vector<Image>& pictures) {
    // Needs at least one picture, each at least the swatch size, since pixels are copied from the
    // same x and y.
    Image out = Image::filled(kSwatchW, kSwatchH, {0, 0, 0, 255});
    const auto n = static_cast<uint32_t>(pictures.size());
    for (uint32_t x = 0; x < kSwatchW; ++x) {
        // Integer division picks the picture and stays below n, as x is less than the width. With
        // five pictures on 192 columns, x = 38 gives 190 / 192 = 0 and x = 39 gives 195 / 192 = 1.
        const Image& from = pictures[x * n / kSwatchW];
        for (uint32_t y = 0; y < kSwatchH; ++y) std::copy_n(from.at(x, y), 4, out.at(x, y));
    }
    return out;
}

// The prefix test includes the space and must match at the start of the name, so only the
// "Gradient ..." palettes become ramps. The others are sampled one colour at a time from a single
// running clip.
Tile paletteTile(const Session& session, const std::string& name, int number) {
    const std::string where = "palettes.png";
    const std::string label = std::to_string(number) + " " + name;
    if (name.rfind("Gradient ", 0) == 0) {
        // Gradient's first frame runs from the first colour at the left to the last at the right.
        Clip ramp(session, Plugin::Source, {"Style=Gradient", "Palette=" + name}, where, kSwatchW, kSwatchH);
        return {label + "\nramp", ramp.at(0)};
    }
    // Solid with hard steps on the beat shows colour k through beat k.
    Clip solid(session, Plugin::Source, {"Style=Solid", "Softness=0%", "BPM Sync=1 Beat", "Palette=" + name}, where,
               kSwatchW, kSwatchH);
    // The colour slots are read only after a frame has run with the palette set. Frame 0 comes
    // before the first sample, so the order at() needs is kept.
    solid.at(0);
    const int colours = shownColourSlots(solid.instance());
    if (colours < 1) throw failure("the source shows no colour of the palette \"" + name + "\"");
    const double framesPerBeat = kTiming.fps * 60.0 / kTiming.bpm;
    std::vector<Image> swatches;
    // Samples the middle of each beat, away from the hard steps: at 15 frames a beat, k = 0 gives
    // 7.5, rounded to frame 8, then 23 and 38.
    for (int k = 0; k < colours; ++k) swatches.push_back(solid.at(std::llround((k + 0.5) * framesPerBeat)));
    return {label + "\n" + std::to_string(colours) + " colors", sideBySide(swatches)};
}

// The swatches as bands, top down, each with its code (and share).
Image swatchTile(const std::vector<Swatch>& swatches, bool shares) {
    // Starts fully transparent, and stays so when there are no swatches.
    Image tile = Image::filled(kTileW, kTileH, {0, 0, 0, 0});
    const auto n = static_cast<uint32_t>(swatches.size());
    for (uint32_t i = 0; i < n; ++i) {
        const Rgb8 c = swatches[i].colour;
        // Each band ends where the next begins, so rounding leaves no gaps. Five swatches on 108
        // rows start at 0, 21, 43, 64 and 86, and the last ends at 108.
        const int top = static_cast<int>(i * kTileH / n), bottom = static_cast<int>((i + 1) * kTileH / n);
        fillRect(tile, 0, top, static_cast<int>(kTileW), bottom - top, {c.r, c.g, c.b, 255});
        std::string text = hexText(c);
        if (shares) {
            char share[16];
            // A share is a fraction of 1: 0.253 is written as "25.3%" after two spaces.
            std::snprintf(share, sizeof share, "  %.1f%%", swatches[i].share * 100.0);
            text += share;
        }
        // Dark ink on light colours.
        const host::Rgba8 ink = toOkLab(c).L > 0.65f ? host::Rgba8{0, 0, 0, 255} : host::Rgba8{255, 255, 255, 255};
        drawText(tile, 6, (top + bottom - kFontLineHeight) / 2, text, ink);
    }
    return tile;
}

}  // namespace

// The source looks use the palette alone, while the effect looks also take the shown picture as
// input. Progress counts the looks only, not the picture and swatch tiles, which is why runGallery
// adds just kPaletteLooks for this sheet.
Image paletteSheet(const Session& session, const std::string& title, const std::vector<Swatch>& swatches,
                   const Image* picture, Progress& progress) {
    const std::map<Plugin, std::vector<std::string>> brand = brandPresetSettings(coloursOf(swatches));
    bool shares = false;
    // One share above zero is enough to print shares on every swatch; colours that came without
    // any get their codes alone.
    for (const Swatch& s : swatches) shares = shares || s.share > 0.0;
    std::vector<Tile> tiles;
    const Image shown = picture != nullptr ? fitted(*picture, kTileW, kTileH) : testCard(kTileW, kTileH);
    if (picture != nullptr) tiles.push_back({"picture", shown});
    tiles.push_back({std::to_string(swatches.size()) + (swatches.size() == 1 ? " colour" : " colours"),
                     swatchTile(swatches, shares)});

    // The same image serves as the first tile and as the effect's input, so the two can be
    // compared directly.
    const std::vector<uint8_t> rows = bottomUpRows(shown);
    host::Result<host::InputTexture> input = host::InputTexture::create(kTileW, kTileH, rows.data());
    if (!input) throw failure("cannot create the input texture: " + input.error());
    const std::pair<std::string, std::string> looks[kPaletteLooks] = {
        {"Combo Split", "Style=Combo Split"},
        {"Gradient", "Style=Gradient"},
        {"7 Color", "Style=7 Color"},
        {"7 Color Run\n(effect)", "Map Mode=7 Color Run"},
        {"Gradient Map\n(effect)", "Map Mode=Gradient Map"},
    };
    for (const auto& [label, look] : looks) {
        // The look's own text picks the plug-in: one starting with "Map Mode" goes to the effect,
        // anything else to the source. A new effect look under another option would need this test
        // widened.
        const Plugin plugin = look.rfind("Map Mode", 0) == 0 ? Plugin::Effect : Plugin::Source;
        std::vector<std::string> settings = brand.at(plugin);
        settings.push_back(look);
        Clip clip(session, plugin, settings, "the palette sheet", kTileW, kTileH,
                  plugin == Plugin::Effect ? &input->desc() : nullptr);
        tiles.push_back({label, clip.at(kTileFrame)});
        progress.advance();
    }
    return contactSheet(title, tiles, 4);
}

// Each mode has one clip that runs on through the bar, so its moments belong to one continuous
// run.
std::vector<Filmstrip> sevenColourFilmstrips(const Session& session, Progress& progress) {
    const double barFrames = kTiming.fps * 240.0 / kTiming.bpm;
    std::vector<Filmstrip> strips;
    for (const std::string& mode : labels(*session.module(Plugin::Source), "Mode")) {
        Clip clip(session, Plugin::Source, {"Style=7 Color", "Mode=" + mode}, "seven-color.png", kTileW, kTileH);
        Filmstrip strip{mode, {}};
        for (int i = 0; i < kFilmFrames; ++i) {
            // With 60 frames in the bar and six moments, each share is 10 frames and its middle
            // lands on 5, 15, 25, 35, 45 and 55.
            const int64_t frame = std::llround((i + 0.5) * barFrames / kFilmFrames);
            strip.frames.push_back({seconds(frame), clip.at(frame)});
            progress.advance();
        }
        strips.push_back(std::move(strip));
    }
    return strips;
}

std::vector<Tile> paletteTiles(const Session& session, Progress& progress) {
    const std::vector<std::string> names = labels(*session.module(Plugin::Source), "Palette");
    std::vector<Tile> tiles;
    for (size_t i = 1; i < names.size(); ++i) {  // 0 is the custom palette
        // The tile's number is the palette's index in the option, so it starts at 1.
        tiles.push_back(paletteTile(session, names[i], static_cast<int>(i)));
        progress.advance();
    }
    return tiles;
}

void runGallery(const std::string& outDir, const std::string& modulesDir) {
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(outDir, ec);
    if (ec) throw failure("cannot create " + outDir + ": " + ec.message());

    Session session({Plugin::Source, Plugin::Effect}, modulesDir);
    const host::Module& source = *session.module(Plugin::Source);
    const std::vector<Sheet> sheets = {styleSheet(source), sevenColourLayoutSheet(source), ledSheet(), effectSheet()};
    const size_t modes = labels(source, "Mode").size();
    // Leaves out entry 0, as paletteTiles does.
    const size_t palettes = labels(source, "Palette").size() - 1;
    // One step for every advance() made below: each filmstrip frame, each palette, each look of
    // the brand sheet and, added next, each still tile. A sheet added to the run must be counted
    // here too.
    size_t total = modes * kFilmFrames + palettes + kPaletteLooks;
    for (const Sheet& s : sheets) total += s.tiles.size();

    const Image card = testCard(kTileW, kTileH);
    const std::vector<uint8_t> cardRows = bottomUpRows(card);
    // One test card texture serves every effect tile. It is declared after the session, so it is
    // released before the session ends.
    host::Result<host::InputTexture> input = host::InputTexture::create(kTileW, kTileH, cardRows.data());
    if (!input) throw failure("cannot create the input texture: " + input.error());

    std::vector<std::string> written;
    // A path is listed only once its PNG is written. If a later sheet throws, the earlier files
    // stay in the folder but no paths are printed.
    const auto write = [&](const std::string& file, const Image& sheet) {
        const std::string path = (std::filesystem::path(outDir) / file).string();
        writePng(path, sheet);
        written.push_back(path);
    };
    {
        // The block ends the progress display before the paths are printed.
        Progress progress(static_cast<int64_t>(total), "tiles");
        for (const Sheet& sheet : sheets) {
            std::vector<Tile> tiles;
            for (const TileSpec& spec : sheet.tiles) {
                const FFGLTextureStruct* in = sheet.plugin == Plugin::Effect ? &input->desc() : nullptr;
                tiles.push_back(renderTile(session, sheet, spec, in));
                progress.advance();
            }
            write(sheet.file, contactSheet(sheet.title, tiles, sheet.columns));
        }

        std::vector<Tile> frames;
        std::vector<std::string> modeNames;
        // The strips are flattened into one list of tiles. With kFilmFrames columns each mode
        // takes exactly one row, so the names line up with the rows in the same order.
        for (Filmstrip& strip : sevenColourFilmstrips(session, progress)) {
            modeNames.push_back(strip.name);
            for (Tile& t : strip.frames) frames.push_back(std::move(t));
        }
        write("seven-color.png", contactSheet("Prismwell Source: 7 Color, every mode through one bar at " +
                                                  std::to_string(static_cast<int>(kTiming.bpm)) + " BPM",
                                              frames, kFilmFrames, modeNames));
        write("palettes.png",
              contactSheet("Prismwell Source: every palette, as Solid steps through it (Gradient ones as a ramp)",
                           paletteTiles(session, progress), 6));

        // The brand sheet takes the same path as any picture: its colours are extracted from the
        // drawn logo's pixels, not copied from kBrandFills.
        const Image logo = brandLogo(kBrandW, kBrandH, kBrandFills, Rgb8{255, 255, 255});
        const std::vector<uint8_t> straight = straightRgba(logo);
        write("brand.png", paletteSheet(session, "Brand colours: the palette taken from a logo, and the looks in it",
                                        extractPalette(straight.data(), logo.width, logo.height, {}), &logo, progress));
    }
    for (const std::string& path : written) std::printf("wrote %s\n", path.c_str());
}

}  // namespace pw::render
