// Settings typed as the plug-ins show them, parsed against the real modules:
// the host value found reads as typed, and is the middle of those that do.
#include <gtest/gtest.h>

#include <optional>

#include "apps/common/command_error.h"
#include "apps/common/names.h"
#include "apps/common/settings.h"
#include "tests/support/gl_test.h"

namespace {

using pw::render::SettingsParser;

class ShownValues : public pwtest::GlTest {};

TEST_F(ShownValues, TypedAsShownTakesTheMiddleOfTheHostValuesShownSo) {
    struct Case {
        bool effect;
        std::vector<std::string> before;  // settings made first
        const char* setting;
        const char* shown;          // the plug-in's text at the value found
        std::optional<float> host;  // the host value, where the texts' arithmetic fixes it
        float within = 0.0f;        // how near it must be (0: exactly)
    };
    const Case cases[] = {
        // A bare number is the value shown, never the host value.
        {true, {}, "Gamma=1.00", "1.00", 0.5f, 1e-4f},
        {true, {}, "Gamma=1", "1.00", 0.5f, 1e-4f},
        {false, {}, "Speed=1", "x1.00", 0.5f, 1e-4f},
        {false, {}, "Center X=0", "+0", 0.5f},
        {true, {}, "Exposure=0.8", "+0.80 EV", 0.7f, 1e-6f},
        // The middle of the texts' span: a whole angle or percentage is its exact host value.
        {false, {}, "Angle=90 deg", "90 deg", 0.25f},
        {false, {}, "Brightness=100%", "100%", 0.5f},
        {false, {}, "Softness=50%", "50%", 0.5f},
        {false, {}, "Center X=-50", "-50", 0.25f},
        {true, {}, "Exposure=+1 EV", "+1.00 EV", 0.75f},
        // A span reaching an end of the host range takes that end.
        {false, {}, "Count=1", "1", 0.0f},
        {false, {}, "Softness=100%", "100%", 1.0f},
        {false, {}, "Hue Shift=0 deg", "0 deg", 0.0f},
        {false, {}, "LED Pixels=0", "Off", 0.0f},
        {true, {}, "R=255", "255.0", 1.0f},
        // A signed zero is only its own side; an unsigned one either, and Off between them.
        {false, {}, "Center X=+0", "+0", 0.50125f, 1e-5f},
        {false, {}, "Spin=0", "Off", 0.5f},
        {false, {}, "Spin=off", "Off", 0.5f},
        {false, {}, "Speed=host:0.25", nullptr, 0.25f},
        {false, {}, "Speed=x2.00", "x2.00", std::nullopt},
        {false, {}, "Speed=x2", "x2.00", std::nullopt},
        {false, {}, "Speed=2", "x2.00", std::nullopt},
        {false, {}, "Hue Shift=90", "90 deg", 0.25f},
        {false, {}, "Hue Shift=90DEG", "90 deg", 0.25f},
        {false, {}, "Count=4", "4", std::nullopt},
        {false, {"Style=Angular"}, "Count=12", "12", std::nullopt},
        {false, {}, "Spin=+90 deg/s", "+90 deg/s", std::nullopt},
        {false, {"BPM Sync=1 Bar"}, "Spin=+0.25/1 Bar", "+0.25/1 Bar", std::nullopt},
        {false, {}, "LED Pixels=100 LED", "100 LED", std::nullopt},
        {true, {}, "Map Speed=x0.5", "x0.50", std::nullopt},
        // Names in any case.
        {false, {}, "speed=X2", "x2.00", std::nullopt},
        {false, {}, "CENTER X=0", "+0", 0.5f},
        {true, {}, "gamma=1.00", "1.00", 0.5f, 1e-4f},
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
        if (c.host) {
            EXPECT_NEAR(v, *c.host, c.within) << c.setting;
        }

        auto instance = instantiate(module);
        for (const pw::host::ParamChange& b : pw::render::parseSettings(module, c.before, "--set"))
            instance->setFloat(b.index, std::get<float>(b.value));
        instance->setFloat(changes[0].index, v);
        if (c.shown) {
            EXPECT_EQ(instance->displayText(changes[0].index).value_or(""), c.shown) << c.setting << " at " << v;
        }

        // A panel's typed entry for the parameter reads the same.
        const std::string setting = c.setting;
        SettingsParser panel(module);
        panel.parse(c.before, "--set");
        const std::vector<pw::host::ParamChange> typed =
            panel.parseValue(*module->param(changes[0].index), setting.substr(setting.find('=') + 1), "entry");
        ASSERT_EQ(typed.size(), 1u) << c.setting;
        EXPECT_EQ(std::get<float>(typed[0].value), v) << c.setting << " typed into the panel";
    }
}

TEST_F(ShownValues, HostValuesLabelsAndSwitches) {
    struct Case {
        const char* setting;
        float value;
    };
    const Case cases[] = {
        {"Speed=host:0.25", 0.25f}, {"Count=host:0", 0.0f}, {"Speed=host:1", 1.0f},      {"Softness=host:0", 0.0f},
        {"Style=radial", 3.0f},     {"style=RADIAL", 3.0f}, {"BPM Sync=1/2 beat", 6.0f}, {"bpm sync=1 BAR", 3.0f},
        {"Style=7 COLOR", 6.0f},    {"REVERSE=On", 1.0f},
    };
    const auto source = load(pwtest::sourceModulePath());
    for (const Case& c : cases) {
        const std::vector<pw::host::ParamChange> changes = pw::render::parseSettings(source, {c.setting}, "--set");
        ASSERT_EQ(changes.size(), 1u) << c.setting;
        EXPECT_EQ(std::get<float>(changes[0].value), c.value) << c.setting;
    }
}

TEST_F(ShownValues, RefusedWithTheRangeTheNearestTextsOrCloseNames) {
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
        // A number from 0 to 1 is no host value: 0.5 is no percentage shown.
        {"Softness=0.5", "the nearest are \"0%\" and \"1%\""},
        {"Speed=host:2", "host value from 0 to 1"},
        {"speeed=x2", "Did you mean \"Speed\"?"},
        {"Style=radail", "Did you mean \"Radial\"?"},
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

TEST(Names, AnExactNameWinsElseTheOneThatReadsSoInAnyCase) {
    struct Case {
        const char* typed;
        std::vector<std::string> names;
        std::optional<size_t> found;
    };
    const Case cases[] = {
        {"Speed", {"Scale", "Speed"}, 1},       {"speed", {"Scale", "Speed"}, 1},
        {"SPEED", {"Scale", "Speed"}, 1},       {"Mix", {"mix", "Mix", "MIX"}, 1},
        {"mIx", {"mix", "MIX"}, std::nullopt},  {"Sped", {"Scale", "Speed"}, std::nullopt},
        {"", {"Scale", "Speed"}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pw::render::findName(c.typed, c.names), c.found) << c.typed;
}

}  // namespace
