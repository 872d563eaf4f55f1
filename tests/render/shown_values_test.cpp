// Settings in the form the plug-ins show them, parsed against the real
// modules: the host value found reads as typed, and is the lowest that does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "apps/common/command_error.h"
#include "apps/common/settings.h"
#include "tests/support/gl_test.h"

namespace {

using pw::render::SettingsParser;

class ShownValues : public pwtest::GlTest {};

float below(float v) {
    return std::nextafter(v, 0.0f);
}

TEST_F(ShownValues, TypedAsShownFindsTheLowestHostValueShownSo) {
    struct Case {
        bool effect;
        std::vector<std::string> before;  // settings made first
        const char* setting;
        const char* shown;  // the plug-in's text at the value found
    };
    const Case cases[] = {
        {false, {}, "Speed=x2.00", "x2.00"},
        {false, {}, "Speed=x2", "x2.00"},
        {false, {}, "Speed=2", "x2.00"},
        {false, {}, "Hue Shift=90 deg", "90 deg"},
        {false, {}, "Hue Shift=90", "90 deg"},
        {false, {}, "Hue Shift=90DEG", "90 deg"},
        {false, {}, "Count=4", "4"},
        {false, {"Style=Angular"}, "Count=12", "12"},
        {false, {}, "Softness=50%", "50%"},
        {false, {}, "Center X=-50", "-50"},
        {false, {}, "Center X=+0", "+0"},
        {false, {}, "Spin=off", "Off"},
        {false, {}, "Spin=+90 deg/s", "+90 deg/s"},
        {false, {"BPM Sync=1 Bar"}, "Spin=+0.25/1 Bar", "+0.25/1 Bar"},
        {false, {}, "LED Pixels=Off", "Off"},
        {false, {}, "LED Pixels=100 LED", "100 LED"},
        {true, {}, "Exposure=+1 EV", "+1.00 EV"},
        {true, {}, "Gamma=2", "2.00"},
        {true, {}, "R=255", "255.0"},
        {true, {}, "Map Speed=x0.5", "x0.50"},
    };
    const auto source = load(pwtest::sourceModulePath());
    const auto effect = load(pwtest::effectModulePath());
    for (const Case& c : cases) {
        const auto& module = c.effect ? effect : source;
        SettingsParser parser(module);
        parser.parse(c.before, "--set");
        const std::vector<pw::host::ParamChange> changes = parser.parse({c.setting}, "--set");
        ASSERT_EQ(changes.size(), 1u) << c.setting;
        const float v = std::get<float>(changes[0].value);

        auto instance = instantiate(module);
        for (const pw::host::ParamChange& b : pw::render::parseSettings(module, c.before, "--set"))
            instance->setFloat(b.index, std::get<float>(b.value));
        instance->setFloat(changes[0].index, v);
        EXPECT_EQ(instance->displayText(changes[0].index).value_or(""), c.shown) << c.setting << " at " << v;
        if (v > 0.0f) {
            instance->setFloat(changes[0].index, below(v));
            EXPECT_NE(instance->displayText(changes[0].index).value_or(""), c.shown)
                << c.setting << ": a lower host value shows it too";
        }
    }
}

TEST_F(ShownValues, HostValuesAndLabels) {
    struct Case {
        const char* setting;
        float value;
    };
    // A plain number from 0 to 1 is the host value; host: says so for any.
    const Case cases[] = {
        {"Speed=0.25", 0.25f},
        {"Speed=host:0.25", 0.25f},
        {"Count=1", 1.0f},
        {"Count=host:0", 0.0f},
        {"Style=radial", 3.0f},
        {"BPM Sync=1/2 beat", 6.0f},
        {"Style=7 COLOR", 6.0f},
        {"Softness=0.5", 0.5f},
        // Both ends of the host range are host values.
        {"Speed=1", 1.0f},
        {"Speed=host:1", 1.0f},
        {"Speed=0", 0.0f},
        {"Softness=host:0", 0.0f},
    };
    const auto source = load(pwtest::sourceModulePath());
    for (const Case& c : cases) {
        const std::vector<pw::host::ParamChange> changes = pw::render::parseSettings(source, {c.setting}, "--set");
        ASSERT_EQ(changes.size(), 1u) << c.setting;
        EXPECT_EQ(std::get<float>(changes[0].value), c.value) << c.setting;
    }
}

TEST_F(ShownValues, RefusedWithTheRangeOrTheNearestTexts) {
    struct Case {
        const char* setting;
        const char* message;
    };
    const Case cases[] = {
        {"Speed=x30", "from \"x0.00\" to \"x20.00\""},
        {"Speed=-1", "from \"x0.00\" to \"x20.00\""},
        {"Hue Shift=400 deg", "from \"0 deg\" to \"360 deg\""},
        {"Count=17", "from \"1\" to \"16\""},
        {"Speed=fast", "from \"x0.00\" to \"x20.00\""},
        {"Count=4.5", "the nearest are \"4\" and \"5\""},
        {"Speed=host:2", "host value from 0 to 1"},
    };
    const auto source = load(pwtest::sourceModulePath());
    for (const Case& c : cases) {
        try {
            pw::render::parseSettings(source, {c.setting}, "--set");
            ADD_FAILURE() << c.setting << " was taken";
        } catch (const pw::render::CommandError& e) {
            EXPECT_EQ(e.exitCode(), pw::render::kExitUsage) << c.setting;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.setting << ": " << e.what();
        }
    }
}

}  // namespace
