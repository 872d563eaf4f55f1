// The style block as a host sees it: its 57 parameters, value texts, the
// value mappings behind them and which rows are shown for which settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/plugin.h"
#include "style_plugin.h"
#include "styles/style_params.h"

namespace {

using pwtest::StyleIndices;
using pwtest::StylePlugin;
using Row = int32_t StyleIndices::*;

// One row of the block as a host should see it. It is written out by hand and not read from the
// block's own tables, so a change of order, name or default there shows up as a failure.
struct Declared {
    uint32_t offset;  // from the block's first parameter
    const char* name;
    uint32_t type;
    float initial;
    const char* group;
    int32_t displayKind;
    // The position of a label is its option value, so the order matters as much as the text.
    std::vector<const char*> labels;  // option parameters only
};

// Leaves out offset 1, the palette row, as its name is chosen by the caller. The 24 rows written
// out and the 32 slot rows added by the loop make 56 of the 57.
std::vector<Declared> expectedRows() {
    std::vector<Declared> rows = {
        {0, "Style", ffgl::kParamOption, 1, "Style", 0,
         {"Solid", "Combo Split", "Gradient", "Radial", "Angular", "60-30-10", "7 Color"}},
        {2, "Colors", ffgl::kParamOption, 0, "Style", 0,
         {"Rainbow 7", "LED 7 RGBYCMW", "Neon 7", "Pastel 7", "Warm 7", "Cool 7", "Fire 7", "Ice 7", "Tet 7",
          "Club 7"}},
        {3, "Color Count", ffgl::kParamOption, 0, "Style", 0, {"Auto", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {36, "Mode", ffgl::kParamOption, 0, "Style", 0,
         {"Run", "Wave", "Jump", "Fade", "Strobe", "Chase", "Rings", "Spin", "Breath", "Segments", "Twinkle",
          "Fill"}},
        {37, "Layout", ffgl::kParamOption, 0, "Style", 0, {"Full", "Strip H", "Strip V", "Border", "Circle"}},
        {38, "Speed", ffgl::kParamStandard, 0.5f, "Motion", pw::kDisplaySpeed, {}},
        {39, "Direction", ffgl::kParamOption, 0, "Motion", 0,
         {"Angle", "Left to Right", "Right to Left", "Top to Bottom", "Bottom to Top"}},
        {40, "BPM Sync", ffgl::kParamOption, 0, "Motion", 0,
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
    // The rows keep bare pointers to these texts. Being static and never changed after it is
    // built, the list outlives each returned vector and its strings do not move.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        // The four parts of a slot lie next to each other, so the name at index 5 is Color B_Sat.
        for (char letter = 'A'; letter <= 'H'; ++letter)
            for (const char* suffix : {"", "_Sat", "_Bri", "_Alpha"})
                out.push_back(std::string("Color ") + letter + suffix);
        return out;
    }();
    for (uint32_t i = 0; i < 32; ++i) {
        // Example: i = 6 is slot 1, part 2, so Color B_Bri at offset 10 with a default of 1.0.
        // Alpha has no entry in slotDefaults and starts at 1.0.
        const uint32_t part = i % 4;
        const float initial = part == 3 ? 1.0f : slotDefaults[i / 4][part];
        // Relies on the types for hue, saturation, brightness and alpha being consecutive numbers
        // in that order.
        rows.push_back({4 + i, names[i].c_str(), ffgl::kParamHue + part, initial, "Style", 0, {}});
    }
    return rows;
}

TEST(StyleBlock, DeclaresFiftySevenParametersInOrder) {
    StylePlugin p("Style Palette");
    // The block is declared last in the test plugin, so its first index plus its size is the
    // number of all parameters.
    ASSERT_EQ(p.numParams(), p.first + pw::kStyleParamCount);

    const std::vector<Declared> rows = expectedRows();
    // Guards the table itself: a parameter added to the block without a row here fails at once and
    // does not go unchecked.
    ASSERT_EQ(rows.size() + 1, static_cast<size_t>(pw::kStyleParamCount)) << "all but the palette row listed";
    for (const Declared& row : rows) {
        const uint32_t i = p.first + row.offset;
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(p.paramName(i), row.name);
        EXPECT_EQ(p.paramType(i), row.type);
        EXPECT_EQ(p.entry(i).kind, static_cast<int32_t>(row.type));
        EXPECT_FLOAT_EQ(p.paramDefault(i), row.initial);
        EXPECT_FLOAT_EQ(p.getFloat(i), row.initial);
        EXPECT_EQ(p.paramGroup(i), row.group);
        EXPECT_EQ(p.entry(i).displayKind, row.displayKind);
        EXPECT_EQ(p.separatorCount(i), 0u) << "only the palette row has group starts";
        // The remaining checks need option elements, which the other types do not have.
        if (row.type != ffgl::kParamOption) continue;
        // Fatal, because the loop below asks for each label by its position and must not run past
        // the end.
        ASSERT_EQ(p.elementCount(i), row.labels.size());
        EXPECT_EQ(p.entry(i).optionCount, static_cast<int32_t>(row.labels.size()));
        for (uint32_t e = 0; e < row.labels.size(); ++e) {
            EXPECT_STREQ(p.elementName(i, e), row.labels[e]);
            // Starts at a value no element has, so a call that reports success without writing
            // anything is caught.
            float v = -1.0f;
            ASSERT_TRUE(p.elementValue(i, e, &v));
            EXPECT_EQ(v, static_cast<float>(e));
        }
    }
}

TEST(StyleBlock, PaletteRowCarriesTheCallersNameAndGroupStarts) {
    for (const char* name : {"Palette", "Style Palette"}) {
        StylePlugin p(name);
        // The palette row is the second of the block, right after Style.
        const uint32_t i = p.first + 1;
        SCOPED_TRACE(name);
        EXPECT_STREQ(p.paramName(i), name);
        EXPECT_EQ(p.paramType(i), ffgl::kParamOption);
        EXPECT_EQ(p.paramGroup(i), "Style");
        EXPECT_FLOAT_EQ(p.paramDefault(i), 1.0f);
        // Element 0 is the custom palette, and the other 62 are built in. The default of 1 is
        // therefore the first built-in palette.
        ASSERT_EQ(p.elementCount(i), 63u);
        EXPECT_STREQ(p.elementName(i, 0), "Custom (own colors)");
        EXPECT_STREQ(p.elementName(i, 1), "Combo Royal x Peach");
        EXPECT_STREQ(p.elementName(i, 62), "Mono White");
        // Each number is the element that opens a group. The first group covers 1 to 16, the
        // second begins at 17, and Custom stands alone before them.
        const std::vector<uint32_t> starts = {1, 17, 26, 31, 37, 44, 49};
        ASSERT_EQ(p.separatorCount(i), starts.size());
        for (uint32_t s = 0; s < starts.size(); ++s) EXPECT_EQ(p.separatorElement(i, s), starts[s]);
    }
}

TEST(StyleBlock, IndicesNameTheirRows) {
    StylePlugin p;
    const StyleIndices& s = p.style;
    // Pairs each stored index with the name it must lead to. Two indices swapped by mistake would
    // otherwise only show as wrong pictures.
    const std::vector<std::pair<int32_t, const char*>> rows = {
        {s.style, "Style"},         {s.palette, "Palette"},      {s.colors, "Colors"},
        {s.mode, "Mode"},           {s.layout, "Layout"},        {s.slots.countParam, "Color Count"},
        {s.slots.hueParam[0], "Color A"}, {s.slots.hueParam[7], "Color H"}, {s.speed, "Speed"},
        {s.direction, "Direction"}, {s.bpmSync, "BPM Sync"},     {s.spin, "Spin"},
        {s.reverse, "Reverse"},     {s.restart, "Restart"},      {s.scale, "Scale"},
        {s.angle, "Angle"},         {s.softness, "Softness"},    {s.count, "Count"},
        {s.bands, "Bands"},         {s.blend, "Blend"},          {s.gap, "Gap"},
        {s.tail, "Tail"},           {s.ledPixels, "LED Pixels"}, {s.stripPos, "Strip Pos"},
        {s.stripSize, "Strip Size"}, {s.centerX, "Center X"},    {s.centerY, "Center Y"},
    };
    for (const auto& [index, name] : rows) {
        // Checked before the cast, since a negative index would turn into a huge unsigned one.
        ASSERT_GE(index, 0) << name;
        EXPECT_STREQ(p.paramName(static_cast<uint32_t>(index)), name);
    }
}

// ---- value mappings ----

struct Mapping {
    // A plain function pointer, so mappings with the same signature share one table. Those that
    // need more than the value, such as the count per style, are tested on their own.
    float (*map)(float);
    float v;
    float expected;
};

TEST(StyleMappings, MapHostValuesToStyleUnits) {
    // Covers both ends, the neutral middle and the dead zones. Speed 3.0 lies outside the host
    // range and must be held at x20. LED Pixels at 0.1 gives 7 where a straight line from 4 to 400
    // would give 43, which pins down the curve.
    const Mapping cases[] = {
        {pw::speedCurve, 0.0f, 0.0f},      {pw::speedCurve, 0.002f, 0.0f},    {pw::speedCurve, 0.5f, 1.0f},
        {pw::speedCurve, 1.0f, 20.0f},     {pw::speedCurve, 3.0f, 20.0f},     {pw::scaleFactor, 0.0f, 0.25f},
        {pw::scaleFactor, 0.5f, 1.0f},     {pw::scaleFactor, 1.0f, 4.0f},     {pw::bandsFactor, 0.0f, 0.125f},
        {pw::bandsFactor, 1.0f, 8.0f},     {pw::gapAmount, 1.0f, 0.9f},       {pw::ledPixelCount, 0.004f, 0.0f},
        {pw::ledPixelCount, 0.005f, 4.0f}, {pw::ledPixelCount, 0.1f, 7.0f},   {pw::ledPixelCount, 1.0f, 400.0f},
        {pw::spinRate, 0.5f, 0.0f},        {pw::spinRate, 0.504f, 0.0f},      {pw::spinRate, 0.496f, 0.0f},
        {pw::spinRate, 0.75f, 0.25f},      {pw::spinRate, 1.0f, 2.0f},        {pw::spinRate, 0.0f, -2.0f},
        {pw::centerOffset, 0.0f, -0.5f},   {pw::angleRadians, 0.5f, 3.1415927f},
    };
    for (const Mapping& c : cases) EXPECT_FLOAT_EQ(c.map(c.v), c.expected) << "v = " << c.v;
    // The curve does not fade in from 0. It leaves the stop at about 1 / 20, and at 0.0021 it is
    // 20 to the power of -0.9958, or 0.0506.
    EXPECT_GT(pw::speedCurve(0.0021f), 0.05f) << "just above the stop";
}

TEST(StyleMappings, CountClimbsOnlyInTheUpperHalf) {
    struct Case {
        int32_t style;
        // Up to 0.5 the count is 1, then it climbs evenly to the style's maximum, and halves round
        // up. Combo Split at 0.75 gives 1 + 0.5 * 15 = 8.5, so 9, and Angular gives 1 + 0.5 * 11 =
        // 6.5, so 7.
        float v, expected;
    };
    const Case cases[] = {
        {pw::toInt(pw::Style::ComboSplit), 0.0f, 1},  {pw::toInt(pw::Style::ComboSplit), 0.5f, 1}, {pw::toInt(pw::Style::ComboSplit), 0.75f, 9},
        {pw::toInt(pw::Style::ComboSplit), 1.0f, 16}, {pw::toInt(pw::Style::Gradient), 0.75f, 5},  {pw::toInt(pw::Style::Gradient), 1.0f, 8},
        {pw::toInt(pw::Style::Radial), 1.0f, 8},      {pw::toInt(pw::Style::Angular), 0.75f, 7},   {pw::toInt(pw::Style::Angular), 1.0f, 12},
        {pw::toInt(pw::Style::SixtyThirtyTen), 1.0f, 8},      {pw::toInt(pw::Style::Solid), 1.0f, 1},      {pw::toInt(pw::Style::SevenColor), 1.0f, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(pw::countForStyle(static_cast<pw::Style>(c.style), c.v), c.expected) << c.style << " " << c.v;
}

// ---- value texts ----

TEST(StyleTexts, ANewBlockShowsItsDefaults) {
    StylePlugin p;
    const StyleIndices& s = p.style;
    // The palette text is only the first 15 characters of the label Combo Royal x Peach, so the
    // display text is shorter than the element name.
    const std::vector<std::pair<int32_t, const char*>> texts = {
        {s.style, "Combo Split"}, {s.palette, "Combo Royal x P"}, {s.speed, "x1.00"}, {s.spin, "Off"},
        {s.scale, "x1.00"},       {s.count, "1"},                 {s.bands, "x1.00"}, {s.ledPixels, "Off"},
        {s.centerX, "+0"},        {s.bpmSync, "Off"},             {s.reverse, "Off"}, {s.stripSize, "12%"},
    };
    for (const auto& [row, text] : texts) EXPECT_EQ(p.display(row), text) << p.paramName(static_cast<uint32_t>(row));
}

TEST(StyleTexts, CustomTextsFollowValueAndSettings) {
    struct Case {
        Row row;
        float v;
        // Two settings that change the text of other rows: the style sets the highest count, and
        // the sync decides whether the spin is shown in degrees per second or in turns per sync
        // length.
        int32_t style, bpmSync;
        const char* text;
    };
    const Case cases[] = {
        {&StyleIndices::count, 1.0f, pw::toInt(pw::Style::ComboSplit), 0, "16"},
        {&StyleIndices::count, 1.0f, pw::toInt(pw::Style::Angular), 0, "12"},
        {&StyleIndices::count, 1.0f, pw::toInt(pw::Style::Solid), 0, "1"},
        {&StyleIndices::count, 1.0f, pw::toInt(pw::Style::SevenColor), 0, "1"},
        {&StyleIndices::count, 0.3f, pw::toInt(pw::Style::ComboSplit), 0, "1"},
        {&StyleIndices::spin, 1.0f, 1, 0, "+720 deg/s"},
        {&StyleIndices::spin, 0.0f, 1, 0, "-720 deg/s"},
        {&StyleIndices::spin, 0.504f, 1, 0, "Off"},
        {&StyleIndices::spin, 0.6f, 1, 0, "+5.8 deg/s"},
        {&StyleIndices::spin, 0.4f, 1, 0, "-5.8 deg/s"},
        {&StyleIndices::spin, 0.25f, 1, 0, "-90 deg/s"},
        {&StyleIndices::spin, 0.75f, 1, 3, "+0.25/1 Bar"},
        {&StyleIndices::spin, 0.25f, 1, 7, "-0.25/1/4 Beat"},
        {&StyleIndices::spin, 0.504f, 1, 3, "Off"},
        {&StyleIndices::ledPixels, 0.004f, 6, 0, "Off"},
        {&StyleIndices::ledPixels, 0.005f, 6, 0, "4 LED"},
        {&StyleIndices::ledPixels, 0.5f, 6, 0, "103 LED"},
        {&StyleIndices::ledPixels, 1.0f, 6, 0, "400 LED"},
        {&StyleIndices::bands, 1.0f, 6, 0, "x8.00"},
        {&StyleIndices::bands, 0.75f, 6, 0, "x2.83"},
    };
    for (const Case& c : cases) {
        StylePlugin p;
        // Style and sync are set before the row itself, so the text is formed under the settings
        // of the case. The spin rate is cubic: 0.6 is 0.2 of the way out, 2 * 0.008 = 0.016 turns,
        // and 0.016 * 360 = 5.76 shows as 5.8.
        p.set(p.style.style, static_cast<float>(c.style));
        p.set(p.style.bpmSync, static_cast<float>(c.bpmSync));
        p.set(p.style.*c.row, c.v);
        EXPECT_EQ(p.display(p.style.*c.row), c.text) << p.paramName(static_cast<uint32_t>(p.style.*c.row)) << " at "
                                                     << c.v;
    }
}

TEST(StyleTexts, OtherRowsHaveNoCustomText) {
    StylePlugin p;
    // Speed and Scale are formatted through their display kind, and Style through its labels, so
    // the block returns nothing for them. The last two are the indices just before and just after
    // the block, which must be refused as well.
    for (int32_t row : {p.style.speed, p.style.scale, p.style.style, static_cast<int32_t>(p.first) - 1,
                        static_cast<int32_t>(p.numParams())})
        EXPECT_FALSE(pw::styleParamDisplay(p, p.block, static_cast<uint32_t>(row), 0.5f).has_value()) << row;
}

// ---- relevance and visibility ----

TEST(StyleRelevance, BitsPerStyleModeAndLayout) {
    struct Case {
        // Six bits, so 63 means that all apply. Radial gives 8 + 4 + 1 = 13, and in
        // RowsShownForEachSetting it keeps Scale, Count and the two Center rows while Angle, Spin
        // and Direction are hidden.
        int32_t style, mode, layout, bits;
    };
    const Case cases[] = {
        {pw::toInt(pw::Style::Solid), 0, 0, 0},  {pw::toInt(pw::Style::ComboSplit), 0, 0, 63}, {pw::toInt(pw::Style::Gradient), 0, 0, 63},
        {pw::toInt(pw::Style::Radial), 0, 0, 13}, {pw::toInt(pw::Style::Angular), 0, 0, 30},   {pw::toInt(pw::Style::SixtyThirtyTen), 0, 0, 63},
        {pw::toInt(pw::Style::SevenColor), 0, 0, 58}, {pw::toInt(pw::Style::SevenColor), 6, 0, 58},    {pw::toInt(pw::Style::SevenColor), 0, 1, 0},
        {pw::toInt(pw::Style::SevenColor), 6, 1, 8},  {pw::toInt(pw::Style::SevenColor), 7, 2, 8},     {pw::toInt(pw::Style::SevenColor), 3, 3, 0},
        {pw::toInt(pw::Style::SevenColor), 0, 4, 8},  {pw::toInt(pw::Style::SevenColor), 11, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pw::styleRelevance(static_cast<pw::Style>(c.style), static_cast<pw::Mode>(c.mode), static_cast<pw::Layout>(c.layout)), c.bits) << c.style << "/" << c.mode << "/" << c.layout;
}

TEST(StyleVisibility, OnlySettingsThatChangeVisibilityCount) {
    StylePlugin p;
    const StyleIndices& s = p.style;
    // A change to one of these seven rows can show or hide others, so the rows have to be worked
    // out again. A row that gains such an effect belongs in this list.
    for (int32_t row : {s.style, s.palette, s.colors, s.mode, s.layout, s.slots.countParam, s.direction})
        EXPECT_TRUE(pw::isStyleVisibilityParam(p.block, static_cast<uint32_t>(row))) << row;
    // BPM Sync changes the text of Spin but hides nothing, so it is not one of them. The last
    // index lies before the block and must be refused.
    for (int32_t row : {s.speed, s.bpmSync, s.spin, s.reverse, s.count, s.slots.hueParam[0], s.centerY,
                        static_cast<int32_t>(p.first) - 1})
        EXPECT_FALSE(pw::isStyleVisibilityParam(p.block, static_cast<uint32_t>(row))) << row;
}

// The names of the block's rows and slot hues that are hidden.
std::set<std::string> hidden(const StylePlugin& p) {
    std::set<std::string> out;
    for (uint32_t i = p.first; i < p.numParams(); ++i) {
        const std::string name = p.paramName(i);
        // Names with an underscore are the saturation, brightness and alpha parts of a slot.
        // Visibility is switched on the hue row, so the parts are left out and a slot appears
        // once.
        if (name.find('_') == std::string::npos && !p.paramVisible(i)) out.insert(name);
    }
    return out;
}

TEST(StyleVisibility, RowsShownForEachSetting) {
    // These rows belong to 7 Color alone, so each of the other styles hides them all.
    const std::set<std::string> sevenColorRows = {"Colors", "Mode",       "Layout",    "Bands",     "Blend",
                                                  "Gap",    "Tail",       "LED Pixels", "Strip Pos", "Strip Size"};
    // Takes the base set by value, so each case extends its own copy and the shared sets stay as
    // they are.
    const auto with = [](std::set<std::string> base, std::initializer_list<const char*> more) {
        base.insert(more.begin(), more.end());
        return base;
    };
    // The default palette has two colours, so only Color A and Color B remain visible.
    const std::set<std::string> comboHidden = with(sevenColorRows, {"Color C", "Color D", "Color E", "Color F",
                                                                    "Color G", "Color H"});
    // 7 Color draws seven colours and so shows the slots A to G. It takes them from Colors, which
    // is why the Palette row goes away.
    const std::set<std::string> sevenFull = {"Palette", "Softness", "Scale", "Count", "Color H"};
    // On a strip, the Run mode has neither angle nor centre nor spin. Rings brings back the two
    // Center rows, as its case below shows.
    const std::set<std::string> sevenNone = with(sevenFull, {"Angle", "Center X", "Center Y", "Spin", "Direction"});

    struct Case {
        const char* what;
        std::vector<std::pair<Row, float>> settings;
        std::set<std::string> hidden;
    };
    // The expected sets are compared whole, so a row that is hidden by mistake fails just like one
    // that is shown by mistake.
    const std::vector<Case> cases = {
        {"new block", {}, comboHidden},
        {"Radial", {{&StyleIndices::style, 3}}, with(comboHidden, {"Angle", "Spin", "Direction"})},
        {"Angular", {{&StyleIndices::style, 4}}, with(comboHidden, {"Scale", "Direction"})},
        {"Angular ignores a preset", {{&StyleIndices::direction, 2}, {&StyleIndices::style, 4}},
         with(comboHidden, {"Scale", "Direction"})},
        {"Solid", {{&StyleIndices::style, 0}},
         with(comboHidden, {"Scale", "Angle", "Count", "Center X", "Center Y", "Spin", "Direction"})},
        {"preset hides Angle", {{&StyleIndices::direction, 1}}, with(comboHidden, {"Angle"})},
        {"7 Color Full", {{&StyleIndices::style, 6}}, sevenFull},
        {"7 Color Strip H Run", {{&StyleIndices::style, 6}, {&StyleIndices::layout, 1}}, sevenNone},
        {"7 Color Strip H Rings",
         {{&StyleIndices::style, 6}, {&StyleIndices::layout, 1}, {&StyleIndices::mode, 6}},
         with(sevenFull, {"Angle", "Spin", "Direction"})},
        {"7 Color Circle", {{&StyleIndices::style, 6}, {&StyleIndices::layout, 4}},
         with(sevenFull, {"Angle", "Spin", "Direction"})},
        {"7 Color Full with a preset", {{&StyleIndices::style, 6}, {&StyleIndices::direction, 3}},
         with(sevenFull, {"Angle"})},
        {"custom palette at Auto", {{&StyleIndices::palette, 0}},
         with(sevenColorRows, {"Color D", "Color E", "Color F", "Color G", "Color H"})},
        {"Space Dwarf", {{&StyleIndices::palette, 31}}, with(sevenColorRows, {"Color F", "Color G", "Color H"})},
        {"Mono White", {{&StyleIndices::palette, 62}}, comboHidden},
    };
    for (const Case& c : cases) {
        StylePlugin p;
        // Each change goes through the plugin as a host would send it, and the visibility checked
        // is the state after the last one.
        for (const auto& [row, v] : c.settings) p.set(p.style.*row, v);
        EXPECT_EQ(hidden(p), c.hidden) << c.what;
    }
}

TEST(StyleVisibility, ColorCountChoosesTheSlotsShown) {
    StylePlugin p;
    p.set(p.style.palette, 31);  // five colours
    // An explicit count wins over the five colours of the palette, downwards here and upwards with
    // 8 below.
    p.set(p.style.slots.countParam, 2);
    for (int32_t slot = 0; slot < 8; ++slot) EXPECT_EQ(p.visible(p.style.slots.hueParam[slot]), slot < 2) << slot;
    p.set(p.style.slots.countParam, 8);
    for (int32_t slot = 0; slot < 8; ++slot) EXPECT_TRUE(p.visible(p.style.slots.hueParam[slot])) << slot;
}

TEST(StyleVisibility, HiddenBlockHidesEveryRowAndSlot) {
    StylePlugin p;
    // The first flag hides the whole block, and the second one turns off telling the host. Both
    // are checked below, the second through the empty event list.
    pw::updateStyleVisibility(p, p.block, false, false);
    for (uint32_t i = p.first; i < p.numParams(); ++i) {
        const std::string name = p.paramName(i);
        // Only the hue row of a slot is switched, so its three other parts are not expected to be
        // hidden.
        if (name.find('_') == std::string::npos) {
            EXPECT_FALSE(p.paramVisible(i)) << name;
        }
    }
    EXPECT_TRUE(p.paramVisible(p.first - 1)) << "rows outside the block are left alone";
    EXPECT_TRUE(p.drainEvents().empty()) << "no notification asked for";
}

TEST(StyleVisibility, HostIsToldOnlyOfWhatChanged) {
    StylePlugin p;
    const StyleIndices& s = p.style;
    const auto key = [](int32_t row) { return static_cast<uint32_t>(row); };
    // The rows get their visibility while the plugin is built. A host reads that state when it
    // loads the parameters, so no event may be waiting here.
    EXPECT_TRUE(p.drainEvents().empty()) << "construction notifies nothing";

    p.set(s.style, pw::toInt(pw::Style::Radial));
    // The whole map is compared, so an event for a row that did not change would fail too. Reading
    // the events also clears them, which keeps each step of this test apart from the next.
    EXPECT_EQ(p.drainEvents(), (std::map<uint32_t, uint64_t>{{key(s.direction), ffgl::kEventVisibility},
                                                              {key(s.spin), ffgl::kEventVisibility},
                                                              {key(s.angle), ffgl::kEventVisibility}}));

    p.set(s.palette, 2);  // another two-colour palette: nothing to show or hide
    EXPECT_TRUE(p.drainEvents().empty());

    p.set(s.style, pw::toInt(pw::Style::ComboSplit));
    // Returning to Combo Split shows the three rows again. Those events are dropped, so that the
    // next check sees only the effect of the preset.
    p.drainEvents();
    p.set(s.direction, 4);
    EXPECT_EQ(p.drainEvents(), (std::map<uint32_t, uint64_t>{{key(s.angle), ffgl::kEventVisibility}}));

    // A slot that comes into view is announced with its values too.
    p.set(s.palette, 33);  // three colours
    std::map<uint32_t, uint64_t> expected;
    const uint32_t c = key(s.slots.hueParam[2]);
    // The hue row carries the visibility of the slot, so it gets both flags, while the three parts
    // after it get only the value flag. Slots A and B were in view before and are not announced,
    // although the palette has changed.
    expected[c] = ffgl::kEventVisibility | ffgl::kEventValue;
    for (uint32_t part = 1; part < 4; ++part) expected[c + part] = ffgl::kEventValue;
    EXPECT_EQ(p.drainEvents(), expected);
}

TEST(StyleSync, MirrorsThePaletteOnce) {
    StylePlugin p;
    // The return value tells whether anything had to be written. A new block still holds its own
    // slot defaults, so the first call writes.
    EXPECT_TRUE(pw::syncStyleColors(p, p.block)) << "defaults differ from the palette";
    const pw::Rgb a = pw::slotColor(p, p.block.slots(), 0);
    const pw::Rgb b = pw::slotColor(p, p.block.slots(), 1);
    const pw::Rgb c = pw::slotColor(p, p.block.slots(), 2);
    // The tolerance is wider than for the snapshot colours, as a slot stores hue, saturation and
    // brightness and the colour is converted there and back.
    EXPECT_NEAR(a.r, 84.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(a.g, 42.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(b.r, 251.0f / 255.0f, 1e-4f);
    // Slots after the end of a palette start again from its first colour. The snapshot differs:
    // its entries after the count repeat the last colour.
    EXPECT_NEAR(c.b, a.b, 1e-4f) << "slot C repeats colour 1";
    // Nothing is left to write the second time, so repeated calls do not keep reporting a change.
    EXPECT_FALSE(pw::syncStyleColors(p, p.block)) << "already in step";

    p.set(p.style.palette, 0);  // custom keeps the slots in use: the count is pinned to 2
    // Switching to custom reports a change even though no colour does, because the Color Count row
    // is written.
    EXPECT_TRUE(pw::syncStyleColors(p, p.block));
    // Two slots were in use. Left at Auto, a custom palette would draw three and the picture would
    // gain a colour through the switch alone.
    EXPECT_EQ(p.optionIndex(static_cast<uint32_t>(p.style.slots.countParam)), 2);
}

}  // namespace
