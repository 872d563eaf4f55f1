// The source's 61 host parameters through the headless host: registration,
// value texts and which rows each setting shows.
#include <gtest/gtest.h>

#include "tests/params/plugin_params.h"

namespace pwtest {
namespace {

class SourceParams : public PluginParamsTest {
protected:
    // Each test gets its own module load and a new instance, so changes made in one test do not
    // reach the next. The base set-up runs before the module is opened.
    void SetUp() override {
        PluginParamsTest::SetUp();
        open(sourceModulePath());
    }
};

// The source's own four rows follow the 57 of the style block, so their indices are 57 to 60. A
// row added to the block moves them.
TEST_F(SourceParams, RegistersTheStyleBlockThenColorOutAndLink) {
    std::vector<ParamRow> rows = styleBlockRows("Palette", kShown);
    const std::vector<ParamRow> own = {
        floatRow("Brightness", 0.5f, "Color Out", kShown),
        floatRow("Saturation", 0.5f, "Color Out", kShown),
        floatRow("Hue Shift", 0.0f, "Color Out", kShown),
        optionRow("Link", {"A", "B", "C", "D"}, 0, "Link (Effect Follow)", kShown),
    };
    rows.insert(rows.end(), own.begin(), own.end());
    // Checks the expected table itself, so a row lost from the shared block is reported here and
    // not as a fault of the module.
    ASSERT_EQ(rows.size(), 61u);
    expectRegistration(module, *instance, rows);
}

// Nothing is set before reading, so these texts belong to the registered defaults. Rows hidden by
// default, such as Colors and Mode, are read too. "Combo Royal x Peach" shows the cut: its first
// 15 characters end at the P.
TEST_F(SourceParams, ValueTextsAtTheDefaults) {
    // Every value text is cut to 15 characters, option labels included.
    const std::pair<const char*, const char*> cases[] = {
        {"Style", "Combo Split"},
        {"Palette", "Combo Royal x P"},
        {"Colors", "Rainbow 7"},
        {"Color Count", "Auto"},
        {"Color A", "0.950"},
        {"Color A_Alpha", "1.000"},
        {"Mode", "Run"},
        {"Layout", "Full"},
        {"Speed", "x1.00"},
        {"Direction", "Angle"},
        {"BPM Sync", "Off"},
        {"Spin", "Off"},
        {"Reverse", "Off"},
        {"Restart", "Off"},
        {"Scale", "x1.00"},
        {"Angle", "0 deg"},
        {"Softness", "50%"},
        {"Count", "1"},
        {"Bands", "x1.00"},
        {"Blend", "0%"},
        {"Gap", "0%"},
        {"Tail", "50%"},
        {"LED Pixels", "Off"},
        {"Strip Pos", "50%"},
        {"Strip Size", "12%"},
        {"Center X", "+0"},
        {"Center Y", "+0"},
        {"Brightness", "100%"},
        {"Saturation", "100%"},
        {"Hue Shift", "0 deg"},
        {"Link", "A"},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(display(name), text) << name;
}

// Count at 0.75 is halfway through its climb from 1 to 16, which is 8.5 and reads "9". Spin runs
// both ways from 0.5: 0.6 is a fifth of the way up, and 5.8 of 720 deg/s there shows how strongly
// the curve favours slow turns. LED Pixels switches on between 0.004 and 0.005, starting at 4.
// Style and BPM Sync keep their last setting for the cases after them, and Link takes its option
// by number, 3 being "D".
TEST_F(SourceParams, ValueTextsAtTheEdges) {
    expectTexts({
        // Count climbs only in the upper half, to each style's own top.
        {"Count", 0.5f, "1", "Style", "Combo Split"},
        {"Count", 0.75f, "9", "Style", "Combo Split"},
        {"Count", 1.0f, "16", "Style", "Combo Split"},
        {"Count", 1.0f, "8", "Style", "Gradient"},
        {"Count", 1.0f, "8", "Style", "Radial"},
        {"Count", 1.0f, "12", "Style", "Angular"},
        {"Count", 1.0f, "8", "Style", "60-30-10"},
        {"Count", 1.0f, "1", "Style", "Solid"},
        {"Count", 1.0f, "1", "Style", "7 Color"},
        // Spin: dead zone, one decimal below 10 deg/s, turns per sync length.
        {"Spin", 0.504f, "Off", "BPM Sync", "Off"},
        {"Spin", 0.496f, "Off", "BPM Sync", "Off"},
        {"Spin", 0.6f, "+5.8 deg/s", "BPM Sync", "Off"},
        {"Spin", 1.0f, "+720 deg/s", "BPM Sync", "Off"},
        {"Spin", 0.0f, "-720 deg/s", "BPM Sync", "Off"},
        {"Spin", 0.75f, "+0.25/1 Bar", "BPM Sync", "1 Bar"},
        {"Spin", 0.25f, "-0.25/1/4 Beat", "BPM Sync", "1/4 Beat"},
        {"Spin", 0.5f, "Off", "BPM Sync", "4 Bars"},
        {"LED Pixels", 0.004f, "Off"},
        {"LED Pixels", 0.005f, "4 LED"},
        {"LED Pixels", 0.5f, "103 LED"},
        {"LED Pixels", 1.0f, "400 LED"},
        {"Bands", 1.0f, "x8.00"},
        {"Speed", 0.0f, "x0.00"},
        {"Speed", 0.002f, "x0.00"},
        {"Speed", 1.0f, "x20.00"},
        {"Scale", 0.0f, "x0.25"},
        {"Center X", 0.0f, "-100"},
        {"Center Y", 1.0f, "+100"},
        {"Brightness", 0.0f, "0%"},
        {"Brightness", 1.0f, "200%"},
        {"Saturation", 0.25f, "50%"},
        {"Hue Shift", 1.0f, "360 deg"},
        {"Link", 3.0f, "D"},
    });
}

// Follows one instance through a chain of settings, so a row is listed only when it changes. The
// first two steps and the last one change values that no row's visibility depends on, and they
// must flip nothing.
TEST_F(SourceParams, EachSettingShowsTheRowsItsStyleUses) {
    // These ten rows appear together on entering 7 Color with the Full layout and disappear
    // together on leaving it, so both steps share the list.
    const std::vector<std::string> sevenColorRows = {"Colors", "Mode", "Layout",     "Bands",     "Blend",
                                                     "Gap",    "Tail", "LED Pixels", "Strip Pos", "Strip Size"};
    // Some rows depend on two settings. Angle stays hidden on the return to Combo Split because
    // Direction is still "Left to Right", and comes back only with "Angle". Under Strip H the
    // centre rows are hidden until Mode becomes Rings. Five-colour Space Dwarf adds slots C to E;
    // the custom palette with an automatic count then drops D and E, leaving three. A count of 8
    // or 1 overrides that, and slot A remains even at 1. Reordering the steps changes what each
    // one must list.
    expectVisibilitySteps(
        *instance,
        {
            {"Speed", nullptr, 0.9f, {}, {}},
            {"Brightness", nullptr, 0.2f, {}, {}},
            {"Style", "Radial", 0, {}, {"Angle", "Spin", "Direction"}},
            {"Style", "Angular", 0, {"Angle", "Spin"}, {"Scale"}},
            {"Style",
             "7 Color",
             0,
             concat(sevenColorRows, {"Direction", "Color C", "Color D", "Color E", "Color F", "Color G"}),
             {"Palette", "Softness", "Count"}},
            {"Layout", "Strip H", 0, {}, {"Direction", "Spin", "Angle", "Center X", "Center Y"}},
            {"Mode", "Rings", 0, {"Center X", "Center Y"}, {}},
            {"Layout", "Circle", 0, {}, {}},
            {"Mode", "Run", 0, {}, {}},
            {"Layout", "Full", 0, {"Direction", "Spin", "Angle"}, {}},
            {"Direction", "Left to Right", 0, {}, {"Angle"}},
            {"Style",
             "Combo Split",
             0,
             {"Palette", "Softness", "Count", "Scale"},
             concat(sevenColorRows, {"Color C", "Color D", "Color E", "Color F", "Color G"})},
            {"Direction", "Angle", 0, {"Angle"}, {}},
            {"Palette", "Space Dwarf", 0, {"Color C", "Color D", "Color E"}, {}},
            {"Palette", "Custom (own colors)", 0, {}, {"Color D", "Color E"}},
            {"Color Count", "8", 0, {"Color D", "Color E", "Color F", "Color G", "Color H"}, {}},
            {"Color Count", "1", 0, {}, {"Color B", "Color C", "Color D", "Color E", "Color F", "Color G", "Color H"}},
            {"Style", "Solid", 0, {}, {"Direction", "Spin", "Scale", "Count", "Angle", "Center X", "Center Y"}},
            {"Link", "C", 0, {}, {}},
        });
}

}  // namespace
}  // namespace pwtest
