// The side panel's model and the window's layout, as the panel command writes
// them: the controls a plug-in shows for its settings, their kinds and values,
// and where the previews sit.
#include <gtest/gtest.h>

#include "tests/view/view_run.h"

namespace {

using nlohmann::json;
using pwtest::CommandResult;
using pwtest::findControl;
using pwtest::readJson;
using pwtest::runViewScript;
using pwtest::ScratchDir;

struct Shown {
    const char* name;
    const char* kind;
};

struct ControlsCase {
    const char* what;
    const char* plugin;
    std::vector<std::string> settings;  // script lines before the first frame
    std::vector<Shown> shown;
    std::vector<const char*> hidden;
};

TEST(ViewPanel, ListsTheControlsThePluginShows) {
    const ControlsCase cases[] = {
        {"Radial",
         "source",
         {"set source Style=Radial"},
         {{"Style", "option"},
          {"Palette", "option"},
          {"Color A", "colour"},
          {"Speed", "slider"},
          {"Reverse", "toggle"},
          {"Restart", "event"},
          {"Scale", "slider"},
          {"Count", "slider"},
          {"Center X", "slider"},
          {"Softness", "slider"},
          {"Link", "option"}},
         {"Mode", "Layout", "Colors", "Angle", "Spin", "Direction", "Bands", "Strip Pos", "Color A_Sat", "Color A_Bri",
          "Color A_Alpha"}},
        {"7 Color",
         "source",
         {"set source Style=7 Color"},
         {{"Style", "option"}, {"Mode", "option"}, {"Layout", "option"}, {"Colors", "option"}, {"Bands", "slider"}},
         {"Palette", "Softness", "Scale", "Count"}},
        {"Angular",
         "source",
         {"set source Style=Angular"},
         {{"Angle", "slider"}, {"Spin", "slider"}, {"Count", "slider"}},
         {"Scale", "Mode", "Direction"}},
        {"the effect recolouring its input",
         "effect",
         {},
         {{"Source Color", "option"}, {"Map Mode", "option"}, {"Invert RGB", "toggle"}},
         {"Apply", "Source Mix", "Style", "Style Palette"}},
        {"the effect with a style of its own",
         "effect",
         {"set effect Source Color=Own Style"},
         {{"Source Color", "option"}, {"Apply", "option"}, {"Style", "option"}, {"Style Palette", "option"}},
         {}},
    };
    for (const ControlsCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::vector<std::string> script = c.settings;
        script.insert(script.end(), {"frames 1", "panel " + dir / "panel.json"});
        const CommandResult view = runViewScript(dir, "panel", script, {"--size", "160x90"});
        ASSERT_EQ(view.exitCode, 0) << view.err;
        const json panel = readJson(dir / "panel.json");
        ASSERT_TRUE(panel.is_object()) << "panel.json is not JSON";
        for (const Shown& s : c.shown) {
            const json* control = findControl(panel, c.plugin, s.name);
            ASSERT_NE(control, nullptr) << s.name << " is missing: " << panel[c.plugin].dump();
            EXPECT_EQ(control->value("kind", ""), s.kind) << control->dump();
        }
        for (const char* name : c.hidden) {
            EXPECT_EQ(findControl(panel, c.plugin, name), nullptr) << name << " is listed";
        }
    }
}

TEST(ViewPanel, ControlValuesFollowTheSettings) {
    ScratchDir dir;
    const CommandResult view = runViewScript(dir, "values",
                                             {"set source Style=Radial", "frames 1", "panel " + dir / "before.json",
                                              "set source Palette=Fire", "frames 1", "panel " + dir / "after.json"},
                                             {"--size", "160x90"});
    ASSERT_EQ(view.exitCode, 0) << view.err;
    const json before = readJson(dir / "before.json"), after = readJson(dir / "after.json");

    const json* style = findControl(before, "source", "Style");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->value("value", json()), "Radial");
    const json* palette = findControl(after, "source", "Palette");
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->value("value", json()), "Fire");

    // Color A follows the palette while Color Count is Auto.
    const json* colourBefore = findControl(before, "source", "Color A");
    const json* colourAfter = findControl(after, "source", "Color A");
    ASSERT_NE(colourBefore, nullptr);
    ASSERT_NE(colourAfter, nullptr);
    EXPECT_NE(colourBefore->value("value", json()), colourAfter->value("value", json()))
        << colourBefore->dump() << " stayed";
}

struct LayoutCase {
    const char* what;
    std::vector<std::string> args;
    const char* show;
    std::vector<const char*> previews;  // left to right
    int width, height;                  // of each preview
};

TEST(ViewPanel, PreviewsSitRightOfThePanelAtTheirSize) {
    const LayoutCase cases[] = {
        {"both at the default size", {}, "both", {"source", "effect"}, 640, 360},
        {"the source alone", {"--size", "320x180"}, "source", {"source"}, 320, 180},
        {"the effect alone", {"--size", "320x180"}, "effect", {"effect"}, 320, 180},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const CommandResult view = runViewScript(dir, "layout",
                                                 {std::string("show ") + c.show, "frames 1",
                                                  "panel " + dir / "panel.json", "screenshot " + dir / "shot.png"},
                                                 c.args);
        ASSERT_EQ(view.exitCode, 0) << view.err;
        const json panel = readJson(dir / "panel.json");
        ASSERT_TRUE(panel.is_object()) << "panel.json is not JSON";
        const int windowWidth = panel["window"].value("width", 0), windowHeight = panel["window"].value("height", 0);
        const pwtest::Picture shot = pwtest::readPicture(dir / "shot.png");
        EXPECT_EQ(shot.width, windowWidth);
        EXPECT_EQ(shot.height, windowHeight);

        ASSERT_EQ(panel["previews"].size(), c.previews.size()) << panel["previews"].dump();
        int left = 1;  // the panel takes the window's left edge
        for (size_t i = 0; i < c.previews.size(); ++i) {
            const json& p = panel["previews"][i];
            EXPECT_EQ(p.value("plugin", ""), c.previews[i]) << p.dump();
            EXPECT_EQ(p.value("width", 0), c.width) << p.dump();
            EXPECT_EQ(p.value("height", 0), c.height) << p.dump();
            EXPECT_EQ(p.value("scale", 0.0), 1.0) << p.dump();
            EXPECT_GE(p.value("x", -1), left) << p.dump();
            EXPECT_GE(p.value("y", -1), 0) << p.dump();
            EXPECT_LE(p.value("x", 0) + p.value("width", 0), windowWidth) << p.dump();
            EXPECT_LE(p.value("y", 0) + p.value("height", 0), windowHeight) << p.dump();
            left = p.value("x", 0) + p.value("width", 0);
        }
    }
}

}  // namespace
