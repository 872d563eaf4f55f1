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

// A control that must be listed, with the kind of widget the panel file gives for it.
struct Shown {
    const char* name;
    const char* kind;
};

// Settings for one plug-in, with the controls its section of the panel file must and must not
// hold. Controls in neither list are not checked, so a case need not name the whole panel.
struct ControlsCase {
    const char* what;
    const char* plugin;
    std::vector<std::string> settings;  // script lines before the frame the panel shows
    std::vector<Shown> shown;
    std::vector<const char*> hidden;
};

TEST(ViewPanel, ListsTheControlsThePluginShows) {
    // Some cases guard the change of style: the second sets 7 Color, draws a frame and only then
    // sets Radial, so controls left over from 7 Color would show up as listed. The effect's first
    // case has no settings and so pins its defaults. Color A is one colour control, and its _Sat,
    // _Bri and _Alpha parameters must not appear beside it.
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
        {"Radial after 7 Color, changed while running",
         "source",
         {"set source Style=7 Color", "frames 1", "set source Style=Radial"},
         {{"Palette", "option"},
          {"Color A", "colour"},
          {"Scale", "slider"},
          {"Count", "slider"},
          {"Center X", "slider"},
          {"Softness", "slider"}},
         {"Mode", "Layout", "Colors", "Bands", "Strip Pos"}},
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
        // The frame comes before the panel line so that the file shows the controls after the
        // settings were drawn with. The / binds tighter than the +, so the path is joined before
        // "panel " is put in front.
        script.insert(script.end(), {"frames 1", "panel " + dir / "panel.json"});
        const CommandResult view = runViewScript(dir, "panel", script, {"--size", "160x90"});
        // An ASSERT leaves the whole test, so the cases after a failing one are not run. The
        // EXPECT checks below let the loop go on.
        ASSERT_EQ(view.exitCode, 0) << view.err;
        const json panel = readJson(dir / "panel.json");
        ASSERT_TRUE(panel.is_object()) << "panel.json is not JSON";
        for (const Shown& s : c.shown) {
            const json* control = findControl(panel, c.plugin, s.name);
            ASSERT_NE(control, nullptr) << s.name << " is missing: " << panel[c.plugin].dump();
            // A control without a "kind" reads as an empty text, which fails the comparison with a
            // message instead of throwing.
            EXPECT_EQ(control->value("kind", ""), s.kind) << control->dump();
        }
        // The same lookup used the other way round: a null result is the pass here, since it means
        // the control is not in that plug-in's section.
        for (const char* name : c.hidden) {
            EXPECT_EQ(findControl(panel, c.plugin, name), nullptr) << name << " is listed";
        }
    }
}

TEST(ViewPanel, ControlValuesFollowTheSettings) {
    ScratchDir dir;
    // Both files come from a single run, so the second one shows what two settings changed in a
    // viewer that had already drawn a frame, not what a fresh start would show.
    const CommandResult view =
        runViewScript(dir, "values",
                      {"set source Style=Radial", "frames 1", "panel " + dir / "before.json", "set source Palette=Fire",
                       "set source Speed=x6.03", "frames 1", "panel " + dir / "after.json"},
                      {"--size", "160x90"});
    ASSERT_EQ(view.exitCode, 0) << view.err;
    const json before = readJson(dir / "before.json"), after = readJson(dir / "after.json");

    const json* style = findControl(before, "source", "Style");
    ASSERT_NE(style, nullptr);
    // The fallback is a JSON null, which equals no text, so a control that lacks its value fails
    // here.
    EXPECT_EQ(style->value("value", json()), "Radial");
    const json* palette = findControl(after, "source", "Palette");
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->value("value", json()), "Fire");
    // A value text is read again after a change made while running.
    for (const auto& [panel, text] : {std::pair{&before, "x1.00"}, {&after, "x6.03"}}) {
        // The text is compared as displayed: x1.00 before Speed is touched, and x6.03 exactly as
        // the script line gave it.
        const json* speed = findControl(*panel, "source", "Speed");
        ASSERT_NE(speed, nullptr);
        EXPECT_EQ(speed->value("text", ""), text);
    }

    // Color A follows the palette while Color Count is Auto.
    const json* colourBefore = findControl(before, "source", "Color A");
    const json* colourAfter = findControl(after, "source", "Color A");
    ASSERT_NE(colourBefore, nullptr);
    ASSERT_NE(colourAfter, nullptr);
    // Only a difference is asked for, so the palettes' real colours can change without touching
    // this test. Two missing values would both be null, hence equal, and would fail.
    EXPECT_NE(colourBefore->value("value", json()), colourAfter->value("value", json()))
        << colourBefore->dump() << " stayed";
}

// A set line without a plug-in sets the one whose tab the panel shows: the
// source's until a tab line picks another.
TEST(ViewPanel, SetWithoutAPluginGoesToTheCurrentTab) {
    ScratchDir dir;
    // The first line sets the source's Style with no tab line before it. After "tab effect" the
    // bare lines go to the effect, while "set source Palette=Fire" still reaches the source and
    // must not move the tab. "tab source" then brings the bare Count line back to the source.
    const CommandResult view = runViewScript(
        dir, "tabs",
        {"set Style=Radial", "tab effect", "set Source Color=Own Style", "set Style=Angular", "set Apply=Hue",
         "set source Palette=Fire", "tab source", "set Count=host:0.7", "frames 1", "panel " + dir / "panel.json"},
        {"--size", "160x90"});
    ASSERT_EQ(view.exitCode, 0) << view.err;
    const json panel = readJson(dir / "panel.json");
    ASSERT_TRUE(panel.is_object()) << "panel.json is not JSON";
    // Style is expected in both plug-ins with different values, Radial and Angular, so a bare line
    // sent to the wrong one shows up as a wrong value.
    const struct {
        const char* plugin;
        const char* name;
        json value;
    } expected[] = {
        {"source", "Style", "Radial"},  {"source", "Palette", "Fire"}, {"effect", "Source Color", "Own Style"},
        {"effect", "Style", "Angular"}, {"effect", "Apply", "Hue"},
    };
    for (const auto& e : expected) {
        const json* control = findControl(panel, e.plugin, e.name);
        ASSERT_NE(control, nullptr) << e.plugin << " " << e.name << " is missing";
        EXPECT_EQ(control->value("value", json()), e.value) << e.plugin << " " << e.name;
    }
    // Both plug-ins have a Count, so the name alone does not tell where the line went. The source
    // must hold the 0.7 that was set, and the effect must still be at 0.5.
    const json* sourceCount = findControl(panel, "source", "Count");
    const json* effectCount = findControl(panel, "effect", "Count");
    ASSERT_NE(sourceCount, nullptr);
    ASSERT_NE(effectCount, nullptr);
    // The tolerance lets a value pass that went through single precision, where 0.7 becomes about
    // 0.69999999.
    EXPECT_NEAR(sourceCount->value("value", 0.0), 0.7, 1e-6) << "the source's tab was picked again";
    EXPECT_NEAR(effectCount->value("value", 0.0), 0.5, 1e-6) << "the effect's Count was set";
}

// With no arguments the case checks the default size, 640 by 360 for each preview.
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
        // The screenshot is the independent witness: the window size written in the panel file
        // must be the size of the picture really taken.
        EXPECT_EQ(shot.width, windowWidth);
        EXPECT_EQ(shot.height, windowHeight);

        // Stops on a wrong count, since the loop below indexes the file's list by the expected
        // one.
        ASSERT_EQ(panel["previews"].size(), c.previews.size()) << panel["previews"].dump();
        int left = 1;  // the panel takes the window's left edge
        for (size_t i = 0; i < c.previews.size(); ++i) {
            const json& p = panel["previews"][i];
            EXPECT_EQ(p.value("plugin", ""), c.previews[i]) << p.dump();
            EXPECT_EQ(p.value("width", 0), c.width) << p.dump();
            EXPECT_EQ(p.value("height", 0), c.height) << p.dump();
            EXPECT_EQ(p.value("scale", 0.0), 1.0) << p.dump();
            // The left bound moves on with each preview. If the first sat at x 400 and were 640
            // wide, the second would have to start at 1040 or further right, which checks both the
            // order and that they do not overlap. A missing x reads as -1 and fails.
            EXPECT_GE(p.value("x", -1), left) << p.dump();
            EXPECT_GE(p.value("y", -1), 0) << p.dump();
            EXPECT_LE(p.value("x", 0) + p.value("width", 0), windowWidth) << p.dump();
            EXPECT_LE(p.value("y", 0) + p.value("height", 0), windowHeight) << p.dump();
            left = p.value("x", 0) + p.value("width", 0);
        }
    }
}

// The size is what the plug-ins draw, not what is seen: a scaled preview is smaller by the scale
// the panel file gives.
struct FillCase {
    const char* what;
    std::vector<std::string> args;
    const char* show;
    int width, height;  // the plug-ins' output size
    bool stacked;       // one above the other
    bool scaled;        // smaller than the output
};

// The previews take the free area right of the panel: pixel for pixel when
// they fit, side by side or one above the other, whichever fits; scaled down
// keeping their aspect only when neither does; centred in what is left.
TEST(ViewPanel, PreviewsFillTheFreeAreaKeepingTheirAspect) {
    constexpr int kPanelWidth = 400;  // the panel's width, left of the free area
    const FillCase cases[] = {
        {"too wide side by side for the screen, pixel for pixel one above the other",
         {"--size", "800x400"},
         "both",
         800,
         400,
         true,
         false},
        {"larger than the screen, scaled down one above the other",
         {"--size", "1920x1080"},
         "both",
         1920,
         1080,
         true,
         true},
        {"one preview in a window made for two", {"--size", "320x180"}, "source", 320, 180, false, false},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const CommandResult view = runViewScript(
            dir, "fill", {std::string("show ") + c.show, "frames 1", "panel " + dir / "panel.json"}, c.args);
        ASSERT_EQ(view.exitCode, 0) << view.err;
        const json panel = readJson(dir / "panel.json");
        ASSERT_TRUE(panel.is_object()) << "panel.json is not JSON";
        const int windowWidth = panel["window"].value("width", 0), windowHeight = panel["window"].value("height", 0);
        const json& previews = panel["previews"];
        ASSERT_FALSE(previews.empty());

        // The box around all previews starts inside out, with left at the window's right edge and
        // right at 0, so the first preview sets each side and later ones only widen it.
        int left = windowWidth, right = 0, top = windowHeight, bottom = 0;
        for (const json& p : previews) {
            const int x = p.value("x", -1), y = p.value("y", -1), w = p.value("width", 0), h = p.value("height", 0);
            const double scale = p.value("scale", 0.0);
            EXPECT_EQ(scale < 1.0, c.scaled) << p.dump();
            // Width and height are checked against the same scale, which is what keeps the aspect.
            // At a scale of 0.5, 1920x1080 must come out as 960x540, give or take one pixel for
            // rounding.
            EXPECT_NEAR(w, c.width * scale, 1.0) << p.dump();
            EXPECT_NEAR(h, c.height * scale, 1.0) << p.dump();
            EXPECT_GE(x, kPanelWidth) << p.dump();
            EXPECT_GE(y, 0) << p.dump();
            EXPECT_LE(x + w, windowWidth) << p.dump();
            EXPECT_LE(y + h, windowHeight) << p.dump();
            left = std::min(left, x);
            right = std::max(right, x + w);
            top = std::min(top, y);
            bottom = std::max(bottom, y + h);
        }
        // With one preview there is no arrangement to check.
        if (previews.size() == 2) {
            const json &first = previews[0], &second = previews[1];
            if (c.stacked) {
                // The two fallbacks differ on purpose: if both previews lacked an x, -1 and -2
                // would still not compare as equal.
                EXPECT_EQ(second.value("x", -1), first.value("x", -2)) << previews.dump();
                EXPECT_GE(second.value("y", 0), first.value("y", 0) + first.value("height", 0)) << previews.dump();
            } else {
                EXPECT_GE(second.value("x", 0), first.value("x", 0) + first.value("width", 0)) << previews.dump();
            }
        }
        // One direction is enough, because the kept aspect lets the other fall short. In a window
        // 1000 high, a stack taller than 900 passes whatever its width.
        if (c.scaled) {
            // Scaled down only as far as the free area's height or width asks.
            EXPECT_TRUE(bottom - top > windowHeight * 9 / 10 || right - left > (windowWidth - kPanelWidth) * 9 / 10)
                << previews.dump() << " in " << windowWidth << "x" << windowHeight;
        }
        // Centred in the free area, up to the rounding of halves.
        EXPECT_NEAR(left - kPanelWidth, windowWidth - right, 1) << previews.dump();
    }
}

}  // namespace
