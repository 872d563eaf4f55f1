/*
 * Checks the built-in palette and seven-colour tables, the label and name lists derived from them,
 * the lookups by name or prefix, and the helpers that turn byte colours into stored floats. Spot
 * checks pin chosen indices, names and colours, so a reordered table fails with a readable
 * message. A full comparison then renders each row of both tables as text and matches it against
 * an external file, whose location comes from the PW_PALETTES_EXPECTED macro. The last tests cover
 * channel rounding and slot filling on inputs of their own, apart from the real tables.
 */
#include "styles/palettes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace pw {
namespace {

// Stored channels are 8-bit / 255 rounded to six decimals.
constexpr float kChannelTolerance = 6e-7f;

// Taking the array by reference keeps its length in the type, so only a three-channel colour
// compiles. The tolerance is needed because 122 / 255 is 0.47843137 while the stored value is
// 0.478431, about 4e-7 apart.
void expectRgb(const float (&colour)[3], int r, int g, int b) {
    EXPECT_NEAR(colour[0], static_cast<float>(r) / 255.0f, kChannelTolerance);
    EXPECT_NEAR(colour[1], static_cast<float>(g) / 255.0f, kChannelTolerance);
    EXPECT_NEAR(colour[2], static_cast<float>(b) / 255.0f, kChannelTolerance);
}

TEST(PaletteLabels, CustomLabelThenPaletteNamesInTableOrder) {
    // Two different custom texts show that entry 0 follows the argument while the palette names
    // after it stay put. Label positions equal palette indices, so 62 is Mono White here and in
    // the lookups below.
    for (const char* custom : {"Custom (own colors)", "Custom (Color + Colorize)"}) {
        SCOPED_TRACE(custom);
        const PaletteLabels labels = paletteLabels(custom);
        EXPECT_STREQ(labels[0], custom);
        EXPECT_STREQ(labels[1], "Combo Royal x Peach");
        EXPECT_STREQ(labels[62], "Mono White");
    }
}

TEST(PaletteLabels, SevenColorSetNamesInTableOrder) {
    EXPECT_STREQ(sevenColorSetNames.front(), "Rainbow 7");
    EXPECT_STREQ(sevenColorSetNames.back(), "Club 7");
}

TEST(PaletteIndex, FindsPalettesByExactName) {
    static_assert(paletteIndex("Combo Royal x Peach") == 1, "usable in constant expressions");
    EXPECT_EQ(paletteIndex("Combo Royal x Peach"), 1);

    struct Case {
        const char* name;
        int expected;
    };
    const Case cases[] = {
        {"Combo Navy x Orange", 4},
        {"Rainbow 7", 49},  // the palette; the seven-colour set of that name is another table
        {"Mono White", 62},
    };
    for (const Case& c : cases) EXPECT_EQ(paletteIndex(c.name), c.expected) << c.name;

    // In a constant expression these do not compile; at run time they throw.
    for (const char* missing : {"Combo Royal x Peach ", "Combo Royal", "combo royal x peach", ""})
        EXPECT_THROW(paletteIndex(missing), std::out_of_range) << '"' << missing << '"';
}

TEST(PaletteIndex, FirstPaletteStartingWithFindsTheEarliestMatch) {
    struct Case {
        const char* prefix;
        int expected;
    };
    // Each prefix is matched against the start of the names in table order, and a complete name
    // counts as its own prefix, as Space Dwarf at 31 shows.
    const Case cases[] = {
        {"Combo ", 1},
        {"Cl", 44},  // "Clip ..." comes before "Club Neon"
        {"Space Dwarf", 31},
        {"Rainbow 7", 49},
    };
    for (const Case& c : cases) EXPECT_EQ(firstPaletteStartingWith(c.prefix), c.expected) << c.prefix;

    // These miss by one character too many, by letter case and by a doubled space, so matching
    // neither trims nor folds case.
    for (const char* missing : {"Space Dwarfs", "red ", "Combo  "})
        EXPECT_THROW(firstPaletteStartingWith(missing), std::out_of_range) << '"' << missing << '"';
}

TEST(PaletteGroups, EachStartOpensItsFamilyOfNames) {
    struct Family {
        int start;
        const char* prefix;
    };
    const Family families[] = {{1, "Combo "}, {17, "60/30/10 "}, {26, "Gradient "}, {31, "Space "},
                               {37, "Red "},  {44, "Clip "},     {49, "Rainbow 7"}};
    // Fatal on purpose: the loop indexes paletteGroupStarts by the positions of families, so the
    // sizes must agree first.
    ASSERT_EQ(paletteGroupStarts.size(), std::size(families));
    for (std::size_t f = 0; f < std::size(families); ++f) {
        SCOPED_TRACE(families[f].prefix);
        EXPECT_EQ(paletteGroupStarts[f], families[f].start);
        // The last family is mixed; the others run until the next start.
        const int end = f + 1 < std::size(families) ? families[f + 1].start : families[f].start + 1;
        // The Combo family, for example, covers 1 to 16 because the next start is 17. A palette
        // inserted without moving the later starts puts a name under the wrong prefix.
        for (int i = families[f].start; i < end; ++i) {
            const std::string name = builtinPalettes[static_cast<std::size_t>(i)].name;
            // Searching backwards from position 0 can only match at the very beginning, so a
            // result of 0 means the name starts with the prefix.
            EXPECT_EQ(name.rfind(families[f].prefix, 0), 0u) << "entry " << i << " " << name;
        }
    }
}

TEST(BuiltinPalettes, CustomEntryHasNoColoursAndEightWhiteSlots) {
    const PaletteSet& custom = builtinPalettes[0];
    EXPECT_EQ(custom.count, 0);
    for (const auto& slot : custom.colours) expectRgb(slot, 255, 255, 255);
}

TEST(BuiltinPalettes, CountsAndColoursAsListed) {
    struct Case {
        int palette;
        const char* name;
        int count;
        int slot;
        int r, g, b;
    };
    // Slots at or past the count are read too: Clip Breathing Color lists 7 colours, and its slot
    // 7 must still hold a colour.
    const Case cases[] = {
        {62, "Mono White", 2, 0, 0, 0, 0},
        {62, "Mono White", 2, 1, 255, 255, 255},
        {31, "Space Dwarf", 5, 4, 134, 57, 93},
        {31, "Space Dwarf", 5, 7, 134, 57, 93},  // tail slot repeats the fifth colour
        {1, "Combo Royal x Peach", 2, 0, 84, 42, 82},
        {30, "Gradient Warm Horizon", 2, 0, 255, 126, 95},
        {43, "Red Sport", 4, 3, 255, 125, 81},
        {48, "Clip Psychedelic", 8, 7, 255, 0, 180},
        {49, "Rainbow 7", 7, 1, 255, 122, 0},
        {46, "Clip Breathing Color", 7, 7, 245, 154, 184},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " slot " + std::to_string(c.slot));
        const PaletteSet& p = builtinPalettes[static_cast<std::size_t>(c.palette)];
        EXPECT_STREQ(p.name, c.name);
        EXPECT_EQ(p.count, c.count);
        expectRgb(p.colours[c.slot], c.r, c.g, c.b);
    }
}

// One line per table row as palettes.expected states it: kind, name, count
// and every slot as 8-bit RGB.
template <class Colours>
std::string rowText(const char* kind, const char* name, int count, const Colours& colours, int slots) {
    // Mono White, for instance, begins as palette|Mono White|2|0,0,0 255,255,255 and goes on with
    // its tail slots, since slots and not count bounds the loop.
    std::string line = std::string(kind) + "|" + name + "|" + std::to_string(count) + "|";
    for (int i = 0; i < slots; ++i) {
        if (i > 0) line += ' ';
        // Rounding to nearest recovers the byte: 0.478431 times 255 is just under 122, which
        // truncation would turn into 121.
        for (int c = 0; c < 3; ++c) line += (c > 0 ? "," : "") + std::to_string(std::lround(colours[i][c] * 255.0f));
    }
    return line;
}

// Every colour of both tables, against a statement of them kept apart from the
// code: a wrong value in any row, slot or channel shows.
TEST(BuiltinPalettes, EveryColourOfBothTablesAsTheExpectedFileStates) {
    std::ifstream in(PW_PALETTES_EXPECTED);
    ASSERT_TRUE(in) << PW_PALETTES_EXPECTED;
    std::vector<std::string> expected;
    // A final newline adds no row, but a blank line anywhere does and would break the size check.
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    std::vector<std::string> actual;
    // Rows are compared by position, so the expected file must list the palettes first and the
    // seven-colour sets after them, both in table order.
    for (const PaletteSet& p : builtinPalettes)
        actual.push_back(rowText("palette", p.name, p.count, p.colours, kPaletteSlots));
    for (const SevenColorSet& s : sevenColorSets)
        actual.push_back(rowText("seven", s.name, kSevenColors, s.colours, kSevenColors));
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "row " << i;
}

TEST(SevenColorSets, ColoursAsListed) {
    struct Case {
        int set;
        const char* name;
        int slot;
        int r, g, b;
    };
    const Case cases[] = {
        {0, "Rainbow 7", 0, 255, 0, 0}, {1, "LED 7 RGBYCMW", 6, 255, 255, 255}, {6, "Fire 7", 3, 255, 69, 0},
        {7, "Ice 7", 0, 0, 18, 51},     {9, "Club 7", 5, 0, 255, 157},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " slot " + std::to_string(c.slot));
        const SevenColorSet& set = sevenColorSets[static_cast<std::size_t>(c.set)];
        EXPECT_STREQ(set.name, c.name);
        expectRgb(set.colours[c.slot], c.r, c.g, c.b);
    }
}

// The tables keep the floats they were first written with: the 8-bit value / 255 printed to six
// decimals and read back as a float literal.
TEST(PaletteData, ChannelIsTheByteOver255ToSixDecimals) {
    static_assert(palette_data::channel(122) == 0.478431f);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int v = 0; v <= 255; ++v) {
        char text[16];
        std::snprintf(text, sizeof text, "%.6f", v / 255.0);
        // Compared exactly, without the tolerance used above: the helper must yield the same float
        // as parsing the six-decimal text.
        EXPECT_EQ(palette_data::channel(static_cast<uint8_t>(v)), std::strtof(text, nullptr)) << v;
    }
}

TEST(PaletteData, UnusedSlotsRepeatTheLastListedColour) {
    using palette_data::Rgb8;
    // Channel values differ within each list, so a swapped channel or a wrongly repeated slot
    // cannot pass unnoticed.
    constexpr Rgb8 two[] = {{10, 20, 30}, {40, 50, 60}};
    constexpr Rgb8 five[] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}};
    constexpr Rgb8 eight[] = {{0, 255, 1},   {36, 219, 2}, {72, 183, 3}, {108, 147, 4},
                              {144, 111, 5}, {180, 75, 6}, {216, 39, 7}, {252, 3, 8}};
    struct Case {
        PaletteSet built;
        // The pointer drops the array length, so count carries it; the arrays outlive the cases
        // that point to them.
        const Rgb8* listed;
        int count;
    };
    const Case cases[] = {
        {palette_data::palette("two", two), two, 2},
        {palette_data::palette("five", five), five, 5},
        {palette_data::palette("eight", eight), eight, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.built.name);
        EXPECT_EQ(c.built.count, c.count);
        for (int slot = 0; slot < kPaletteSlots; ++slot) {
            // With five listed colours, slot 7 gives min(7, 4) = 4, so the fifth colour {13, 14,
            // 15} is expected. With eight, each slot maps to its own entry.
            const Rgb8& want = c.listed[std::min(slot, c.count - 1)];
            const float expected[3] = {palette_data::channel(want.r), palette_data::channel(want.g),
                                       palette_data::channel(want.b)};
            for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(c.built.colours[slot][ch], expected[ch]) << "slot " << slot;
        }
    }
}

}  // namespace
}  // namespace pw
