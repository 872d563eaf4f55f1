// What the written pictures show: sizes, colours at known points, an effect's
// palette map, and an effect following a source in the same process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "tests/render/command_run.h"

namespace {

using pwtest::Picture;
using pwtest::readPicture;
using pwtest::runRender;
using pwtest::ScratchDir;

struct Rgb {
    int r, g, b;
};

// Reads four bytes, so p must point at the start of a whole RGBA pixel. to_string prints each byte
// as a number, where streaming a uint8_t would print a character.
std::string describe(const uint8_t* p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

// Within tolerance per channel: the plug-ins add a dither below one step.
bool near(const uint8_t* p, Rgb c, int tolerance) {
    // With tolerance 1, a wanted 84 accepts 83 to 85.
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

// Positions are fractions, so a probe stays valid if the picture size changes.
struct Probe {
    double u, v;  // 0..1 from the top-left
    Rgb colour;
};

struct StillCase {
    const char* what;
    std::vector<std::string> settings;
    std::vector<Probe> probes;
};

TEST(RenderPictures, SourceStillHasTheRequestedSizeAndColours) {
    const Rgb royal{84, 42, 82};
    const StillCase cases[] = {
        // Held still: frame 0 is a frame interval into a free-running clock.
        {"Solid shows the palette's first colour",
         {"Style=Solid", "Speed=x0"},
         {{0.02, 0.02, royal}, {0.5, 0.5, royal}, {0.98, 0.98, royal}}},
        {"#RRGGBB sets a colour slot",
         {"Style=Solid", "Palette=Custom (own colors)", "Color Count=1", "Color A=#ff8000"},
         {{0.1, 0.1, {255, 128, 0}}, {0.9, 0.9, {255, 128, 0}}}},
        {"Brightness 0 is black", {"Style=Solid", "Brightness=0"}, {{0.5, 0.5, {0, 0, 0}}}},
        {"Combo Split puts the first colour top-left, the second bottom-right",
         {"Style=Combo Split", "Palette=Custom (own colors)", "Color Count=2", "Color A=#0000ff", "Color B=#ffff00"},
         {{0.03, 0.05, {0, 0, 255}}, {0.97, 0.95, {255, 255, 0}}}},
    };
    for (const StillCase& c : cases) {
        ScratchDir dir;
        std::vector<std::string> args = {"source", "--size", "96x54", "--out", dir / "still.png"};
        // Each setting becomes two arguments, the flag and its Name=value text, so names with
        // spaces need no quoting.
        for (const std::string& s : c.settings) args.insert(args.end(), {"--set", s});
        const pwtest::CommandResult run = runRender(args);
        ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.err;
        const Picture p = readPicture(dir / "still.png");
        ASSERT_EQ(p.width, 96) << c.what;
        ASSERT_EQ(p.height, 54) << c.what;
        for (const Probe& probe : c.probes) {
            // Scaling by width - 1 keeps u = 1 on the last column instead of one past it. The cast
            // rounds down: at 96x54, (0.98, 0.98) is 93.1 and 51.94, so pixel (93, 51).
            const uint8_t* px =
                p.at(static_cast<int>(probe.u * (p.width - 1)), static_cast<int>(probe.v * (p.height - 1)));
            EXPECT_TRUE(near(px, probe.colour, 1) && px[3] == 255)
                << c.what << " at (" << probe.u << ", " << probe.v << "): " << describe(px);
        }
    }
}

// A value typed as shown draws as that value: the middle of the host values
// shown so, not the edge where the text first reads so (89.5 deg, 99.5%).
TEST(RenderPictures, TypedValuesDrawWhatTheyShow) {
    // Black to white gives the largest change per row, which makes a slight tilt visible.
    const std::vector<std::string> gradient = {"Style=Gradient", "Speed=0",         "Palette=Custom (own colors)",
                                               "Color Count=2",  "Color A=#000000", "Color B=#FFFFFF"};
    struct Case {
        const char* what;
        std::vector<std::string> settings;
        // Also selects the case: with a colour, Brightness=100% is added and the match is exact;
        // without one, Angle=90 deg is added and each row is compared with its own first pixel.
        std::optional<Rgb> only;  // the one colour of every pixel, if one
    };
    const Case cases[] = {
        {"Angle=90 deg: a level gradient", gradient, std::nullopt},
        {"Brightness=100%: the colour unchanged",
         {"Style=Solid", "Palette=Custom (own colors)", "Color Count=1", "Color A=#FF3366"},
         Rgb{0xFF, 0x33, 0x66}},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // The width is what exposes a wrong angle. Half a degree of tilt climbs about two rows
        // over 256 columns (256 x tan 0.5 deg is 2.2), so the colour would drift along a row.
        std::vector<std::string> args = {"source", "--size", "256x64", "--out", dir / "still.png"};
        for (const std::string& s : c.settings) args.insert(args.end(), {"--set", s});
        args.insert(args.end(), {"--set", c.only ? "Brightness=100%" : "Angle=90 deg"});
        const pwtest::CommandResult run = runRender(args);
        ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.err;
        const Picture p = readPicture(dir / "still.png");
        ASSERT_EQ(p.width, 256) << c.what;
        std::string off;  // the first pixel that differs
        // Both loops stop once off is filled, so a failure reports one pixel and not thousands.
        for (int y = 0; y < p.height && off.empty(); ++y) {
            const uint8_t* rowStart = p.at(0, y);
            for (int x = 0; x < p.width && off.empty(); ++x) {
                // A row of the level gradient is one colour, give or take the dither's one step.
                const Rgb want = c.only ? *c.only : Rgb{rowStart[0], rowStart[1], rowStart[2]};
                // The solid colour gets no tolerance: 99.5% of 255 is 253.7, and the resulting 254
                // would pass with a tolerance of one.
                if (!near(p.at(x, y), want, c.only ? 0 : 1))
                    off = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + describe(p.at(x, y)) +
                          ", the row starts " + describe(rowStart);
            }
        }
        EXPECT_TRUE(off.empty()) << c.what << ": " << off;
        // A picture of one flat colour would pass the row check too, so the red of the first
        // column must change by more than 8 from top to bottom.
        if (!c.only) {
            EXPECT_GT(std::abs(p.at(0, p.height - 1)[0] - p.at(0, 0)[0]), 8) << c.what << ": no gradient";
        }
    }
}

// Every opaque pixel is one of the colours; transparent parts of the test card
// stay transparent.
void expectOnlyColours(const Picture& p, const std::vector<Rgb>& colours, const char* what) {
    // Counted so that a picture with few or no opaque pixels cannot pass by having nothing to
    // compare.
    int opaque = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = p.at(x, y);
            // Skips partly transparent pixels as well, whose colours may be blended.
            if (px[3] != 255) continue;
            ++opaque;
            bool found = false;
            for (const Rgb& c : colours) found = found || near(px, c, 2);
            // ASSERT returns from this helper and not from the test that called it, so callers
            // should not rely on it to stop them.
            ASSERT_TRUE(found) << what << ": pixel (" << x << ", " << y << ") is " << describe(px);
        }
    }
    // At 128x72 this asks for more than 4608 of the 9216 pixels.
    EXPECT_GT(opaque, p.width * p.height / 2) << what << ": the test card is mostly opaque";
}

// No --input is given, so the command draws its test card. The check limits which colours may
// appear; it does not require both of them to be present.
TEST(RenderPictures, PosterizeLeavesOnlyTheMapColours) {
    ScratchDir dir;
    const pwtest::CommandResult run = runRender({"effect", "--size", "128x72", "--set", "Map Mode=Posterize", "--set",
                                                 "Palette=Custom (Color + Colorize)", "--set", "Color=#102030", "--set",
                                                 "Colorize=#f0e0d0", "--out", dir / "poster.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectOnlyColours(readPicture(dir / "poster.png"), {{0x10, 0x20, 0x30}, {0xf0, 0xe0, 0xd0}}, "Posterize");
}

TEST(RenderPictures, FollowPaintsTheSourcesColour) {
    ScratchDir dir;
    // The source publishes on link C; --follow makes the effect follow that link.
    const pwtest::CommandResult run =
        runRender({"effect", "--size", "128x72", "--follow", "--source-set", "Style=Solid", "--source-set",
                   "Palette=Custom (own colors)", "--source-set", "Color Count=1", "--source-set", "Color A=#20c040",
                   "--source-set", "Link=C", "--set", "Apply=Fill", "--out", dir / "follow.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectOnlyColours(readPicture(dir / "follow.png"), {{0x20, 0xc0, 0x40}}, "Follow C, Fill");
}

TEST(RenderPictures, EffectAtDefaultsReturnsItsInputAtTheInputsSize) {
    ScratchDir dir;
    // Each pixel tells where it belongs: red grows by 6 per column, green by 8 per row. Both steps
    // exceed the tolerance of 1, so a shift by a single pixel fails, as does a flip. No --size is
    // passed, so 40x30 has to come from the input.
    Picture input{40, 30, std::vector<uint8_t>(40 * 30 * 4)};
    for (int y = 0; y < input.height; ++y) {
        for (int x = 0; x < input.width; ++x) {
            // Rows run one after another with four bytes per pixel: x = 3, y = 2 starts at byte (2
            // * 40 + 3) * 4 = 332.
            uint8_t* px = &input.rgba[(static_cast<size_t>(y) * input.width + x) * 4];
            // The largest values are 39 * 6 = 234 and 29 * 8 = 232, so neither channel wraps
            // around in a byte.
            px[0] = static_cast<uint8_t>(x * 6);
            px[1] = static_cast<uint8_t>(y * 8);
            // A hard edge at the middle column, which smoothing or resampling would blur.
            px[2] = x < 20 ? 200 : 30;
            px[3] = 255;
        }
    }
    pwtest::writePicture(dir / "in.png", input);
    const pwtest::CommandResult run = runRender({"effect", "--input", dir / "in.png", "--out", dir / "out.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture out = readPicture(dir / "out.png");
    // Sizes come first because the loop below uses the output's coordinates to index the input.
    ASSERT_EQ(out.width, input.width);
    ASSERT_EQ(out.height, input.height);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* in = input.at(x, y);
            ASSERT_TRUE(near(out.at(x, y), {in[0], in[1], in[2]}, 1))
                << "(" << x << ", " << y << ") is " << describe(out.at(x, y)) << ", input " << describe(in)
                << " (rows flipped?)";
        }
    }
}

}  // namespace
