// The style block as a host sees it: its 57 parameters, value texts, the
// value mappings behind them and which rows are shown for which settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/plugin.h"
#include "styles/style_params.h"
#include "tests/styles/style_plugin.h"

namespace {

using pw::StyleParam;
using pwtest::optionValue;
using pwtest::Setting;
using pwtest::StylePlugin;

// Describes one row as the host should see it. The offset is relative so that the same list holds
// wherever a plugin places the block.
struct Declared {
    uint32_t offset;  // from the block's first parameter
    const char* name;
    uint32_t type;
    float initial;
    const char* group;
    int32_t displayKind;
    std::vector<const char*> labels;  // option parameters only
};

// The list leaves out offset 1, the palette row, because its name depends on the caller and it has
// a test of its own. Offsets 4 to 35 are the colour slots and are added by the loop at the end.
std::vector<Declared> expectedRows() {
    std::vector<Declared> rows = {
        {0,
         "Style",
         ffgl::kParamOption,
         1,
         "Style",
         0,
         {"Solid", "Combo Split", "Gradient", "Radial", "Angular", "60-30-10", "7 Color"}},
        {2,
         "Colors",
         ffgl::kParamOption,
         0,
         "Style",
         0,
         {"Rainbow 7", "LED 7 RGBYCMW", "Neon 7", "Pastel 7", "Warm 7", "Cool 7", "Fire 7", "Ice 7", "Tet 7",
          "Club 7"}},
        {3, "Color Count", ffgl::kParamOption, 0, "Style", 0, {"Auto", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {36,
         "Mode",
         ffgl::kParamOption,
         0,
         "Style",
         0,
         {"Run", "Wave", "Jump", "Fade", "Strobe", "Chase", "Rings", "Spin", "Breath", "Segments", "Twinkle", "Fill"}},
        {37, "Layout", ffgl::kParamOption, 0, "Style", 0, {"Full", "Strip H", "Strip V", "Border", "Circle"}},
        {38, "Speed", ffgl::kParamStandard, 0.5f, "Motion", pw::kDisplaySpeed, {}},
        {39,
         "Direction",
         ffgl::kParamOption,
         0,
         "Motion",
         0,
         {"Angle", "Left to Right", "Right to Left", "Top to Bottom", "Bottom to Top"}},
        {40,
         "BPM Sync",
         ffgl::kParamOption,
         0,
         "Motion",
         0,
         {"Off", "4 Bars", "2 Bars", "1 Bar", "1/2 Bar", "1 Beat", "1/2 Beat", "1/4 Beat"}},
        {41, "Spin", ffgl::kParamStandard, 0.5f, "Motion", pw::kDisplayCustom, {}},
        {42, "Reverse", ffgl::kParamBoolean, 0, "Motion", 0, {}},
        {43, "Restart", ffgl::kParamEvent, 0, "Motion", 0, {}},
        {44, "Scale", ffgl::kParamStandard, 0.5f, "Shape", pw::kDisplayScale, {}},
        {45, "Angle", ffgl::kParamStandard, 0.0f, "Shape", pw::kDisplayDegrees, {}},
        {46, "Softness", ffgl::kParamStandard, 0.5f, "Shape", pw::kDisplayPercent, {}},
        {47, "Count", ffgl::kParamStandard, 0.5f, "Shape", pw::kDisplayCustom, {}},
        {48, "Bands", ffgl::kParamStandard, 0.5f, "Shape", pw::kDisplayCustom, {}},
        {49, "Blend", ffgl::kParamStandard, 0.0f, "Shape", pw::kDisplayPercent, {}},
        {50, "Gap", ffgl::kParamStandard, 0.0f, "Shape", pw::kDisplayPercent, {}},
        {51, "Tail", ffgl::kParamStandard, 0.5f, "Shape", pw::kDisplayPercent, {}},
        {52, "LED Pixels", ffgl::kParamStandard, 0.0f, "Shape", pw::kDisplayCustom, {}},
        {53, "Strip Pos", ffgl::kParamStandard, 0.5f, "Shape", pw::kDisplayPercent, {}},
        {54, "Strip Size", ffgl::kParamStandard, 0.12f, "Shape", pw::kDisplayPercent, {}},
        {55, "Center X", ffgl::kParamStandard, 0.5f, "Shape", pw::kDisplaySigned, {}},
        {56, "Center Y", ffgl::kParamStandard, 0.5f, "Shape", pw::kDisplaySigned, {}},
    };
    // Color A to Color H: hue, saturation, brightness, alpha each.
    const float slotDefaults[8][3] = {{0.95f, 0.85f, 1.0f}, {0.55f, 0.85f, 1.0f}, {0.12f, 0.90f, 1.0f},
                                      {0.33f, 0.85f, 1.0f}, {0.75f, 0.80f, 1.0f}, {0.05f, 0.90f, 1.0f},
                                      {0.48f, 0.90f, 1.0f}, {0.86f, 0.75f, 1.0f}};
    // Declared keeps plain character pointers, so the strings must outlive this function. A static
    // vector that is complete before any pointer is taken guarantees that; a local one would leave
    // the names dangling after the return.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (char letter = 'A'; letter <= 'H'; ++letter)
            for (const char* suffix : {"", "_Sat", "_Bri", "_Alpha"})
                out.push_back(std::string("Color ") + letter + suffix);
        return out;
    }();
    for (uint32_t i = 0; i < 32; ++i) {
        // Four neighbouring parameters make a slot, and the part number selects both the default
        // and the type. This needs the hue, saturation, brightness and alpha types to have
        // consecutive values. For example i = 6 is part 2 of slot 1: offset 10, "Color B_Bri",
        // default 1.0.
        const uint32_t part = i % 4;
        const float initial = part == 3 ? 1.0f : slotDefaults[i / 4][part];
        rows.push_back({4 + i, names[i].c_str(), ffgl::kParamHue + part, initial, "Style", 0, {}});
    }
    return rows;
}

TEST(StyleBlock, DeclaresFiftySevenParametersInOrder) {
    StylePlugin p("Style Palette");
    // The block is the last thing the plugin declares, so its first index plus the block's size is
    // the total. Other tests use this when they walk from p.first to the end.
    ASSERT_EQ(p.numParams(), p.first + pw::kStyleParamCount);

    const std::vector<Declared> rows = expectedRows();
    // There are 24 rows written out and 32 slot parts, together 56. This check keeps a newly added
    // parameter from slipping past the comparison below.
    ASSERT_EQ(rows.size() + 1, static_cast<size_t>(pw::kStyleParamCount)) << "all but the palette row listed";
    for (const Declared& row : rows) {
        const uint32_t i = p.first + row.offset;
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(p.paramName(i), row.name);
        EXPECT_EQ(p.paramType(i), row.type);
        EXPECT_EQ(p.entry(i).kind, static_cast<int32_t>(row.type));
        EXPECT_FLOAT_EQ(p.paramDefault(i), row.initial);
        // A new plugin must report the declared default as its current value, so both are read.
        EXPECT_FLOAT_EQ(p.getFloat(i), row.initial);
        EXPECT_EQ(p.paramGroup(i), row.group);
        EXPECT_EQ(p.entry(i).displayKind, row.displayKind);
        EXPECT_EQ(p.separatorCount(i), 0u) << "only the palette row has group starts";
        // Only option rows have elements, so the others are done at this point.
        if (row.type != ffgl::kParamOption) continue;
        // The sizes must agree before the loop, which indexes the label list and the plugin's
        // elements with the same number.
        ASSERT_EQ(p.elementCount(i), row.labels.size());
        EXPECT_EQ(p.entry(i).optionCount, static_cast<int32_t>(row.labels.size()));
        for (uint32_t e = 0; e < row.labels.size(); ++e) {
            EXPECT_STREQ(p.elementName(i, e), row.labels[e]);
            // Starting at -1, which is no option value, makes it visible if the call reports
            // success without writing anything. The value of an option is its position in the
            // list: 0, 1, 2 and so on.
            float v = -1.0f;
            ASSERT_TRUE(p.elementValue(i, e, &v));
            EXPECT_EQ(v, static_cast<float>(e));
        }
    }
}

TEST(StyleBlock, PaletteRowCarriesTheCallersNameAndGroupStarts) {
    for (const char* name : {"Palette", "Style Palette"}) {
        StylePlugin p(name);
        const uint32_t i = p.first + 1;
        SCOPED_TRACE(name);
        EXPECT_STREQ(p.paramName(i), name);
        EXPECT_EQ(p.paramType(i), ffgl::kParamOption);
        EXPECT_EQ(p.paramGroup(i), "Style");
        EXPECT_FLOAT_EQ(p.paramDefault(i), 1.0f);
        // The 63 elements are the custom entry at 0 and the built-in palettes 1 to 62. Palette
        // numbers elsewhere in these tests are positions in this list.
        ASSERT_EQ(p.elementCount(i), 63u);
        EXPECT_STREQ(p.elementName(i, 0), "Custom (own colors)");
        EXPECT_STREQ(p.elementName(i, 1), "Combo Royal x Peach");
        EXPECT_STREQ(p.elementName(i, 62), "Mono White");
        // These are the elements at which a new group begins. The first is 1 and not 0, so the
        // custom entry stands on its own above the groups.
        const std::vector<uint32_t> starts = {1, 17, 26, 31, 37, 44, 49};
        ASSERT_EQ(p.separatorCount(i), starts.size());
        for (uint32_t s = 0; s < starts.size(); ++s) EXPECT_EQ(p.separatorElement(i, s), starts[s]);
    }
}

TEST(StyleBlock, IndicesNameTheirRows) {
    StylePlugin p;
    const pw::ColorSlotSet& slots = p.slots();
    // The enum and the declaration order have to agree, as the rest of the code finds a parameter
    // by its enum value. Comparing names catches a row inserted in one place but not in the other,
    // which would shift the indices after it.
    const std::vector<std::pair<uint32_t, const char*>> rows = {
        {p.at(StyleParam::Style), "Style"},
        {p.at(StyleParam::Palette), "Palette"},
        {p.at(StyleParam::Colors), "Colors"},
        {p.at(StyleParam::Mode), "Mode"},
        {p.at(StyleParam::Layout), "Layout"},
        {slots.countParam, "Color Count"},
        {slots.slots[0].hue, "Color A"},
        {slots.slots[7].hue, "Color H"},
        {p.at(StyleParam::Speed), "Speed"},
        {p.at(StyleParam::Direction), "Direction"},
        {p.at(StyleParam::BpmSync), "BPM Sync"},
        {p.at(StyleParam::Spin), "Spin"},
        {p.at(StyleParam::Reverse), "Reverse"},
        {p.at(StyleParam::Restart), "Restart"},
        {p.at(StyleParam::Scale), "Scale"},
        {p.at(StyleParam::Angle), "Angle"},
        {p.at(StyleParam::Softness), "Softness"},
        {p.at(StyleParam::Count), "Count"},
        {p.at(StyleParam::Bands), "Bands"},
        {p.at(StyleParam::Blend), "Blend"},
        {p.at(StyleParam::Gap), "Gap"},
        {p.at(StyleParam::Tail), "Tail"},
        {p.at(StyleParam::LedPixels), "LED Pixels"},
        {p.at(StyleParam::StripPos), "Strip Pos"},
        {p.at(StyleParam::StripSize), "Strip Size"},
        {p.at(StyleParam::CenterX), "Center X"},
        {p.at(StyleParam::CenterY), "Center Y"},
    };
    for (const auto& [index, name] : rows) {
        ASSERT_LT(index, p.numParams()) << name;
        EXPECT_STREQ(p.paramName(index), name);
    }
    // The enum has one entry for the whole group of slots, although the group takes 33 parameters:
    // the count and eight times four parts. Rows after it must therefore be offset by the group's
    // size.
    EXPECT_EQ(p.at(StyleParam::ColorSlots), slots.countParam) << "the slots row starts with its count";
}

// ---- value mappings ----

struct Mapping {
    float (*map)(float);
    float v;
    float expected;
};

TEST(StyleMappings, MapHostValuesToStyleUnits) {
    // The middle of the slider is neutral for speed and scale, with a factor of 1, and for spin,
    // with a rate of 0. Speed above the range is held at 20. Spin rises slowly from the centre:
    // 0.75 gives a quarter turn and not one turn, although the end is two turns. LED Pixels is off
    // below 0.005 and starts at 4.
    const Mapping cases[] = {
        {pw::speedCurve, 0.0f, 0.0f},      {pw::speedCurve, 0.002f, 0.0f},       {pw::speedCurve, 0.5f, 1.0f},
        {pw::speedCurve, 1.0f, 20.0f},     {pw::speedCurve, 3.0f, 20.0f},        {pw::scaleFactor, 0.0f, 0.25f},
        {pw::scaleFactor, 0.5f, 1.0f},     {pw::scaleFactor, 1.0f, 4.0f},        {pw::bandsFactor, 0.0f, 0.125f},
        {pw::bandsFactor, 1.0f, 8.0f},     {pw::gapAmount, 1.0f, 0.9f},          {pw::ledPixelCount, 0.004f, 0.0f},
        {pw::ledPixelCount, 0.005f, 4.0f}, {pw::ledPixelCount, 0.1f, 7.0f},      {pw::ledPixelCount, 1.0f, 400.0f},
        {pw::spinRate, 0.5f, 0.0f},        {pw::spinRate, 0.504f, 0.0f},         {pw::spinRate, 0.496f, 0.0f},
        {pw::spinRate, 0.75f, 0.25f},      {pw::spinRate, 1.0f, 2.0f},           {pw::spinRate, 0.0f, -2.0f},
        {pw::centerOffset, 0.0f, -0.5f},   {pw::angleRadians, 0.5f, 3.1415927f},
    };
    for (const Mapping& c : cases) EXPECT_FLOAT_EQ(c.map(c.v), c.expected) << "v = " << c.v;
    // Speed does not creep up from 0 after the stop zone but begins at a rate that can be seen
    // moving.
    EXPECT_GT(pw::speedCurve(0.0021f), 0.05f) << "just above the stop";
}

TEST(StyleMappings, CountClimbsOnlyInTheUpperHalf) {
    using pw::Style;
    struct Case {
        Style style;
        float v, expected;
    };
    // From 0.5 upwards the count runs from 1 to the style's maximum and is rounded. Combo Split at
    // 0.75 is halfway: 1 + 15 * 0.5 = 8.5, which becomes 9; Angular gives 1 + 11 * 0.5 = 6.5 and
    // so 7. Solid and 7 Color stay at 1 even at the top.
    const Case cases[] = {
        {Style::ComboSplit, 0.0f, 1},     {Style::ComboSplit, 0.5f, 1}, {Style::ComboSplit, 0.75f, 9},
        {Style::ComboSplit, 1.0f, 16},    {Style::Gradient, 0.75f, 5},  {Style::Gradient, 1.0f, 8},
        {Style::Radial, 1.0f, 8},         {Style::Angular, 0.75f, 7},   {Style::Angular, 1.0f, 12},
        {Style::SixtyThirtyTen, 1.0f, 8}, {Style::Solid, 1.0f, 1},      {Style::SevenColor, 1.0f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pw::countForStyle(c.style, c.v), c.expected) << pw::toInt(c.style) << " " << c.v;
}

// ---- value texts ----

TEST(StyleTexts, ANewBlockShowsItsDefaults) {
    StylePlugin p;
    // The palette text is the first 15 characters of "Combo Royal x Peach", so a display text may
    // be shorter than the element's name. Neutral positions read as "x1.00", "+0" or "Off",
    // depending on the row.
    const std::vector<std::pair<StyleParam, const char*>> texts = {
        {StyleParam::Style, "Combo Split"}, {StyleParam::Palette, "Combo Royal x P"},
        {StyleParam::Speed, "x1.00"},       {StyleParam::Spin, "Off"},
        {StyleParam::Scale, "x1.00"},       {StyleParam::Count, "1"},
        {StyleParam::Bands, "x1.00"},       {StyleParam::LedPixels, "Off"},
        {StyleParam::CenterX, "+0"},        {StyleParam::BpmSync, "Off"},
        {StyleParam::Reverse, "Off"},       {StyleParam::StripSize, "12%"},
    };
    for (const auto& [row, text] : texts) EXPECT_EQ(p.display(row), text) << p.paramName(p.at(row));
}

TEST(StyleTexts, CustomTextsFollowValueAndSettings) {
    using pw::BpmSync;
    using pw::Style;
    struct Case {
        StyleParam row;
        float v;
        Style style;
        BpmSync bpmSync;
        const char* text;
    };
    // The same slider value can need another text when a different row changes. Full Count reads
    // 16 or 12 depending on the style. Spin at 0.75 is a quarter turn, shown as 90 deg/s when free
    // and as +0.25 per length when synced. Small rates keep one decimal: 0.6 gives 0.016 turns,
    // which is 5.76 degrees and reads as 5.8.
    const Case cases[] = {
        {StyleParam::Count, 1.0f, Style::ComboSplit, BpmSync::Off, "16"},
        {StyleParam::Count, 1.0f, Style::Angular, BpmSync::Off, "12"},
        {StyleParam::Count, 1.0f, Style::Solid, BpmSync::Off, "1"},
        {StyleParam::Count, 1.0f, Style::SevenColor, BpmSync::Off, "1"},
        {StyleParam::Count, 0.3f, Style::ComboSplit, BpmSync::Off, "1"},
        {StyleParam::Spin, 1.0f, Style::ComboSplit, BpmSync::Off, "+720 deg/s"},
        {StyleParam::Spin, 0.0f, Style::ComboSplit, BpmSync::Off, "-720 deg/s"},
        {StyleParam::Spin, 0.504f, Style::ComboSplit, BpmSync::Off, "Off"},
        {StyleParam::Spin, 0.6f, Style::ComboSplit, BpmSync::Off, "+5.8 deg/s"},
        {StyleParam::Spin, 0.4f, Style::ComboSplit, BpmSync::Off, "-5.8 deg/s"},
        {StyleParam::Spin, 0.25f, Style::ComboSplit, BpmSync::Off, "-90 deg/s"},
        {StyleParam::Spin, 0.75f, Style::ComboSplit, BpmSync::OneBar, "+0.25/1 Bar"},
        {StyleParam::Spin, 0.25f, Style::ComboSplit, BpmSync::QuarterBeat, "-0.25/1/4 Beat"},
        {StyleParam::Spin, 0.504f, Style::ComboSplit, BpmSync::OneBar, "Off"},
        {StyleParam::LedPixels, 0.004f, Style::SevenColor, BpmSync::Off, "Off"},
        {StyleParam::LedPixels, 0.005f, Style::SevenColor, BpmSync::Off, "4 LED"},
        {StyleParam::LedPixels, 0.5f, Style::SevenColor, BpmSync::Off, "103 LED"},
        {StyleParam::LedPixels, 1.0f, Style::SevenColor, BpmSync::Off, "400 LED"},
        {StyleParam::Bands, 1.0f, Style::SevenColor, BpmSync::Off, "x8.00"},
        {StyleParam::Bands, 0.75f, Style::SevenColor, BpmSync::Off, "x2.83"},
    };
    for (const Case& c : cases) {
        StylePlugin p;
        // Style and sync are set before the row itself, because its text is worked out from them.
        // A new plugin per case keeps earlier settings from leaking in.
        p.set(StyleParam::Style, optionValue(c.style));
        p.set(StyleParam::BpmSync, optionValue(c.bpmSync));
        p.set(c.row, c.v);
        EXPECT_EQ(p.display(c.row), c.text) << p.paramName(p.at(c.row)) << " at " << c.v;
    }
}

TEST(StyleTexts, OtherRowsHaveNoCustomText) {
    StylePlugin p;
    for (uint32_t index :
         {p.at(StyleParam::Speed), p.at(StyleParam::Scale), p.at(StyleParam::Style), p.first - 1, p.numParams()})
        EXPECT_FALSE(pw::styleParamDisplay(p, p.block, index, 0.5f).has_value()) << index;
}

// ---- relevance and visibility ----

TEST(StyleRelevance, BitsPerStyleModeAndLayout) {
    using pw::Layout;
    using pw::Mode;
    using pw::Style;
    struct Case {
        Style style;
        Mode mode;
        Layout layout;
        int32_t bits;
    };
    // The result is a sum of bits, one for each group of rows. Compared with the rows listed in
    // RowsShownForEachSetting, 1 is Scale, 4 is Count, 8 is the centre and 32 is Direction, while
    // 2 and 16 are Angle and Spin. Radial's 13 is therefore Scale, Count and centre, and Angular's
    // 30 is Angle, Count, centre and Spin.
    const Case cases[] = {
        {Style::Solid, Mode::Run, Layout::Full, 0},         {Style::ComboSplit, Mode::Run, Layout::Full, 63},
        {Style::Gradient, Mode::Run, Layout::Full, 63},     {Style::Radial, Mode::Run, Layout::Full, 13},
        {Style::Angular, Mode::Run, Layout::Full, 30},      {Style::SixtyThirtyTen, Mode::Run, Layout::Full, 63},
        {Style::SevenColor, Mode::Run, Layout::Full, 58},   {Style::SevenColor, Mode::Rings, Layout::Full, 58},
        {Style::SevenColor, Mode::Run, Layout::StripH, 0},  {Style::SevenColor, Mode::Rings, Layout::StripH, 8},
        {Style::SevenColor, Mode::Spin, Layout::StripV, 8}, {Style::SevenColor, Mode::Fade, Layout::Border, 0},
        {Style::SevenColor, Mode::Run, Layout::Circle, 8},  {Style::SevenColor, Mode::Fill, Layout::Border, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pw::styleRelevance(c.style, c.mode, c.layout), c.bits)
            << pw::toInt(c.style) << "/" << pw::toInt(c.mode) << "/" << pw::toInt(c.layout);
}

TEST(StyleRelevance, EveryStyleModeAndLayout) {
    using pw::Layout;
    using pw::Mode;
    using pw::Style;
    // Every style but 7 Color shows the same rows whatever the mode and layout.
    const std::pair<Style, int32_t> styles[] = {
        {Style::Solid, 0},   {Style::ComboSplit, 63}, {Style::Gradient, 63},
        {Style::Radial, 13}, {Style::Angular, 30},    {Style::SixtyThirtyTen, 63},
    };
    // Looping over the enum counts means that a new mode or layout is tested without a change
    // here. It then has to follow the rule below or the test must be extended.
    for (int32_t m = 0; m < pw::enumCount<Mode>(); ++m) {
        for (int32_t l = 0; l < pw::enumCount<Layout>(); ++l) {
            const auto mode = static_cast<Mode>(m);
            const auto layout = static_cast<Layout>(l);
            for (const auto& [style, bits] : styles)
                EXPECT_EQ(pw::styleRelevance(style, mode, layout), bits) << pw::toInt(style) << "/" << m << "/" << l;
            // 7 Color Full: Angle, Center, Spin, Direction. Elsewhere only a pattern around a
            // centre (Rings, Spin, the Circle layout) shows the centre.
            const bool centred = mode == Mode::Rings || mode == Mode::Spin || layout == Layout::Circle;
            // Full is tested first because it wins over the pattern: Rings in Full gives 58, not
            // 8. Outside Full the value 8 keeps the two centre rows and 0 hides the whole group.
            const int32_t seven = layout == Layout::Full ? 58 : centred ? 8 : 0;
            EXPECT_EQ(pw::styleRelevance(Style::SevenColor, mode, layout), seven) << "7 Color/" << m << "/" << l;
        }
    }
}

// ---- enumerator traits ----

TEST(ModeTraits, WholeStripModesAreJumpFadeStrobeAndBreath) {
    using pw::Mode;
    const std::set<Mode> whole = {Mode::Jump, Mode::Fade, Mode::Strobe, Mode::Breath};
    for (int32_t m = 0; m < pw::enumCount<Mode>(); ++m) {
        const auto mode = static_cast<Mode>(m);
        // The comparison works both ways. A listed mode must have the flag and an unlisted one
        // must not, so adding a mode with the flag set fails until it is listed.
        EXPECT_EQ(pw::traits(mode).wholeStrip, whole.count(mode) == 1) << pw::enumLabels<Mode>()[m];
    }
}

TEST(EnumTraits, AValueOutsideTheListReadsAsTheLastEnumerator) {
    using pw::Mode;
    // There are 12 modes, so 12 is the first index past the end. Comparing addresses shows that
    // the result is the very entry of Fill and not a copy with similar content. It also means that
    // a lookup with a bad index still gives a usable entry.
    for (int32_t outside : {-1, 12, 99})
        EXPECT_EQ(&pw::traits(static_cast<Mode>(outside)), &pw::traits(Mode::Fill)) << outside;
    // The same enumerator gives the same entry whichever way it is written, and different
    // enumerators give different ones.
    EXPECT_EQ(&pw::traits(pw::Style::Solid), &pw::traits(static_cast<pw::Style>(0)));
    EXPECT_NE(&pw::traits(pw::Style::Solid), &pw::traits(pw::Style::SevenColor));
}

TEST(StyleVisibility, OnlySettingsThatChangeVisibilityCount) {
    StylePlugin p;
    // These are the rows whose value decides which others are shown, so a change to one of them
    // calls for a new visibility pass. A row missing here would leave the list stale until
    // something else triggers the pass.
    for (StyleParam row : {StyleParam::Style, StyleParam::Palette, StyleParam::Colors, StyleParam::Mode,
                           StyleParam::Layout, StyleParam::ColorSlots, StyleParam::Direction})
        EXPECT_TRUE(pw::isStyleVisibilityParam(p.block, p.at(row))) << p.at(row);
    for (uint32_t index :
         {p.at(StyleParam::Speed), p.at(StyleParam::BpmSync), p.at(StyleParam::Spin), p.at(StyleParam::Reverse),
          p.at(StyleParam::Count), p.slots().slots[0].hue, p.at(StyleParam::CenterY), p.first - 1})
        EXPECT_FALSE(pw::isStyleVisibilityParam(p.block, index)) << index;
}

// The names of the block's rows and slot hues that are hidden.
std::set<std::string> hidden(const StylePlugin& p) {
    std::set<std::string> out;
    for (uint32_t i = p.first; i < p.numParams(); ++i) {
        const std::string name = p.paramName(i);
        // Saturation, brightness and alpha rows are the ones with an underscore in their names.
        // They are skipped, so the hue row stands for its whole slot in the sets below.
        if (name.find('_') == std::string::npos && !p.paramVisible(i)) out.insert(name);
    }
    return out;
}

TEST(StyleVisibility, RowsShownForEachSetting) {
    // These rows belong to 7 Color alone, so they are hidden for the other styles. The sets that
    // follow are built from this one by adding what a style or palette hides as well.
    const std::set<std::string> sevenColorRows = {"Colors", "Mode", "Layout",     "Bands",     "Blend",
                                                  "Gap",    "Tail", "LED Pixels", "Strip Pos", "Strip Size"};
    // The base is taken by value, so adding names changes a copy and the shared sets can be used
    // for several cases.
    const auto with = [](std::set<std::string> base, std::initializer_list<const char*> more) {
        base.insert(more.begin(), more.end());
        return base;
    };
    // The default palette has two colours, which leaves only Color A and Color B in view.
    const std::set<std::string> comboHidden =
        with(sevenColorRows, {"Color C", "Color D", "Color E", "Color F", "Color G", "Color H"});
    // The 7 Color sets hold seven colours, so slots A to G are shown and H is hidden. The palette
    // row gives way to the row of sets.
    const std::set<std::string> sevenFull = {"Palette", "Softness", "Scale", "Count", "Color H"};
    const std::set<std::string> sevenNone = with(sevenFull, {"Angle", "Center X", "Center Y", "Spin", "Direction"});

    using pw::Direction;
    using pw::Layout;
    using pw::Mode;
    using pw::Style;
    struct Case {
        const char* what;
        std::vector<Setting> settings;
        std::set<std::string> hidden;
    };
    // Settings are applied in the order listed. The case with a preset under Angular sets the
    // direction first, while that row still has an effect, and then expects Angle to be visible
    // all the same: a style without presets must ignore one left over from another style.
    const std::vector<Case> cases = {
        {"new block", {}, comboHidden},
        {"Radial",
         {{StyleParam::Style, optionValue(Style::Radial)}},
         with(comboHidden, {"Angle", "Spin", "Direction"})},
        {"Angular", {{StyleParam::Style, optionValue(Style::Angular)}}, with(comboHidden, {"Scale", "Direction"})},
        {"Angular ignores a preset",
         {{StyleParam::Direction, optionValue(Direction::RightToLeft)},
          {StyleParam::Style, optionValue(Style::Angular)}},
         with(comboHidden, {"Scale", "Direction"})},
        {"Solid",
         {{StyleParam::Style, optionValue(Style::Solid)}},
         with(comboHidden, {"Scale", "Angle", "Count", "Center X", "Center Y", "Spin", "Direction"})},
        {"preset hides Angle",
         {{StyleParam::Direction, optionValue(Direction::LeftToRight)}},
         with(comboHidden, {"Angle"})},
        {"7 Color Full", {{StyleParam::Style, optionValue(Style::SevenColor)}}, sevenFull},
        {"7 Color Strip H Run",
         {{StyleParam::Style, optionValue(Style::SevenColor)}, {StyleParam::Layout, optionValue(Layout::StripH)}},
         sevenNone},
        {"7 Color Strip H Rings",
         {{StyleParam::Style, optionValue(Style::SevenColor)},
          {StyleParam::Layout, optionValue(Layout::StripH)},
          {StyleParam::Mode, optionValue(Mode::Rings)}},
         with(sevenFull, {"Angle", "Spin", "Direction"})},
        {"7 Color Circle",
         {{StyleParam::Style, optionValue(Style::SevenColor)}, {StyleParam::Layout, optionValue(Layout::Circle)}},
         with(sevenFull, {"Angle", "Spin", "Direction"})},
        {"7 Color Full with a preset",
         {{StyleParam::Style, optionValue(Style::SevenColor)},
          {StyleParam::Direction, optionValue(Direction::TopToBottom)}},
         with(sevenFull, {"Angle"})},
        {"custom palette at Auto",
         {{StyleParam::Palette, 0}},
         with(sevenColorRows, {"Color D", "Color E", "Color F", "Color G", "Color H"})},
        {"Space Dwarf", {{StyleParam::Palette, 31}}, with(sevenColorRows, {"Color F", "Color G", "Color H"})},
        {"Mono White", {{StyleParam::Palette, 62}}, comboHidden},
    };
    for (const Case& c : cases) {
        StylePlugin p;
        p.apply(c.settings);
        // Whole sets are compared, so a row that is wrongly shown fails just like one that is
        // wrongly hidden.
        EXPECT_EQ(hidden(p), c.hidden) << c.what;
    }
}

TEST(StyleVisibility, ColorCountChoosesTheSlotsShown) {
    StylePlugin p;
    p.set(StyleParam::Palette, 31);  // five colours
    // An explicit count overrides the palette's own five colours, both downwards to 2 and upwards
    // to 8. Option 0, Auto, is the one that follows the palette.
    p.set(StyleParam::ColorSlots, 2);
    for (int32_t slot = 0; slot < 8; ++slot) EXPECT_EQ(p.visible(p.slots().slots[slot].hue), slot < 2) << slot;
    p.set(StyleParam::ColorSlots, 8);
    for (int32_t slot = 0; slot < 8; ++slot) EXPECT_TRUE(p.visible(p.slots().slots[slot].hue)) << slot;
}

TEST(StyleVisibility, HiddenBlockHidesEveryRowAndSlot) {
    StylePlugin p;
    // The first flag says whether the block is shown at all and the second whether the host is to
    // be told. A caller can thus hide the block as a whole whatever the style in it asks for.
    pw::updateStyleVisibility(p, p.block, false, false);
    for (uint32_t i = p.first; i < p.numParams(); ++i) {
        const std::string name = p.paramName(i);
        // The component rows are left out of this check for the same reason as in hidden():
        // visibility is judged by the hue row.
        if (name.find('_') == std::string::npos) {
            EXPECT_FALSE(p.paramVisible(i)) << name;
        }
    }
    EXPECT_TRUE(p.paramVisible(p.first - 1)) << "rows outside the block are left alone";
    EXPECT_TRUE(p.drainEvents().empty()) << "no notification asked for";
}

TEST(StyleVisibility, HostIsToldOnlyOfWhatChanged) {
    StylePlugin p;
    // The first visibility pass happens while the plugin is being built. The host reads the state
    // afterwards anyway, so nothing may be waiting in the queue.
    EXPECT_TRUE(p.drainEvents().empty()) << "construction notifies nothing";

    p.set(StyleParam::Style, optionValue(pw::Style::Radial));
    // Draining empties the queue, so this map holds just what the last change caused. Scale, Count
    // and the centre are missing from it because Radial shows them as Combo Split does. An event
    // for an unchanged row would make the host redraw it for nothing.
    EXPECT_EQ(p.drainEvents(), (std::map<uint32_t, uint64_t>{{p.at(StyleParam::Direction), ffgl::kEventVisibility},
                                                             {p.at(StyleParam::Spin), ffgl::kEventVisibility},
                                                             {p.at(StyleParam::Angle), ffgl::kEventVisibility}}));

    p.set(StyleParam::Palette, 2);  // another two-colour palette: nothing to show or hide
    EXPECT_TRUE(p.drainEvents().empty());

    p.set(StyleParam::Style, optionValue(pw::Style::ComboSplit));
    // Going back to Combo Split brings three rows into view again. Their events are thrown away
    // here so that the next comparison sees only the effect of the preset.
    p.drainEvents();
    p.set(StyleParam::Direction, optionValue(pw::Direction::BottomToTop));
    EXPECT_EQ(p.drainEvents(), (std::map<uint32_t, uint64_t>{{p.at(StyleParam::Angle), ffgl::kEventVisibility}}));

    // A slot that comes into view is announced with its values too.
    p.set(StyleParam::Palette, 33);  // three colours
    std::map<uint32_t, uint64_t> expected;
    const pw::ColorParam c = p.slots().slots[2];
    // The hue carries both flags because it becomes visible and takes on the third palette colour.
    // The other three parts report a new value only, without a visibility event of their own.
    expected[c.hue] = ffgl::kEventVisibility | ffgl::kEventValue;
    for (uint32_t part : {c.saturation(), c.brightness(), c.alpha()}) expected[part] = ffgl::kEventValue;
    EXPECT_EQ(p.drainEvents(), expected);
}

TEST(StyleSync, MirrorsThePaletteOnce) {
    StylePlugin p;
    // The return value tells whether anything was changed. A new block still has its declared slot
    // defaults, so the first call has to write the palette's colours into the slots.
    EXPECT_TRUE(pw::syncStyleColors(p, p.block)) << "defaults differ from the palette";
    const pw::Rgb a = pw::slotColor(p, p.block.slots(), 0);
    const pw::Rgb b = pw::slotColor(p, p.block.slots(), 1);
    const pw::Rgb c = pw::slotColor(p, p.block.slots(), 2);
    // The tolerance is wider than in the other colour tests because the colour is stored as hue,
    // saturation and brightness and converted back when read.
    EXPECT_NEAR(a.r, 84.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(a.g, 42.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(b.r, 251.0f / 255.0f, 1e-4f);
    // The palette has two colours, so the slots after them start over with the first one. Raising
    // Color Count then brings up colours that belong to the palette.
    EXPECT_NEAR(c.b, a.b, 1e-4f) << "slot C repeats colour 1";
    // A second call must find nothing to do. If rounding in the conversion counted as a
    // difference, the slots would be rewritten and reported as changed on each call.
    EXPECT_FALSE(pw::syncStyleColors(p, p.block)) << "already in step";

    p.set(StyleParam::Palette, 0);  // custom keeps the slots in use: the count is pinned to 2
    EXPECT_TRUE(pw::syncStyleColors(p, p.block));
    // At Auto the custom palette would draw three slots, while the palette before it used two.
    // Setting the count to 2 keeps the picture the same at the moment of switching, and this needs
    // the earlier sync so that the slots already hold those two colours.
    EXPECT_EQ(p.optionIndex(p.at(StyleParam::ColorSlots)), 2);
}

}  // namespace
