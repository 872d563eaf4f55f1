// What the viewer shows and saves is what prismwell-render renders for the
// same settings and time: the previews in the window, the saved frames, the
// effect's inputs, Follow, and saved presets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/busy_machine.h"
#include "tests/view/view_run.h"

namespace {

using pwtest::CommandResult;
using pwtest::largestDifference;
using pwtest::Picture;
using pwtest::readPicture;
using pwtest::runRender;
using pwtest::runViewScript;
using pwtest::ScratchDir;

// Small previews keep llvmpipe quick; both fit side by side at scale 1.
const std::vector<std::string> kSize = {"--size", "320x180"};

// Dither and rounding differ by at most this much per channel.
constexpr int kTolerance = 2;
// A picture of another time or setting differs by more than this somewhere.
constexpr int kDifferent = 10;

// Takes args by value, so the caller's list stays as it was. The rate of 60 goes with the scripts'
// frame counts: the first frame is at 0 s, so "frames 31" ends at 30/60 = 0.5 s, the time most
// renders here ask for.
Picture renderStill(const ScratchDir& dir, const std::string& name, std::vector<std::string> args) {
    args.insert(args.end(), kSize.begin(), kSize.end());
    args.insert(args.end(), {"--fps", "60", "--out", dir / name});
    // As in the render command's preset tests: LeakSanitizer's tracer can crash at a sanitized render's exit.
    const CommandResult run = runRender(args, {"LSAN_OPTIONS=detect_leaks=0"});
    // A function that returns a value cannot use ASSERT, so a failed render is recorded here and
    // reading goes on; the caller's comparisons then work on whatever was read.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readPicture(dir / name);
}

// Alpha is every fourth byte, starting at index 3. An empty picture counts as not opaque, so a
// screenshot without pixels cannot pass.
bool opaque(const Picture& picture) {
    for (size_t i = 3; i < picture.rgba.size(); i += 4) {
        if (picture.rgba[i] != 255) return false;
    }
    return !picture.rgba.empty();
}

// One viewer script with two renders: one it must match, and a control that differs in time or in
// one setting. The control shows that the comparison can tell such pictures apart.
struct PreviewCase {
    const char* what;
    const char* plugin;
    std::vector<std::string> script;  // up to the last frame drawn
    std::vector<std::string> render;  // the same picture from prismwell-render
    std::vector<std::string> other;   // a render the picture must not match
};

TEST(ViewPictures, PreviewAndSavedFrameAreWhatTheRenderCommandRenders) {
    const std::vector<std::string> radial = {"source", "--set", "Style=Radial", "--set", "Palette=Space Nebula"};
    const std::vector<std::string> ownStyle = {"effect",       "--set", "Source Color=Own Style",  "--set",
                                               "Style=Radial", "--set", "Style Palette=Rainbow 7", "--set",
                                               "Apply=Hue"};
    // Works on its own copy of args, so radial and ownStyle can be extended again for each case.
    const auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
        args.insert(args.end(), more);
        return args;
    };
    // The controls are what a wrong clock or a lost setting would show. With the pause, 16 + 15 =
    // 31 running frames end at 0.5 s; counting the 10 paused ones gives 41 frames, or 40/60 =
    // 0.6667 s. Without a fresh start after the restart, 40 + 31 = 71 frames would end at 70/60 =
    // 1.1667 s. At 0.5 s, 90 BPM has reached beat 0.75 and 120 BPM beat 1.
    const PreviewCase cases[] = {
        {"Radial at 0.5 s",
         "source",
         {"set source Style=Radial", "set source Palette=Space Nebula", "frames 31"},
         with(radial, {"--time", "0.5"}),
         with(radial, {"--time", "0.25"})},
        {"the effect's own style over the test card",
         "effect",
         {"set effect Source Color=Own Style", "set effect Style=Radial", "set effect Style Palette=Rainbow 7",
          "set effect Apply=Hue", "frames 31"},
         with(ownStyle, {"--time", "0.5"}),
         with(ownStyle, {"--time", "0.25"})},
        {"a beat-synced Gradient at 90 BPM",
         "source",
         {"bpm 90", "set source Style=Gradient", "set source BPM Sync=1 Beat", "frames 31"},
         {"source", "--set", "Style=Gradient", "--set", "BPM Sync=1 Beat", "--bpm", "90", "--time", "0.5"},
         {"source", "--set", "Style=Gradient", "--set", "BPM Sync=1 Beat", "--bpm", "120", "--time", "0.5"}},
        {"frames drawn while paused leave the clock where it was",
         "source",
         {"set source Style=Radial", "set source Palette=Space Nebula", "frames 16", "pause", "frames 10", "play",
          "frames 15"},
         with(radial, {"--time", "0.5"}),
         with(radial, {"--time", "0.6666667"})},
        {"values as the panel shows them",
         "source",
         {"set source Style=Radial", "set source Palette=Space Nebula", "set source Speed=x2",
          "set source Hue Shift=90 deg", "frames 31"},
         with(radial, {"--set", "Speed=x2.00", "--set", "Hue Shift=90", "--time", "0.5"}),
         with(radial, {"--set", "Speed=x2.00", "--time", "0.5"})},
        // A restart begins again with fresh instances: free-running clocks too, with the settings kept.
        {"restart begins the free-running Radial again",
         "source",
         {"set source Style=Radial", "set source Palette=Space Nebula", "frames 40", "restart", "frames 31"},
         with(radial, {"--time", "0.5"}),
         with(radial, {"--time", "1.1666667"})},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::vector<std::string> script = c.script;
        // These lines follow the last frames line with no frame asked for between them, so the
        // screenshot, the panel file and the saved frame can all be held against the same render.
        script.insert(script.end(), {"screenshot " + dir / "shot.png", "panel " + dir / "panel.json",
                                     std::string("save-frame ") + c.plugin + " " + dir / "frame.png", "quit"});
        const CommandResult view = runViewScript(dir, "preview", script, kSize);
        ASSERT_EQ(view.exitCode, 0) << view.err;

        const Picture still = renderStill(dir, "still.png", c.render);
        const Picture other = renderStill(dir, "other.png", c.other);
        // Checked before the viewer's pictures: if the control looked like the expected render,
        // the later checks could pass without proving anything.
        ASSERT_GT(largestDifference(other, still), kDifferent) << "the control render shows the same picture";

        const nlohmann::json panel = pwtest::readJson(dir / "panel.json");
        const nlohmann::json* preview = pwtest::findPreview(panel, c.plugin);
        ASSERT_NE(preview, nullptr) << panel.dump();
        // At scale 1 a preview pixel is a frame pixel, so the two can be compared without
        // resampling. A missing scale reads as 0.0 and fails here.
        ASSERT_EQ(preview->value("scale", 0.0), 1.0) << preview->dump();
        const Picture shot = readPicture(dir / "shot.png");
        EXPECT_TRUE(opaque(shot)) << "the screenshot";
        // The panel file tells where the preview lies in the screenshot. A missing position reads
        // as -1 and a missing size as 0; crop answers either with an empty picture, which the size
        // checks below then catch.
        const Picture shown = pwtest::crop(shot, preview->value("x", -1), preview->value("y", -1),
                                           preview->value("width", 0), preview->value("height", 0));
        ASSERT_EQ(shown.width, still.width) << preview->dump() << " in " << shot.width << "x" << shot.height;
        ASSERT_EQ(shown.height, still.height) << preview->dump();
        EXPECT_LE(largestDifference(shown, still), kTolerance) << "the preview";
        // Shares its control with the check above: the preview must be near the right render and
        // also far from the wrong one.
        EXPECT_GT(largestDifference(shown, other), kDifferent) << "the preview matches the control too";

        const Picture frame = readPicture(dir / "frame.png");
        EXPECT_LE(largestDifference(frame, still, true), kTolerance) << "the saved frame";
    }
}

// The effect at its defaults hands its input on unchanged.
TEST(ViewPictures, EffectTakesTheInputChosen) {
    ScratchDir dir;
    // The picture has no symmetry: red rises from left to right, green from top to bottom, and
    // blue drops from 210 to 40 at the middle column. A mirrored, flipped or channel-swapped input
    // would therefore not match.
    Picture input{320, 180, std::vector<uint8_t>(320 * 180 * 4)};
    for (int y = 0; y < input.height; ++y) {
        for (int x = 0; x < input.width; ++x) {
            uint8_t* px = &input.rgba[(static_cast<size_t>(y) * input.width + x) * 4];
            // Multiplying before dividing keeps the integer ramp fine: x = 0 gives 0, x = 160
            // gives 127 and x = 319 gives 255.
            px[0] = static_cast<uint8_t>(x * 255 / 319);
            px[1] = static_cast<uint8_t>(y * 255 / 179);
            px[2] = x < 160 ? 210 : 40;
            px[3] = 255;
        }
    }
    pwtest::writePicture(dir / "input.png", input);

    std::vector<std::string> args = kSize;
    args.insert(args.end(), {"--input", dir / "input.png"});
    // One run switches between the three inputs, with a frame drawn after each switch before the
    // effect is saved. Source and effect are saved in pairs with no frame between them, so each
    // pair belongs to one moment; the second pair comes 30 frames after the first.
    const CommandResult view =
        runViewScript(dir, "inputs",
                      {"frames 1", "save-frame effect " + dir / "first.png", "input card", "frames 1",
                       "save-frame effect " + dir / "card.png", "set source Style=Radial", "input source", "frames 1",
                       "save-frame source " + dir / "s1.png", "save-frame effect " + dir / "e1.png", "frames 30",
                       "save-frame source " + dir / "s2.png", "save-frame effect " + dir / "e2.png", "input picture",
                       "frames 1", "save-frame effect " + dir / "picture.png"},
                      args);
    ASSERT_EQ(view.exitCode, 0) << view.err;

    const auto saved = [&dir](const char* name) { return readPicture(dir / name); };
    const Picture card = renderStill(dir, "card-render.png", {"effect"});
    // The picture and the card must differ, or an effect stuck on one of them would go unnoticed.
    ASSERT_GT(largestDifference(input, card), kDifferent);
    // Given --input, the effect starts on it, as prismwell-render effect --input does.
    EXPECT_LE(largestDifference(saved("first.png"), input, true), kTolerance) << "the --input picture at first";
    EXPECT_LE(largestDifference(saved("card.png"), card, true), kTolerance) << "input card";
    // Needed for the e2 check: if the source stood still, an effect holding on to its first source
    // frame would match s2 as well.
    EXPECT_GT(largestDifference(saved("s2.png"), saved("s1.png")), kDifferent) << "the source moves";
    EXPECT_LE(largestDifference(saved("e1.png"), saved("s1.png"), true), kTolerance) << "input source";
    EXPECT_LE(largestDifference(saved("e2.png"), saved("s2.png"), true), kTolerance) << "input source, 30 frames on";
    EXPECT_LE(largestDifference(saved("picture.png"), input, true), kTolerance) << "input picture";
}

// The same script runs for each case with another Source Color; follows says whether the effect's
// picture should change once the source's palette does.
struct FollowCase {
    const char* what;
    const char* sourceColor;
    bool follows;
};

// The source is a still Solid: only its palette can change the effect.
TEST(ViewPictures, EffectFollowsTheSourceOnlyWhenSetToFollow) {
    const FollowCase cases[] = {
        {"Follow A takes the source's new palette", "Follow A", true},
        {"Off leaves the effect alone", "Off", false},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        // Frame a is saved after 1 frame, before the palette changes, and b after 30 more. That
        // makes 31 frames, so b stands at 0.5 s, the time of the render it is compared with.
        const CommandResult view = runViewScript(
            dir, "follow",
            {"set source Style=Solid", "set effect Apply=Fill", std::string("set effect Source Color=") + c.sourceColor,
             "frames 1", "save-frame effect " + dir / "a.png", "set source Palette=Fire", "frames 30",
             "save-frame effect " + dir / "b.png"},
            kSize);
        ASSERT_EQ(view.exitCode, 0) << view.err;
        const Picture a = readPicture(dir / "a.png"), b = readPicture(dir / "b.png");
        // An unread first frame would make the comparisons below meaningless, so stop before them.
        ASSERT_GT(a.width, 0);
        if (c.follows) {
            EXPECT_GT(largestDifference(a, b), kDifferent);
            // The render command gets the source's settings through --source-set and the effect's
            // own through --set; together they repeat what the script had set by the time b was
            // saved.
            const Picture followed = renderStill(dir, "followed.png",
                                                 {"effect", "--follow", "--source-set", "Style=Solid", "--source-set",
                                                  "Palette=Fire", "--set", "Apply=Fill", "--time", "0.5"});
            EXPECT_LE(largestDifference(b, followed, true), kTolerance) << "the render command's --follow";
        } else {
            // Nothing else in the script touches the effect between the two saves, so a difference
            // here could come from the source's palette leaking in or from the effect moving by
            // itself.
            EXPECT_LE(largestDifference(a, b, true), kTolerance);
        }
    }
}

TEST(ViewPictures, SavedPresetRendersTheSamePictures) {
    ScratchDir dir;
    // The preset and both frames are saved at the same point, after 31 frames, so the preset can
    // be checked against the pictures it should bring back at 0.5 s.
    const CommandResult view =
        runViewScript(dir, "save",
                      {"set source Style=Radial", "set source Palette=Space Nebula", "set source Speed=x3",
                       "set effect Source Color=Follow A", "set effect Apply=Hue", "set effect Invert RGB=on",
                       "frames 31", "save-preset " + dir / "look.json", "save-frame source " + dir / "source.png",
                       "save-frame effect " + dir / "effect.png"},
                      kSize);
    ASSERT_EQ(view.exitCode, 0) << view.err;
    const nlohmann::json preset = pwtest::readJson(dir / "look.json");
    // readJson gives a discarded value for a missing or broken file instead of throwing, so this
    // has to be checked before the sections are read.
    ASSERT_FALSE(preset.is_discarded());
    EXPECT_EQ(preset["source"].value("Style", ""), "Radial") << preset.dump();
    EXPECT_EQ(preset["source"].value("Palette", ""), "Space Nebula") << preset.dump();

    const Picture effect = readPicture(dir / "effect.png");
    // Apart from --follow, the settings come from the preset alone; a value left out of the file
    // would show up as a difference in the picture.
    const Picture rendered =
        renderStill(dir, "rendered.png", {"effect", "--follow", "--preset", dir / "look.json", "--time", "0.5"});
    EXPECT_LE(largestDifference(rendered, effect, true), kTolerance) << "prismwell-render --preset";
    // The same render without the preset. If it looked like the saved frame, the match above would
    // say nothing about the preset.
    const Picture plain = renderStill(dir, "plain.png", {"effect", "--follow", "--time", "0.5"});
    EXPECT_GT(largestDifference(plain, effect), kDifferent) << "the preset changes the picture";

    // The second viewer run has no set lines: it starts from the preset and draws the same 31
    // frames, so its pictures should equal those of the first run.
    std::vector<std::string> args = kSize;
    args.insert(args.end(), {"--preset", dir / "look.json"});
    const CommandResult again = runViewScript(
        dir, "load",
        {"frames 31", "save-frame source " + dir / "source2.png", "save-frame effect " + dir / "effect2.png"}, args);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_LE(largestDifference(readPicture(dir / "source2.png"), readPicture(dir / "source.png"), true), kTolerance)
        << "prismwell-view --preset, source";
    EXPECT_LE(largestDifference(readPicture(dir / "effect2.png"), effect, true), kTolerance)
        << "prismwell-view --preset, effect";
}

// Here the preset is compared with what was drawn, not just with what was set. The names in saved
// may include a setting that no script line touched.
struct HeldCase {
    const char* what;
    std::vector<std::string> lines;  // then frames up to 0.5 s, a preset and both frames saved
    const char* plugin;              // rendered from the preset alone, without --follow
    std::vector<std::string> saved;  // names the preset must hold for it
};

// A colour edited while running makes the plug-in pin its count so the
// colour stays drawn; the preset holds what the plug-in holds, that count
// included, and each plug-in's render takes its own section of it.
TEST(ViewPictures, PresetHoldsWhatThePlugInsDraw) {
    // Each script ends 31 frames after its start or its restart, which is 0.5 s: 1 + 30 in the
    // first two cases, and 31 counted anew after the restart in the third. No line sets Color
    // Count, so finding it in the preset shows that it was taken from the plug-in's state.
    const HeldCase cases[] = {
        {"a source colour set while running",
         {"set source Style=Radial", "set source Palette=Space Nebula", "frames 1", "set source Color A=#FF3366",
          "set effect Map Mode=Duotone", "frames 30"},
         "source",
         {"Style", "Palette", "Color Count", "Color A"}},
        {"a colour typed into the hex field, the effect's own style",
         {"set effect Source Color=Own Style", "set effect Style=Radial", "set source Style=Angular", "frames 1",
          "type effect Color B=#20C0FF", "frames 30"},
         "effect",
         {"Source Color", "Style", "Color Count", "Color B"}},
        {"the same after a restart",
         {"set source Style=Radial", "frames 1", "set source Color A=#FF3366", "set effect Map Mode=Duotone",
          "frames 1", "restart", "frames 31"},
         "source",
         {"Style", "Color Count", "Color A"}},
        {"the effect of a both-sections preset",
         {"set source Style=Radial", "set effect Map Mode=Duotone", "frames 31"},
         "effect",
         {"Map Mode"}},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::vector<std::string> lines = c.lines;
        // Both frames are saved in every case, though just the one named by plugin is compared
        // below.
        lines.insert(lines.end(), {"save-preset " + dir / "look.json", "save-frame source " + dir / "source.png",
                                   "save-frame effect " + dir / "effect.png"});
        const CommandResult view = runViewScript(dir, "held", lines, kSize);
        ASSERT_EQ(view.exitCode, 0) << view.err;
        const nlohmann::json preset = pwtest::readJson(dir / "look.json");
        ASSERT_TRUE(preset.is_object());
        for (const std::string& name : c.saved)
            EXPECT_TRUE(preset[c.plugin].contains(name)) << name << " left out: " << preset.dump();
        // Each script sets something on both plug-ins, so an empty section means that one of them
        // was dropped from the preset.
        EXPECT_FALSE(preset["source"].empty() || preset["effect"].empty()) << preset.dump();

        // The plug-in's name is also the stem of its saved frame: "source" reads source.png.
        const Picture shown = readPicture(dir / (std::string(c.plugin) + ".png"));
        const Picture rendered =
            renderStill(dir, "rendered.png", {c.plugin, "--preset", dir / "look.json", "--time", "0.5"});
        EXPECT_LE(largestDifference(rendered, shown, true), kTolerance) << "prismwell-render " << c.plugin;
        // The plug-in at its defaults is the control: the shown picture must be far from it, or
        // the preset could be ignored and still match.
        const Picture plain = renderStill(dir, "plain.png", {c.plugin, "--time", "0.5"});
        EXPECT_GT(largestDifference(plain, shown), kDifferent) << "the preset changes the picture";
    }
}

// S and P in the window save what save-frame and save-preset save, under
// fresh names in the working folder: S each shown plug-in's frame, P the preset.
TEST(ViewPictures, KeysSaveFramesAndPresetUnderFreshNames) {
    // This folder is also the viewer's working folder, which is where the keys put their files.
    ScratchDir dir;
    const std::string script = dir / "keys.script";
    {
        std::ofstream out(script, std::ios::binary);
        // The first two S presses save both plug-ins, as numbers 1 and 2; after "show source" the
        // third saves the source alone, as number 3. There is no frames line after the first S, so
        // the files from the keys and from the commands hold the same frame.
        const std::vector<std::string> lines = {"set source Style=Radial",
                                                "frames 5",
                                                "key S",
                                                "key S",
                                                "show source",
                                                "key S",
                                                "key P",
                                                "save-frame source " + dir / "source.png",
                                                "save-frame effect " + dir / "effect.png",
                                                "save-preset " + dir / "look.json"};
        for (const std::string& line : lines) {
            out << line << '\n';
        }
    }
    // With sh -c, the first argument after the command text becomes $0, here the folder to enter,
    // and the rest become "$@": the viewer and its options. The quotes keep paths with spaces
    // whole, and exec puts the viewer in the shell's place. The viewer's path is looked up after
    // the cd.
    std::vector<std::string> args = {"-c", "cd \"$0\" && exec \"$@\"", dir.path().string(), PW_VIEW_COMMAND};
    args.insert(args.end(), kSize.begin(), kSize.end());
    args.insert(args.end(), {"--script", script});
    // The viewer's own environment for sanitized runs (see runView).
    const CommandResult view = pwtest::runProgram("/bin/sh", args, {"LSAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(view.exitCode, 0) << view.err;

    for (const char* name : {"source-1.png", "source-2.png", "source-3.png", "effect-1.png", "effect-2.png"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / (std::string("prismwell-") + name))) << name;
    }
    // The third S came with the effect hidden, so the effect's numbers must stop at 2.
    EXPECT_FALSE(std::filesystem::exists(dir / "prismwell-effect-3.png")) << "S saved a plug-in not shown";
    // Compared exactly, without a tolerance, as both files come from one run at one frame. The
    // effect's last key save is number 2, so that is the one held against effect.png.
    EXPECT_EQ(readPicture(dir / "prismwell-source-3.png").rgba, readPicture(dir / "source.png").rgba);
    EXPECT_EQ(readPicture(dir / "prismwell-effect-2.png").rgba, readPicture(dir / "effect.png").rgba);
    EXPECT_EQ(pwtest::readJson(dir / "prismwell-preset-1.json"), pwtest::readJson(dir / "look.json"));
}

// A script's frames, byte for byte, are the same on an idle machine and on one
// kept busy: an effect following a fast spinning source included.
TEST(ViewPictures, AScriptFollowingASourceIsTheSameOnABusyMachine) {
    ScratchDir dir;
    // Draws 12 frames and saves the effect after 3, 6, 9 and 12 of them, as name0.png to
    // name3.png. The name also goes to the script file, so the two runs do not overwrite each
    // other.
    const auto run = [&](const std::string& name) {
        std::vector<std::string> lines = {"set source Style=Angular", "set source Speed=x20",
                                          "set effect Source Color=Follow A", "set effect Apply=Fill"};
        for (int i = 0; i < 4; ++i)
            lines.insert(lines.end(), {"frames 3", "save-frame effect " + dir / name + std::to_string(i) + ".png"});
        const CommandResult view = runViewScript(dir, name, lines, kSize);
        EXPECT_EQ(view.exitCode, 0) << view.err;
    };
    // Reads the raw file, not the decoded picture, since the promise is equality byte for byte. A
    // file that cannot be opened gives an empty string.
    const auto bytes = [&](const std::string& file) {
        std::ifstream in(dir / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    run("idle");
    {
        // The load lives until the end of this block, so it is there before the viewer starts and
        // until it has exited. The idle run must stay outside the block.
        const pwtest::BusyMachine load(2);
        run("busy");
    }
    for (int i = 0; i < 4; ++i) {
        const std::string idle = bytes("idle" + std::to_string(i) + ".png");
        // Two missing files would both read as empty and compare equal, so an empty idle frame
        // ends the test.
        ASSERT_FALSE(idle.empty()) << i;
        // Compares with == inside EXPECT_TRUE, so a failure prints the frame number and not the
        // bytes of two PNG files.
        EXPECT_TRUE(bytes("busy" + std::to_string(i) + ".png") == idle) << "frame " << i << " differs";
    }
    // Frames 3 and 12 must differ; with a still picture the two runs would agree whatever the load
    // did to their timing.
    EXPECT_NE(bytes("idle0.png"), bytes("idle3.png")) << "the followed style moves";
}

}  // namespace
