// The Palette Map's palette: which colours each mode reads and in what order.
#include "effect/map_palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pw {
namespace {

// Palette channels are stored as 8-bit values / 255 to six decimals.
constexpr float kChannelTolerance = 6e-7f;

// Expected colour in whole 0 to 255 steps; expectColours divides each channel by 255 before it
// compares.
struct Rgb8 {
    int r, g, b;
};

// The count check is an ASSERT because the loop indexes got.colours by the expected size. On a
// mismatch it leaves only this helper, so the calling test still goes on to its next case.
void expectColours(const PaletteColors& got, const std::vector<Rgb8>& want) {
    ASSERT_EQ(got.count, static_cast<int32_t>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("colour " + std::to_string(i));
        EXPECT_NEAR(got.colours[i][0], static_cast<float>(want[i].r) / 255.0f, kChannelTolerance);
        EXPECT_NEAR(got.colours[i][1], static_cast<float>(want[i].g) / 255.0f, kChannelTolerance);
        EXPECT_NEAR(got.colours[i][2], static_cast<float>(want[i].b) / 255.0f, kChannelTolerance);
    }
}

// Bystanders in the first two tests, where a built-in palette or a set is chosen, and the palette
// itself in CustomIsColorThenColorize.
const Rgb kWhite{1.0f, 1.0f, 1.0f};
const Rgb kRed{1.0f, 0.0f, 0.0f};

TEST(BuildPaletteColors, ModesBeforeTheRunsSortDarkToBrightAndPaletteRunKeepsTableOrder) {
    struct Case {
        const char* what;
        MapMode mode;
        int32_t palette;
        std::vector<Rgb8> colours;
    };
    // The sorted rows agree with Rec. 709 weights on the stored channel values. In Space Dwarf,
    // {134, 57, 93} weighs about 76 and {80, 97, 115} about 95, so the maps move the former to
    // second place while Palette Run leaves it last. Posterize has a close pair: {255, 0, 0} at
    // about 54.2 comes just before {176, 0, 255} at about 55.8.
    const Case cases[] = {
        {"Duotone, mint x dark gray", MapMode::Duotone, 7, {{23, 23, 23}, {33, 241, 168}}},
        {"Palette Run, mint x dark gray", MapMode::PaletteRun, 7, {{33, 241, 168}, {23, 23, 23}}},
        {"Gradient Map, Space Dwarf",
         MapMode::GradientMap,
         31,
         {{50, 55, 66}, {134, 57, 93}, {80, 97, 115}, {105, 162, 187}, {234, 205, 165}}},
        {"Off sorts like the maps",
         MapMode::Off,
         31,
         {{50, 55, 66}, {134, 57, 93}, {80, 97, 115}, {105, 162, 187}, {234, 205, 165}}},
        {"Palette Run, Space Dwarf",
         MapMode::PaletteRun,
         31,
         {{50, 55, 66}, {80, 97, 115}, {105, 162, 187}, {234, 205, 165}, {134, 57, 93}}},
        {"Posterize, eight colours",
         MapMode::Posterize,
         48,
         {{255, 0, 0},
          {176, 0, 255},
          {0, 64, 255},
          {255, 0, 180},
          {255, 128, 0},
          {0, 229, 255},
          {0, 255, 102},
          {255, 255, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PaletteColors p = buildMapPalette(c.mode, c.palette, 3, kWhite, kRed);
        // For a palette other than 0 the identity is the palette's own index, whatever the mode
        // and however the colours were sorted.
        EXPECT_EQ(p.identity, c.palette);
        expectColours(p, c.colours);
    }
}

TEST(BuildPaletteColors, SevenColorRunPlaysTheChosenSetInOrder) {
    struct Case {
        int32_t set;
        std::vector<Rgb8> colours;
    };
    const Case cases[] = {
        {0, {{255, 0, 0}, {255, 122, 0}, {255, 230, 0}, {0, 214, 57}, {0, 150, 255}, {46, 43, 255}, {161, 0, 255}}},
        {9, {{255, 0, 200}, {143, 0, 255}, {0, 240, 255}, {255, 0, 85}, {61, 0, 255}, {0, 255, 157}, {255, 255, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Neither the palette choice nor the custom colours play a part.
        for (int32_t palette : {0, 31}) {
            const PaletteColors p = buildMapPalette(MapMode::SevenColorRun, palette, c.set, kWhite, kRed);
            // Sets are numbered from 1000, which keeps them apart from palette indices: set 9
            // gives 1009, palette 9 would give 9.
            EXPECT_EQ(p.identity, 1000 + c.set);
            expectColours(p, c.colours);
        }
    }
}

TEST(BuildPaletteColors, CustomIsColorThenColorize) {
    struct Case {
        const char* what;
        MapMode mode;
        Rgb color, colorize;
        Rgb first, second;
    };
    const Case cases[] = {
        {"Duotone puts red (luma 0.2126) before white", MapMode::Duotone, kWhite, kRed, kRed, kWhite},
        {"Palette Run keeps Color first", MapMode::PaletteRun, kWhite, kRed, kWhite, kRed},
        {"Palette Run, swapped", MapMode::PaletteRun, kRed, kWhite, kRed, kWhite},
        {"Gradient Map, already in order", MapMode::GradientMap, kRed, kWhite, kRed, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Palette 0 selects the two custom colours. The identity stays 0 whichever colours they
        // are and in whichever order they come out, so it names the choice and not the contents.
        const PaletteColors p = buildMapPalette(c.mode, 0, 0, c.color, c.colorize);
        EXPECT_EQ(p.identity, 0);
        ASSERT_EQ(p.count, 2);
        for (const auto& [got, want] : {std::pair{p.colours[0], c.first}, std::pair{p.colours[1], c.second}}) {
            EXPECT_EQ(got[0], want.r);
            EXPECT_EQ(got[1], want.g);
            EXPECT_EQ(got[2], want.b);
        }
    }
}

// The tiny blue amounts act as tags: they are too small to change the key but still show which
// green is which, so a sort that swaps equal keys is caught. The comparison is exact because
// sorting only moves values.
TEST(SortByLuma, EqualKeysKeepTheirOrder) {
    // A blue far below the green's precision leaves the key unchanged, so
    // these three greens tie and must stay in palette order.
    float colours[5][3] = {
        {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.5f, 1e-9f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 2e-9f},
    };
    sortByLuma(colours, 5);
    const float want[5][3] = {
        {0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 1e-9f}, {0.0f, 0.5f, 2e-9f}, {1.0f, 1.0f, 1.0f},
    };
    for (int i = 0; i < 5; ++i)
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(colours[i][ch], want[i][ch]) << "colour " << i;
}

// The third colour is black, the darkest of the three. If the sort read past the first two
// entries, black would move to the front.
TEST(SortByLuma, SortsOnlyTheFirstN) {
    float colours[3][3] = {{1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}};
    sortByLuma(colours, 2);
    EXPECT_EQ(colours[0][0], 0.5f);
    EXPECT_EQ(colours[1][0], 1.0f);
    EXPECT_EQ(colours[2][0], 0.0f);
}

}  // namespace
}  // namespace pw
