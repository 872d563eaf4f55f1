// The effect's 126 host parameters through the headless host: registration,
// value texts, and which parameters "Source Color" and "Map Mode" show.
#include <gtest/gtest.h>

#include "tests/params/plugin_params.h"

namespace pwtest {
namespace {

// The base SetUp has to run before open(), which is given the effect's module path. The tests then
// work on the inherited module and instance, set up anew for each test.
class EffectParams : public PluginParamsTest {
protected:
    void SetUp() override {
        PluginParamsTest::SetUp();
        open(effectModulePath());
    }
};

// Builds the list in registration order, so a row's position is the parameter's index. The kShown
// and kHidden marks describe a new instance, where Source Color and Map Mode are both Off and
// whatever depends on them is hidden.
std::vector<ParamRow> expectedEffectRows() {
    // Colors are given as hue, saturation and brightness, not as RGB: white has saturation 0 and
    // brightness 1, red has hue 0 with the other two at 1.
    const float white[3] = {0.0f, 0.0f, 1.0f};
    const float red[3] = {0.0f, 1.0f, 1.0f};
    // Map Color A to H: a dark navy and an orange, six bright hues, white.
    const float mapSlots[8][3] = {{0.62f, 0.90f, 0.35f}, {0.08f, 0.85f, 1.0f}, {0.95f, 0.80f, 1.0f},
                                  {0.50f, 0.85f, 1.0f},  {0.75f, 0.80f, 1.0f}, {0.30f, 0.85f, 1.0f},
                                  {0.15f, 0.90f, 1.0f},  {0.00f, 0.00f, 1.0f}};

    std::vector<ParamRow> rows = {
        optionRow("Source Color", {"Off", "Own Style", "Follow A", "Follow B", "Follow C", "Follow D"}, 0,
                  "Source Color", kShown),
        optionRow("Apply", {"Colorize", "Multiply", "Hue", "Fill"}, 0, "Source Color", kHidden),
        floatRow("Source Mix", 1.0f, "Source Color", kHidden),
    };
    // The shared style block makes up rows 3 to 59. Its palette is passed in as "Style Palette"
    // because the effect has a "Palette" of its own further down, and the tests look parameters up
    // by name. It starts hidden since Source Color is Off.
    const std::vector<ParamRow> block = styleBlockRows("Style Palette", kHidden);
    rows.insert(rows.end(), block.begin(), block.end());

    rows.push_back(floatRow("Color Mix", 0.0f, "Color", kShown));
    // One color takes four rows, so "Color" covers 61 to 64 and the next row, "Invert RGB", is at
    // 65.
    appendColor(rows, "Color", white, "Color", kShown);
    rows.push_back(toggleRow("Invert RGB", "Color", kShown));
    rows.push_back(floatRow("Saturation", 0.5f, "Color", kShown));
    rows.push_back(floatRow("Mix Colorize", 0.0f, "Color", kShown));
    appendColor(rows, "Colorize", red, "Color", kShown);
    // A default of 0.5 is the neutral middle for the controls that work both ways: R shows 127.5,
    // Exposure +0.00 EV and Gamma 1.00. Amounts that only add something, such as Darken or
    // Blackout, start at 0.
    const std::vector<ParamRow> colorAndTone = {
        floatRow("Hue Rotate", 0.0f, "Color", kShown),
        floatRow("Hue Run", 0.0f, "Color", kShown),
        floatRow("R", 0.5f, "Color", kShown),
        floatRow("G", 0.5f, "Color", kShown),
        floatRow("B", 0.5f, "Color", kShown),
        floatRow("Exposure", 0.5f, "Tone", kShown),
        floatRow("Contrast", 0.5f, "Tone", kShown),
        floatRow("Gamma", 0.5f, "Tone", kShown),
        floatRow("Darken", 0.0f, "Tone", kShown),
        floatRow("Temperature", 0.5f, "Tone", kShown),
        floatRow("Tint", 0.5f, "Tone", kShown),
        floatRow("Blackout", 0.0f, "Tone", kShown),
        optionRow("Map Mode", {"Off", "Duotone", "Gradient Map", "Posterize", "7 Color Run", "Palette Run"}, 0,
                  "Palette Map", kShown),
        paletteRow("Palette", "Custom (Color + Colorize)", 4, "Palette Map", kHidden),
        optionRow("7 Colors", kSevenColorSetLabels, 0, "Palette Map", kHidden),
    };
    rows.insert(rows.end(), colorAndTone.begin(), colorAndTone.end());
    // Adds the count row at 87 and then eight colors of four rows each, 88 to 119, which is why
    // "Map Mix" comes at 120.
    appendColorSlots(rows, "Map Color Count", "Map Color", "Palette Map", mapSlots, kHidden, 0);
    const std::vector<ParamRow> map = {
        floatRow("Map Mix", 1.0f, "Palette Map", kHidden),
        floatRow("Map Speed", 0.5f, "Palette Map", kHidden),
        optionRow("Map BPM Sync", kBpmSyncLabels, 0, "Palette Map", kHidden),
        floatRow("Map Angle", 0.0f, "Palette Map", kHidden),
        floatRow("Map Softness", 0.5f, "Palette Map", kHidden),
        toggleRow("Map Reverse", "Palette Map", kHidden),
    };
    rows.insert(rows.end(), map.begin(), map.end());
    return rows;
}

TEST_F(EffectParams, RegistersEveryParameterInOrder) {
    const std::vector<ParamRow> rows = expectedEffectRows();
    // The groups add up as 3 source rows, 57 of the style block, 17 Color, 7 Tone and 42 Palette
    // Map. ASSERT stops here on a wrong count, before the rows are compared with what the module
    // registered.
    ASSERT_EQ(rows.size(), 126u);
    expectRegistration(module, *instance, rows);
}

// Literal indices at the edges of the groups show where a shift began: a row added or dropped
// moves every anchor after it. "Map Color H", for example, is seven colors of four rows after "Map
// Color A", 88 + 28 = 116.
TEST_F(EffectParams, IndicesOfTheGroupBoundaries) {
    const std::pair<const char*, uint32_t> anchors[] = {
        {"Source Mix", 2},   {"Style", 3},         {"Style Palette", 4}, {"Color Count", 6},
        {"Mode", 39},        {"Center Y", 59},     {"Color Mix", 60},    {"Color", 61},
        {"Colorize", 68},    {"Map Mode", 84},     {"Palette", 85},      {"Map Color Count", 87},
        {"Map Color A", 88}, {"Map Color H", 116}, {"Map Mix", 120},     {"Map Reverse", 125},
    };
    for (const auto& [name, at] : anchors) EXPECT_EQ(index(name), at) << name;
}

// Nothing is set before the texts are read, so this also checks the defaults themselves. "Combo
// Royal x P" and "Combo Navy x Or" are labels cut at exactly 15 characters.
TEST_F(EffectParams, ValueTextsAtTheDefaults) {
    // Every value text is cut to 15 characters, option labels included.
    const std::pair<const char*, const char*> cases[] = {
        {"Source Color", "Off"},
        {"Apply", "Colorize"},
        {"Source Mix", "100%"},
        {"Style", "Combo Split"},
        {"Style Palette", "Combo Royal x P"},
        {"Spin", "Off"},
        {"Count", "1"},
        {"LED Pixels", "Off"},
        {"Color Mix", "0%"},
        {"Color_Bri", "1.000"},
        {"Invert RGB", "Off"},
        {"Saturation", "100%"},
        {"Mix Colorize", "0%"},
        {"Colorize_Sat", "1.000"},
        {"Hue Rotate", "0 deg"},
        {"Hue Run", "x0.00"},
        {"R", "127.5"},
        {"G", "127.5"},
        {"B", "127.5"},
        {"Exposure", "+0.00 EV"},
        {"Contrast", "100%"},
        {"Gamma", "1.00"},
        {"Darken", "0%"},
        {"Temperature", "+0"},
        {"Tint", "+0"},
        {"Blackout", "0%"},
        {"Map Mode", "Off"},
        {"Palette", "Combo Navy x Or"},
        {"7 Colors", "Rainbow 7"},
        {"Map Color Count", "Auto"},
        {"Map Color A", "0.620"},
        {"Map Color A_Bri", "0.350"},
        {"Map Mix", "100%"},
        {"Map Speed", "x1.00"},
        {"Map BPM Sync", "Off"},
        {"Map Angle", "0 deg"},
        {"Map Softness", "50%"},
        {"Map Reverse", "Off"},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(display(name), text) << name;
}

TEST_F(EffectParams, ValueTextsAtTheEdges) {
    // Each row sets a parameter to a raw value and expects its text; the optional last pair names
    // another parameter and the option it needs. Options take their index, so Map Color Count 3
    // reads "3" because "Auto" is 0. Gamma fits 4^(2v - 1): 0.75 gives 4^0.5 = 2.00. Temperature
    // and Tint fit 200v - 100, so 0.25 gives -50. Full Spin is 720 degrees, two turns, and with
    // BPM Sync on the text counts turns per beat length instead.
    expectTexts({
        {"Gamma", 0.0f, "0.25"},
        {"Gamma", 0.75f, "2.00"},
        {"Gamma", 1.0f, "4.00"},
        {"Exposure", 0.0f, "-2.00 EV"},
        {"Exposure", 1.0f, "+2.00 EV"},
        {"Temperature", 0.0f, "-100"},
        {"Temperature", 1.0f, "+100"},
        {"Tint", 0.25f, "-50"},
        {"R", 0.0f, "0.0"},
        {"G", 1.0f, "255.0"},
        {"Saturation", 1.0f, "200%"},
        {"Hue Rotate", 1.0f, "360 deg"},
        {"Hue Run", 0.002f, "x0.00"},
        {"Hue Run", 0.5f, "x1.00"},
        {"Hue Run", 1.0f, "x20.00"},
        {"Map Speed", 0.0f, "x0.00"},
        {"Map Speed", 1.0f, "x20.00"},
        {"Map Angle", 0.25f, "90 deg"},
        {"Invert RGB", 1.0f, "On"},
        {"Map Reverse", 1.0f, "On"},
        {"Map Color Count", 3.0f, "3"},
        {"Map BPM Sync", 7.0f, "1/4 Beat"},
        // The style block's own texts reach the host through the effect too.
        {"Count", 1.0f, "12", "Style", "Angular"},
        {"Spin", 1.0f, "+720 deg/s", "BPM Sync", "Off"},
        {"Spin", 1.0f, "+2.00/1/2 Beat", "BPM Sync", "1/2 Beat"},
        {"LED Pixels", 1.0f, "400 LED"},
        {"Bands", 1.0f, "x8.00"},
    });
}

TEST_F(EffectParams, SourceColorShowsTheStyleBlockOnlyForOwnStyle) {
    // What is still visible of the block when Source Color leaves Own Style with Combo Split
    // chosen. Apply and Source Mix are left out because they stay shown while following.
    const std::vector<std::string> comboSplitBlock = {
        "Style",   "Style Palette", "Color Count", "Color A", "Color B",  "Speed", "Direction", "BPM Sync", "Spin",
        "Reverse", "Restart",       "Scale",       "Angle",   "Softness", "Count", "Center X",  "Center Y"};
    // Parameters that 7 Color shows and Combo Split does not; the same list is expected to appear
    // in one step and to vanish in the next.
    const std::vector<std::string> sevenColorOnly = {"Colors",  "Mode",    "Layout",     "Bands",     "Blend",
                                                     "Gap",     "Tail",    "LED Pixels", "Strip Pos", "Strip Size",
                                                     "Color C", "Color D", "Color E",    "Color F",   "Color G"};
    const std::vector<std::string> sevenColorBlock =
        concat({"Apply", "Source Mix", "Style", "Color Count", "Color A", "Color B", "Speed", "BPM Sync", "Reverse",
                "Restart", "Direction", "Spin", "Angle", "Center X", "Center Y"},
               sevenColorOnly);

    // A step gives the parameter, the option or value to set, then the names that become shown and
    // those that become hidden. The lists hold changes only, and each step starts from the state
    // the last one left. 7 Color shows 15 shared names plus its own; Combo Split drops its own and
    // adds 4, making 19. Follow B hides 17 of them and leaves Apply and Source Mix, which go only
    // at Off.
    expectVisibilitySteps(
        *instance, {
                       // A hidden block stays hidden whatever its settings.
                       {"Style", "7 Color", 0, {}, {}},
                       {"Source Color", "Own Style", 0, sevenColorBlock, {}},
                       {"Style", "Combo Split", 0, {"Style Palette", "Softness", "Scale", "Count"}, sevenColorOnly},
                       {"Source Color", "Follow B", 0, {}, comboSplitBlock},
                       {"Style", "Radial", 0, {}, {}},
                       {"Source Color", "Follow D", 0, {}, {}},
                       {"Source Color", "Off", 0, {}, {"Apply", "Source Mix"}},
                   });
}

TEST_F(EffectParams, MapModeShowsWhatEachModeUses) {
    // Shown in both run modes, so they appear with "7 Color Run", stay through "Palette Run" and
    // leave at "Off".
    const std::vector<std::string> runOnly = {"Map Speed", "Map BPM Sync", "Map Angle", "Map Reverse"};
    // 7 Color Run needs seven colors, A to G. A and B are already visible from Duotone on, so only
    // these five are new.
    const std::vector<std::string> slotsCtoG = {"Map Color C", "Map Color D", "Map Color E", "Map Color F",
                                                "Map Color G"};
    // The steps build on each other. With the count on Auto, the palette decides how many colors
    // show: Space Dwarf adds C to E, Custom takes them away again. A fixed count wins over the
    // palette, so at 3 the change to Clip Psychedelic alters nothing until Auto returns and D to H
    // appear. After Off, a new palette or count must not bring any slot back, which the last two
    // steps check.
    expectVisibilitySteps(
        *instance,
        {
            {"Map Mode", "Duotone", 0, {"Palette", "Map Mix", "Map Color Count", "Map Color A", "Map Color B"}, {}},
            {"Map Mode", "Gradient Map", 0, {"Map Softness"}, {}},
            {"Map Mode", "Posterize", 0, {}, {"Map Softness"}},
            {"Map Mode",
             "7 Color Run",
             0,
             concat(concat(runOnly, slotsCtoG), {"7 Colors", "Map Softness"}),
             {"Palette"}},
            {"7 Colors", "Club 7", 0, {}, {}},
            {"Map Mode", "Palette Run", 0, {"Palette"}, concat(slotsCtoG, {"7 Colors"})},
            {"Palette", "Space Dwarf", 0, {"Map Color C", "Map Color D", "Map Color E"}, {}},
            {"Palette", "Custom (Color + Colorize)", 0, {}, {"Map Color C", "Map Color D", "Map Color E"}},
            {"Map Color Count", "3", 0, {"Map Color C"}, {}},
            {"Palette", "Clip Psychedelic", 0, {}, {}},
            {"Map Color Count",
             "Auto",
             0,
             {"Map Color D", "Map Color E", "Map Color F", "Map Color G", "Map Color H"},
             {}},
            {"Map Mode",
             "Off",
             0,
             {},
             concat(runOnly,
                    {"Palette", "Map Mix", "Map Color Count", "Map Softness", "Map Color A", "Map Color B",
                     "Map Color C", "Map Color D", "Map Color E", "Map Color F", "Map Color G", "Map Color H"})},
            {"Palette", "Space Dwarf", 0, {}, {}},
            {"Map Color Count", "5", 0, {}, {}},
        });
}

// Only the mode, style, palette and count choices may change what is shown. Plain values must not,
// whether their parameter is visible, like Exposure, or hidden at the defaults, like Map Mix,
// Source Mix and Speed.
TEST_F(EffectParams, ColorAndToneNeverChangeVisibility) {
    // The steps run on one instance in this order, so the changes pile up, and the empty lists
    // demand that nothing appears or disappears at any of them.
    std::vector<VisibilityStep> steps;
    for (const char* name : {"Color Mix",
                             "Color",
                             "Color_Sat",
                             "Colorize",
                             "Colorize_Alpha",
                             "Invert RGB",
                             "Saturation",
                             "Mix Colorize",
                             "Hue Rotate",
                             "Hue Run",
                             "R",
                             "G",
                             "B",
                             "Exposure",
                             "Contrast",
                             "Gamma",
                             "Darken",
                             "Temperature",
                             "Tint",
                             "Blackout",
                             "Map Mix",
                             "Map Speed",
                             "Map Angle",
                             "Map Softness",
                             "Map Reverse",
                             "Source Mix",
                             "Speed"})
        steps.push_back({name, nullptr, 0.9f, {}, {}});
    // These two are options and so are set by label, where the steps above pass a null label and
    // the raw value 0.9. Both are hidden at this point, and setting them must not reveal them.
    steps.push_back({"Apply", "Fill", 0, {}, {}});
    steps.push_back({"Map BPM Sync", "1 Beat", 0, {}, {}});
    expectVisibilitySteps(*instance, steps);
}

}  // namespace
}  // namespace pwtest
