/*
 * Checks which colours a style draws and how the result is labelled. A call to resolveStyleColors
 * gets the slots, a palette index and a set index, and uses just one of these sources depending on
 * the style and on whether the palette is 0. Its identity number tells the sources apart: the
 * palette index, or 1000 plus the set index for 7 Color. The slot plugin supplies real parameters,
 * so slot colours pass through the same slotColor call as elsewhere.
 */
#include "styles/style_colors.h"

#include <gtest/gtest.h>

#include "styles/style_params.h"
#include "tests/slots/slot_plugin.h"

namespace pw {
namespace {

using pwtest::SlotPlugin;

// This is also the last palette index, which the clamping test relies on.
constexpr int32_t kMonoWhite = 62;
constexpr int32_t kSpaceDwarf = 31;
constexpr int32_t kFlowyPastel = 44;  // 8 colours

// The comparison is exact because table colours are expected to be copied without any conversion.
// A wrong count ends this helper before the loop, though the calling test carries on.
void expectColours(const PaletteColors& got, const float (*want)[3], int32_t n) {
    ASSERT_EQ(got.count, n);
    for (int32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(got.colours[i][c], want[i][c]);
    }
}

TEST(ResolvePaletteColors, CustomPaletteDrawsTheFirstThreeSlotsWithTheirAlpha) {
    SlotPlugin p;
    p.setSlot(0, 0.0f, 1.0f, 1.0f);
    p.setSlot(1, 1.0f / 3, 1.0f, 1.0f, 0.5f);
    p.setSlot(2, 0.0f, 0.0f, 0.4f);
    p.setSlot(3, 0.5f, 1.0f, 1.0f);  // not drawn
    // Alpha scales the colour: pure green at alpha 0.5 becomes 0.5 green.
    const float want[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.4f, 0.4f, 0.4f}};
    for (int32_t style = toInt(Style::Solid); style < toInt(Style::SevenColor); ++style) {
        SCOPED_TRACE(style);
        // The set index 4 is passed to show that these styles ignore it.
        const PaletteColors r = resolveStyleColors(p, p.slots, static_cast<Style>(style), 0, 4);
        EXPECT_TRUE(r.custom);
        EXPECT_EQ(r.identity, 0);
        ASSERT_EQ(r.count, 3);
        for (int32_t i = 0; i < 3; ++i) {
            const Rgb s = slotColor(p, p.slots, i);
            EXPECT_EQ(r.colours[i][0], s.r);
            EXPECT_EQ(r.colours[i][1], s.g);
            EXPECT_EQ(r.colours[i][2], s.b);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(r.colours[i][c], want[i][c], 1e-6f);
        }
    }
}

TEST(ResolvePaletteColors, BuiltInPalettesGiveTheirOwnColours) {
    const struct {
        Style style;
        int32_t palette, count;
    } cases[] = {{Style::ComboSplit, kMonoWhite, 2}, {Style::Radial, kSpaceDwarf, 5}, {Style::Solid, kFlowyPastel, 8}};
    SlotPlugin p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.palette);
        const PaletteColors r = resolveStyleColors(p, p.slots, c.style, c.palette, 3);
        EXPECT_FALSE(r.custom);
        EXPECT_EQ(r.identity, c.palette);
        expectColours(r, builtinPalettes[c.palette].colours, c.count);
    }
    const PaletteColors mono = resolveStyleColors(p, p.slots, Style::Gradient, kMonoWhite, 0);
    const float blackWhite[2][3] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    expectColours(mono, blackWhite, 2);
}

TEST(ResolvePaletteColors, SevenColorIgnoresPaletteAndSlots) {
    SlotPlugin p;
    for (int32_t palette : {0, kSpaceDwarf}) {
        SCOPED_TRACE(palette);
        const PaletteColors r = resolveStyleColors(p, p.slots, Style::SevenColor, palette, 0);
        EXPECT_FALSE(r.custom);
        // The offset of 1000 keeps set numbers clear of palette indices 0 to 62.
        EXPECT_EQ(r.identity, 1000);
        expectColours(r, sevenColorSets[0].colours, 7);
    }
    const PaletteColors club = resolveStyleColors(p, p.slots, Style::SevenColor, 0, 9);
    EXPECT_EQ(club.identity, 1009);
    expectColours(club, sevenColorSets[9].colours, 7);
}

TEST(ResolvePaletteColors, IndicesOutsideTheTablesAreClamped) {
    // A palette of -4 becomes 0 and so turns into the custom one.
    const struct {
        Style style;
        int32_t palette, set, identity;
        bool custom;
    } cases[] = {{Style::Solid, 99, 0, kMonoWhite, false},
                 {Style::Solid, -4, 0, 0, true},
                 {Style::SevenColor, 0, 20, 1009, false},
                 {Style::SevenColor, 0, -1, 1000, false}};
    SlotPlugin p;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.palette << " " << c.set);
        const PaletteColors r = resolveStyleColors(p, p.slots, c.style, c.palette, c.set);
        EXPECT_EQ(r.identity, c.identity);
        EXPECT_EQ(r.custom, c.custom);
    }
}

}  // namespace
}  // namespace pw
