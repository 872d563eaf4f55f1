/*
 * Builds the expected parameter tables of the plug-ins and compares them with what a loaded module
 * and its instance report. Small row builders feed the larger ones, and styleBlockRows joins them
 * into the block a test extends with its own rows before calling expectRegistration. A row's
 * position in the vector is its parameter index, so the order of the calls is part of the
 * expectation. The visibility and text checkers change parameters on one live instance, so each
 * step or case starts from the state the previous one left. The fixture methods at the end load
 * the module, create that instance and look parameters up by name.
 */
#include "tests/params/plugin_params.h"

#include <set>
#include <utility>

#include "styles/palettes.h"

namespace pwtest {

using pw::host::Instance;
using pw::host::Module;

// The braces fill ParamRow by position, so the two empty ones are the labels and the separators.
// Reordering the struct's members means changing the row builders too.
ParamRow floatRow(const char* name, float defaultValue, const char* group, bool visible) {
    return {name, ffgl::kParamStandard, defaultValue, group, visible, {}, {}};
}

ParamRow toggleRow(const char* name, const char* group, bool visible) {
    return {name, ffgl::kParamBoolean, 0.0f, group, visible, {}, {}};
}

ParamRow eventRow(const char* name, const char* group, bool visible) {
    return {name, ffgl::kParamEvent, 0.0f, group, visible, {}, {}};
}

// The default is stored as a float because an option's value is the index of its element: index 1
// becomes 1.0, which expectRegistration compares with the host's default.
ParamRow optionRow(const char* name, std::vector<std::string> labels, uint32_t defaultIndex, const char* group,
                   bool visible) {
    return {name, ffgl::kParamOption, static_cast<float>(defaultIndex), group, visible, std::move(labels), {}};
}

// Adds exactly four rows in the order hue, saturation, brightness, alpha. The hue row carries the
// bare name and the others add a suffix, so looking up "Color A" finds the hue.
void appendColor(std::vector<ParamRow>& rows, const std::string& name, const float (&hsb)[3], const char* group,
                 bool hueVisible) {
    rows.push_back({name, ffgl::kParamHue, hsb[0], group, hueVisible, {}, {}});
    rows.push_back({name + "_Sat", ffgl::kParamSaturation, hsb[1], group, kShown, {}, {}});
    rows.push_back({name + "_Bri", ffgl::kParamBrightness, hsb[2], group, kShown, {}, {}});
    rows.push_back({name + "_Alpha", ffgl::kParamAlpha, 1.0f, group, kShown, {}, {}});
}

// Adds 33 rows: the count option and eight slots of four. slotsShown limits only the hue rows; the
// other three rows of a hidden slot stay marked as shown.
void appendColorSlots(std::vector<ParamRow>& rows, const char* countName, const char* prefix, const char* group,
                      const float (&defaults)[8][3], bool countVisible, int slotsShown) {
    rows.push_back(optionRow(countName, {"Auto", "1", "2", "3", "4", "5", "6", "7", "8"}, 0, group, countVisible));
    // The cast to char makes the sum a letter again, so slot 2 becomes "C".
    for (int slot = 0; slot < 8; ++slot)
        appendColor(rows, std::string(prefix) + " " + static_cast<char>('A' + slot), defaults[slot], group,
                    slot < slotsShown);
}

// Label 0 is the custom entry and the loop starts at table entry 1, so an option's index equals
// its index in builtinPalettes.
ParamRow paletteRow(const char* name, const char* customLabel, uint32_t defaultIndex, const char* group, bool visible) {
    std::vector<std::string> labels{customLabel};
    for (size_t i = 1; i < pw::builtinPalettes.size(); ++i) labels.emplace_back(pw::builtinPalettes[i].name);
    ParamRow row = optionRow(name, std::move(labels), defaultIndex, group, visible);
    // Option indices at which a new group begins, the first right after the custom label. They are
    // written out by hand, so adding a palette inside a group shifts the later starts.
    row.separators = {1, 17, 26, 31, 37, 44, 49};
    return row;
}

// The position in the list is the option's value. Both lists get external linkage from their
// extern declarations in the header; without these, a const at namespace scope would be private to
// one source file.
const std::vector<std::string> kSevenColorSetLabels{"Rainbow 7", "LED 7 RGBYCMW", "Neon 7", "Pastel 7", "Warm 7",
                                                    "Cool 7",    "Fire 7",        "Ice 7",  "Tet 7",    "Club 7"};
const std::vector<std::string> kBpmSyncLabels{"Off",     "4 Bars", "2 Bars",   "1 Bar",
                                              "1/2 Bar", "1 Beat", "1/2 Beat", "1/4 Beat"};

// Gives 57 rows: 3 up front, 33 from the colour slots and 21 after them. With shown false, the 24
// saturation, brightness and alpha rows are still marked visible, because appendColor shows them
// regardless.
std::vector<ParamRow> styleBlockRows(const char* paletteName, bool shown) {
    // Hue, saturation, brightness of Color A to Color H.
    const float slotDefaults[8][3] = {{0.95f, 0.85f, 1.0f}, {0.55f, 0.85f, 1.0f}, {0.12f, 0.90f, 1.0f},
                                      {0.33f, 0.85f, 1.0f}, {0.75f, 0.80f, 1.0f}, {0.05f, 0.90f, 1.0f},
                                      {0.48f, 0.90f, 1.0f}, {0.86f, 0.75f, 1.0f}};
    // Rows only 7 Color uses stay hidden in either case.
    std::vector<ParamRow> rows = {
        optionRow("Style", {"Solid", "Combo Split", "Gradient", "Radial", "Angular", "60-30-10", "7 Color"}, 1, "Style",
                  shown),
        paletteRow(paletteName, "Custom (own colors)", 1, "Style", shown),
        optionRow("Colors", kSevenColorSetLabels, 0, "Style", kHidden),
    };
    // Two slots are shown because the default palette, index 1, has two colours. The slot rows sit
    // between two fixed runs of rows, which is why the block is put together in three parts.
    appendColorSlots(rows, "Color Count", "Color", "Style", slotDefaults, shown, shown ? 2 : 0);
    const std::vector<ParamRow> rest = {
        optionRow("Mode",
                  {"Run", "Wave", "Jump", "Fade", "Strobe", "Chase", "Rings", "Spin", "Breath", "Segments", "Twinkle",
                   "Fill"},
                  0, "Style", kHidden),
        optionRow("Layout", {"Full", "Strip H", "Strip V", "Border", "Circle"}, 0, "Style", kHidden),
        floatRow("Speed", 0.5f, "Motion", shown),
        optionRow("Direction", {"Angle", "Left to Right", "Right to Left", "Top to Bottom", "Bottom to Top"}, 0,
                  "Motion", shown),
        optionRow("BPM Sync", kBpmSyncLabels, 0, "Motion", shown),
        floatRow("Spin", 0.5f, "Motion", shown),
        toggleRow("Reverse", "Motion", shown),
        eventRow("Restart", "Motion", shown),
        floatRow("Scale", 0.5f, "Shape", shown),
        floatRow("Angle", 0.0f, "Shape", shown),
        floatRow("Softness", 0.5f, "Shape", shown),
        floatRow("Count", 0.5f, "Shape", shown),
        floatRow("Bands", 0.5f, "Shape", kHidden),
        floatRow("Blend", 0.0f, "Shape", kHidden),
        floatRow("Gap", 0.0f, "Shape", kHidden),
        floatRow("Tail", 0.5f, "Shape", kHidden),
        floatRow("LED Pixels", 0.0f, "Shape", kHidden),
        floatRow("Strip Pos", 0.5f, "Shape", kHidden),
        floatRow("Strip Size", 0.12f, "Shape", kHidden),
        floatRow("Center X", 0.5f, "Shape", shown),
        floatRow("Center Y", 0.5f, "Shape", shown),
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

// Needs an instance whose parameters have not been changed, since current visibility is compared
// with the default. The size check comes first so that a missing row stops the test instead of
// shifting every later comparison.
void expectRegistration(const std::shared_ptr<Module>& module, Instance& instance, const std::vector<ParamRow>& rows) {
    ASSERT_EQ(module->parameterCount(), rows.size());
    for (uint32_t i = 0; i < rows.size(); ++i) {
        const ParamRow& want = rows[i];
        SCOPED_TRACE("parameter " + std::to_string(i) + " \"" + want.name + "\"");
        const pw::host::ParamInfo* got = module->param(i);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->name, want.name);
        EXPECT_EQ(got->type, want.type);
        EXPECT_EQ(got->defaultValue, want.defaultValue);
        EXPECT_EQ(got->group, want.group);
        EXPECT_EQ(got->defaultVisible, want.visible);
        EXPECT_EQ(instance.visibility(i), want.visible ? 1u : 0u);
        EXPECT_EQ(got->separators, want.separators);

        const bool onOff = want.type == ffgl::kParamBoolean || want.type == ffgl::kParamEvent;
        // An option has one element per label, a toggle or event has none, and the remaining types
        // report one.
        const size_t elements = got->isOption() ? want.labels.size() : onOff ? 0 : 1;
        EXPECT_EQ(got->elementCount, elements);
        if (!got->isOption()) continue;
        ASSERT_EQ(got->elements.size(), want.labels.size());
        for (size_t e = 0; e < want.labels.size(); ++e) {
            EXPECT_EQ(got->elements[e].label, want.labels[e]) << "element " << e;
            EXPECT_EQ(got->elements[e].value, static_cast<float>(e)) << "element " << e;
        }
    }
    EXPECT_TRUE(instance.collectEvents().empty()) << "a new instance has nothing to announce";
}

namespace {

// Snapshot indexed by parameter, so two of them can be compared entry by entry. A visibility other
// than 1 counts as hidden.
std::vector<bool> visibilities(Instance& instance) {
    std::vector<bool> out;
    for (uint32_t i = 0; i < instance.module().parameterCount(); ++i) out.push_back(instance.visibility(i) == 1u);
    return out;
}

}  // namespace

// Steps build on one another, so a failed change ends the whole walk. The check relies on
// collectEvents handing out each event once: a step that flips nothing expects no announcement,
// even right after one that did.
void expectVisibilitySteps(Instance& instance, const std::vector<VisibilityStep>& steps) {
    const Module& module = instance.module();
    ASSERT_TRUE(instance.collectEvents().empty());
    for (const VisibilityStep& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " = " +
                     (step.label ? std::string(step.label) : std::to_string(step.value)));
        const std::vector<bool> before = visibilities(instance);
        const uint32_t result =
            step.label ? instance.setOptionNamed(step.name, step.label) : instance.setFloatNamed(step.name, step.value);
        ASSERT_EQ(result, ffgl::kSuccess) << instance.lastError();
        const std::vector<bool> after = visibilities(instance);

        // Sets make the order of the lists and repeated announcements irrelevant. Names are
        // compared instead of indices, so the steps stay valid when rows move.
        std::set<std::string> shown, hidden, announced;
        for (uint32_t i = 0; i < after.size(); ++i) {
            if (after[i] != before[i]) (after[i] ? shown : hidden).insert(*module.parameterName(i));
        }
        // Events without the visibility flag are ignored here, so a step may also cause other
        // kinds of event.
        for (const pw::host::ParamEvent& event : instance.collectEvents()) {
            if (event.flags & ffgl::kEventVisibility) announced.insert(*module.parameterName(event.index));
        }
        EXPECT_EQ(shown, std::set<std::string>(step.shown.begin(), step.shown.end()));
        EXPECT_EQ(hidden, std::set<std::string>(step.hidden.begin(), step.hidden.end()));
        std::set<std::string> flipped = shown;
        flipped.insert(hidden.begin(), hidden.end());
        EXPECT_EQ(announced, flipped) << "the visibility event names exactly what flipped";
    }
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A failed ASSERT returns from this method only and can leave instance null. Called last in SetUp,
// the fatal failure still makes GoogleTest skip the test body.
void PluginParamsTest::open(const std::string& path) {
    module = load(path);
    ASSERT_TRUE(module);
    instance = instantiate(module);
    ASSERT_TRUE(instance);
}

void PluginParamsTest::TearDown() {
    // TearDown also runs after a failed SetUp, when there may be no instance to ask.
    if (instance) {
        EXPECT_TRUE(instance->glStateViolations().empty());
    }
}

// An ASSERT cannot be used in a function that returns a value, so an unknown name is recorded as a
// failure and the caller goes on with parameter 0.
uint32_t PluginParamsTest::index(const std::string& name) const {
    const std::optional<uint32_t> found = module->indexOf(name);
    EXPECT_TRUE(found) << name;
    return found.value_or(0);
}

std::string PluginParamsTest::display(const std::string& name) {
    // A parameter without text yields a visible marker, so the comparison fails with a readable
    // message.
    return instance->displayText(index(name)).value_or("<null>");
}

void PluginParamsTest::expectTexts(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
        // The option is set before the value because the text can depend on it. It is not reset
        // afterwards and stays in force for later cases that name no option.
        if (c.option) {
            ASSERT_EQ(instance->setOptionNamed(c.option, c.label), ffgl::kSuccess) << c.label;
        }
        ASSERT_EQ(instance->setFloatNamed(c.name, c.value), ffgl::kSuccess) << c.name;
        EXPECT_EQ(display(c.name), c.text)
            << c.name << " at " << c.value << (c.option ? std::string(" with ") + c.label : std::string());
    }
}

}  // namespace pwtest
