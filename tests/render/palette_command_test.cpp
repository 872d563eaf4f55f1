// prismwell-render palette, and --colors / --palette-from on source and
// effect, run as a user runs them: the lines and JSON printed, the preset
// saved and what the plug-ins then draw, the sheet, and bad input refused
// with nothing written.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>

#include "apps/common/oklab.h"
#include "tests/render/command_run.h"
#include "tests/support/brand_pictures.h"

namespace {

using pw::render::okDistance;
using pw::render::Rgb8;
using pw::render::toOkLab;
using pwtest::runRender;
using pwtest::ScratchDir;

// The same three colours in the same order as kBrandCodes: this form goes on the command line, the
// list is what results are compared with. Change both together. The codes are upper case because
// code() prints upper-case hex and the comparisons are on exact text.
constexpr const char* kBrand = "#FF3366,#22CCFF,#FFD400";
const std::vector<std::string> kBrandCodes = {"#FF3366", "#22CCFF", "#FFD400"};

// Eight bytes hold the hash, six hex digits and the terminating zero. The result is the upper-case
// form used in kBrandCodes, so a pixel can be compared as a string or serve as a map key.
std::string code(Rgb8 c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// The inverse of code(): drops the hash, reads the rest as base 16, and lets each cast keep the
// low eight bits. "#FF3366" gives 0xFF3366, so the shifts leave 0xFF, 0xFF33 cut to 0x33, and
// 0x66. Text with no leading hex digits makes std::stoul throw, which fails the test.
Rgb8 parsed(const std::string& code) {
    const unsigned long v = std::stoul(code.substr(1), nullptr, 16);
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// The test's pictures saved as files; the first is the logo on white.
std::vector<std::pair<std::string, pwtest::BrandPicture>> savedPictures(const ScratchDir& dir) {
    std::vector<std::pair<std::string, pwtest::BrandPicture>> out;
    int n = 0;
    // The reference is not const so that the picture can be moved into the result; its extension
    // and file bytes must be used before that move.
    for (pwtest::BrandPicture& p : pwtest::brandPictures()) {
        const std::string path = dir / ("picture" + std::to_string(n++) + p.extension);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before a command reads it. Binary mode keeps the bytes as they are.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(p.file.data()), static_cast<std::streamsize>(p.file.size()));
        out.emplace_back(path, std::move(p));
    }
    return out;
}

// A final newline adds no extra entry: "a\nb\n" gives two lines and empty text gives none. A blank
// line in between does count, so size checks on the result notice it.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A pixel's colour: the middle one of a PNG.
std::string middleColour(const std::string& path) {
    const pwtest::Picture p = pwtest::readPicture(path);
    // A word that can never equal a colour code, so the caller's comparison fails with a clear
    // value and no pixel is read from an empty picture.
    if (p.width == 0) return "unreadable";
    const uint8_t* px = p.at(p.width / 2, p.height / 2);
    return code({px[0], px[1], px[2]});
}

TEST(PaletteCommand, PrintsEachPicturesColoursMostCoveredFirst) {
    ScratchDir dir;
    for (const auto& [path, picture] : savedPictures(dir)) {
        const pwtest::CommandResult run = runRender({"palette", "--from", path});
        ASSERT_EQ(run.exitCode, 0) << picture.name << "\n" << run.err;
        const std::vector<std::string> printed = lines(run.out);
        // Must stop the test on a mismatch, since the loop below indexes the brand colours by
        // printed line.
        ASSERT_EQ(printed.size(), picture.brand.size()) << picture.name << "\n" << run.out;
        // Above any percentage, so the first line passes the ordering check.
        double previous = 101.0;
        for (size_t i = 0; i < printed.size(); ++i) {
            // "#RRGGBB  45.21%"
            ASSERT_EQ(printed[i].size(), 15u) << printed[i];
            // Line i is held against brand colour i, so this checks the order as well as the
            // colour. The fixed length asserted above keeps both substr calls in range.
            EXPECT_LE(okDistance(toOkLab(parsed(printed[i].substr(0, 7))), toOkLab(picture.brand[i])), 0.02f)
                << picture.name << ": " << printed[i] << " for " << code(picture.brand[i]);
            // Six characters from column 8 leave room for "100.00"; for a smaller share the field
            // starts with a space, which std::stod skips, so " 45.21" reads as 45.21.
            const double share = std::stod(printed[i].substr(8, 6));
            EXPECT_LE(share, previous) << picture.name;
            EXPECT_EQ(printed[i].back(), '%');
            previous = share;
        }
    }
}

TEST(PaletteCommand, JsonCountAndBackgroundOptions) {
    ScratchDir dir;
    const std::string logo = savedPictures(dir).front().first;
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> colours;
    };
    // Shortening the list must drop colours from its end, the least covered ones. With the
    // background kept, white leads because it covers the most of the logo picture.
    const Case cases[] = {
        {{}, kBrandCodes},
        {{"--count", "2"}, {"#FF3366", "#22CCFF"}},
        {{"--count", "1"}, {"#FF3366"}},
        {{"--keep-background"}, {"#FFFFFF", "#FF3366", "#22CCFF", "#FFD400"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"palette", "--from", logo, "--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const pwtest::CommandResult run = runRender(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json doc = nlohmann::json::parse(run.out);
        EXPECT_EQ(doc.at("colors").get<std::vector<std::string>>(), c.colours) << run.out;
        const std::vector<double> shares = doc.at("shares").get<std::vector<double>>();
        ASSERT_EQ(shares.size(), c.colours.size());
        double sum = 0.0;
        for (size_t i = 0; i < shares.size(); ++i) {
            sum += shares[i];
            if (i > 0) {
                EXPECT_GE(shares[i - 1], shares[i]);
            }
        }
        // The small excess allows for rounding in the printed shares.
        EXPECT_LE(sum, 1.0001);
        // With a count given, some colours are dropped, so the sum is held only to the upper bound
        // there. The empty check must come first, as options[0] does not exist for the first case.
        if (c.options.empty() || c.options[0] == "--keep-background") {
            EXPECT_NEAR(sum, 1.0, 0.0005);
        }
    }
    // Spaces around entries and lower-case digits are accepted and come out in the one normal
    // form. No picture was measured, so the shares are null. Comparing parsed JSON leaves key
    // order and spacing free.
    const pwtest::CommandResult listed = runRender({"palette", "--colors", " #ff3366, #22CCFF ,#FFD400", "--json"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(nlohmann::json::parse(listed.out),
              nlohmann::json::parse(R"({"colors": ["#FF3366", "#22CCFF", "#FFD400"], "shares": null})"));
    EXPECT_EQ(runRender({"palette", "--colors", kBrand}).out, "#FF3366\n#22CCFF\n#FFD400\n");
}

TEST(PaletteCommand, SavedPresetGivesBothPluginsTheColoursExactly) {
    ScratchDir dir;
    const std::string logo = savedPictures(dir).front().first, preset = dir / "brand.json";
    const pwtest::CommandResult saved = runRender({"palette", "--from", logo, "--save-preset", preset});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const nlohmann::json doc = nlohmann::json::parse(pwtest::readText(preset));
    // The preset stores these values as text, so the counts are compared with "3" and not the
    // number 3.
    EXPECT_EQ(doc.at("source").at("Palette"), "Custom (own colors)");
    EXPECT_EQ(doc.at("source").at("Color Count"), "3");
    EXPECT_EQ(doc.at("effect").at("Style Palette"), "Custom (own colors)");
    EXPECT_EQ(doc.at("effect").at("Map Color Count"), "3");

    // Solid stepping on the beat shows colour k through beat k (120 BPM: half a second a beat).
    for (const std::vector<std::string>& brand :
         {std::vector<std::string>{"--preset", preset}, std::vector<std::string>{"--colors", kBrand},
          std::vector<std::string>{"--palette-from", logo}}) {
        // The times are 0.25, 0.75 and 1.25 seconds, each the middle of its beat, so a slight
        // timing difference at a step cannot pick the neighbouring colour.
        for (size_t k = 0; k < kBrandCodes.size(); ++k) {
            const std::string out = dir / "solid.png";
            std::vector<std::string> args = {"source",
                                             "--set",
                                             "Style=Solid",
                                             "--set",
                                             "Softness=0%",
                                             "--set",
                                             "BPM Sync=1 Beat",
                                             "--time",
                                             std::to_string(0.5 * static_cast<double>(k) + 0.25),
                                             "--size",
                                             "16x16",
                                             "--out",
                                             out};
            // The brand options go right after the subcommand, ahead of the --set options, so the
            // same render is repeated for the preset, the listed colours and the picture.
            args.insert(args.begin() + 1, brand.begin(), brand.end());
            const pwtest::CommandResult run = runRender(args);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            // Exact codes with no tolerance, including for the colours taken from the logo.
            EXPECT_EQ(middleColour(out), kBrandCodes[k]) << brand[0] << ", beat " << k;
        }
        // The effect's own style, filling the picture: the first colour.
        const std::string out = dir / "fill.png";
        std::vector<std::string> args = {"effect",
                                         "--set",
                                         "Source Color=Own Style",
                                         "--set",
                                         "Apply=Fill",
                                         "--set",
                                         "Style=Solid",
                                         "--set",
                                         "Softness=0%",
                                         "--size",
                                         "16x16",
                                         "--out",
                                         out};
        args.insert(args.begin() + 1, brand.begin(), brand.end());
        const pwtest::CommandResult run = runRender(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(middleColour(out), kBrandCodes[0]) << brand[0] << ": the effect's own style";
    }
}

TEST(PaletteCommand, SetWinsOverTheBrandColours) {
    ScratchDir dir;
    const std::string out = dir / "solid.png";
    // At 0.25 seconds the first beat is showing, which would be #FF3366 from the list if Color A
    // were not set.
    const pwtest::CommandResult run =
        runRender({"source", "--colors", kBrand, "--set", "Color A=#102030", "--set", "Style=Solid", "--set",
                   "Softness=0%", "--set", "BPM Sync=1 Beat", "--time", "0.25", "--size", "16x16", "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(middleColour(out), "#102030");
}

TEST(PaletteCommand, PaletteMapPaintsWithTheBrandColours) {
    // Posterize with hard edges: every opaque pixel of the test card becomes one of the map colours.
    ScratchDir dir;
    const std::string out = dir / "poster.png";
    const pwtest::CommandResult run = runRender({"effect", "--colors", kBrand, "--set", "Map Mode=Posterize", "--set",
                                                 "Map Softness=0%", "--size", "96x54", "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const pwtest::Picture p = pwtest::readPicture(out);
    ASSERT_GT(p.width, 0);
    std::map<std::string, int> seen;
    int opaque = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // Pixels that are not fully opaque are left out of both counts.
            if (p.at(x, y)[3] != 255) continue;
            ++opaque;
            ++seen[code({p.at(x, y)[0], p.at(x, y)[1], p.at(x, y)[2]})];
        }
    }
    int brand = 0;
    for (const std::string& c : kBrandCodes) {
        // Indexing the map adds a zero for a colour that was never drawn, so a missing one fails
        // here.
        EXPECT_GT(seen[c], 0) << c << " is not drawn";
        brand += seen[c];
    }
    // Keeps the next check from passing on an empty picture: of 96 x 54 = 5184 pixels, more than
    // 2592 must be opaque.
    EXPECT_GT(opaque, p.width * p.height / 2);
    // The brand codes are distinct, so their counts add up to the opaque total only if no other
    // colour appears.
    EXPECT_EQ(brand, opaque) << "other colours drawn";
}

TEST(PaletteCommand, SheetShowsSwatchesPictureAndLooks) {
    ScratchDir dir;
    const std::string logo = savedPictures(dir).front().first, sheet = dir / "sheet.png";
    const pwtest::CommandResult run = runRender({"palette", "--from", logo, "--out", sheet});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("wrote " + sheet), std::string::npos);
    const pwtest::Picture p = pwtest::readPicture(sheet);
    // The picture, the swatches and five looks: two rows of four tiles.
    ASSERT_GE(p.width, 4 * 192);
    ASSERT_GE(p.height, 2 * 108);
    // Counts exact codes over the whole sheet. The bound below is 192 * 108 / 3 = 6912 pixels, a
    // third of one tile, and each colour must exceed it.
    std::map<std::string, int> seen;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) ++seen[code({p.at(x, y)[0], p.at(x, y)[1], p.at(x, y)[2]})];
    }
    // Each colour fills its swatch band and shows in the picture and the looks.
    for (const std::string& c : kBrandCodes) EXPECT_GT(seen[c], 192 * 108 / 3) << c;
}

TEST(PaletteCommand, BadInputStopsWithOneLineAndWritesNothing) {
    ScratchDir in;
    const std::string empty = in / "empty.png", text = in / "notes.png", clear = in / "clear.png";
    std::ofstream(empty).close();
    std::ofstream(text) << "not a picture\n";
    // A valid PNG with zero alpha throughout, so it decodes and is refused for having nothing
    // opaque, unlike the empty and text files.
    const std::vector<uint8_t> transparent = pwtest::pngBytes(pw::render::Image::filled(32, 32, {0, 0, 0, 0}));
    std::ofstream(clear, std::ios::binary)
        .write(reinterpret_cast<const char*>(transparent.data()), static_cast<std::streamsize>(transparent.size()));
    // Every expected fragment must appear in the error text, in any order.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"--from", in / "missing.png"}, {"--from", "missing.png", "No such file"}},
        {{"--from", empty}, {"--from", "empty.png", "as a picture"}},
        {{"--from", text}, {"--from", "notes.png", "as a picture"}},
        {{"--from", in.path().string()}, {"--from", "Is a directory"}},
        {{"--from", clear}, {"--from", "clear.png", "no opaque pixel"}},
        {{"--colors", "#FF3366,#22CCF"}, {"--colors", "\"#22CCF\" is not a colour", "#RRGGBB"}},
        {{"--colors", "#FF3366,#GG0000"}, {"\"#GG0000\" is not a colour"}},
        {{"--colors", "#FF3366,,#22CCFF"}, {"an empty entry"}},
        {{"--colors", "#000001,#000002,#000003,#000004,#000005,#000006,#000007,#000008,#000009"},
         {"9 colours", "at most 8"}},
        {{}, {"--from PICTURE or --colors LIST"}},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, apart from the inputs, so anything found in it was
        // written by this run.
        ScratchDir out;
        std::vector<std::string> args = {"palette"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Both outputs are requested, so writing either one before the refusal is noticed.
        args.insert(args.end(), {"--out", out / "sheet.png", "--save-preset", out / "brand.json"});
        const pwtest::CommandResult run = runRender(args);
        // Calling back() on an empty list is undefined, and the last case has no arguments.
        const std::string what = c.args.empty() ? "no palette" : c.args.back();
        // Exactly 2, not just nonzero: a render that cannot open a GL platform exits with 1 and
        // must not pass for refused input.
        EXPECT_EQ(run.exitCode, 2) << what << "\n" << run.err;
        EXPECT_EQ(lines(run.err).size(), 1u) << what << "\n" << run.err;
        for (const std::string& e : c.expected) EXPECT_NE(run.err.find(e), std::string::npos) << e << " in " << run.err;
        EXPECT_TRUE(out.empty()) << what << ": something was written";
        EXPECT_TRUE(run.out.empty()) << what << ": " << run.out;
    }
    // The same faults on a render, before anything is rendered.
    for (const std::vector<std::string>& brand :
         {std::vector<std::string>{"--palette-from", clear}, std::vector<std::string>{"--colors", "#12345"}}) {
        ScratchDir out;
        std::vector<std::string> args = {"source", "--out", out / "still.png"};
        args.insert(args.end(), brand.begin(), brand.end());
        const pwtest::CommandResult run = runRender(args);
        EXPECT_EQ(run.exitCode, 2) << brand[0] << "\n" << run.err;
        // The message must name the option the user gave, --palette-from or --colors.
        EXPECT_NE(run.err.find(brand[0]), std::string::npos) << run.err;
        EXPECT_TRUE(out.empty());
    }
    // Options that do not go together are refused as usage too.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"palette", "--colors", kBrand, "--from", clear},
          std::vector<std::string>{"palette", "--colors", kBrand, "--count", "2"},
          std::vector<std::string>{"palette", "--from", clear, "--count", "9"},
          std::vector<std::string>{"source", "--colors", kBrand, "--palette-from", clear, "--out", in / "x.png"}}) {
        // Only the exit code is checked here, not the wording. A count of 9 is one past the limit
        // of eight colours.
        EXPECT_EQ(runRender(args).exitCode, 2) << args[1] << " " << args.back();
    }
}

}  // namespace
