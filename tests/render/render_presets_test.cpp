// --preset and --save-preset: a saved preset renders the same picture, --set
// wins over a preset, and a bad preset stops before anything is written.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/render/command_run.h"

namespace {

using pwtest::readPicture;
using pwtest::readText;
using pwtest::ScratchDir;

// LeakSanitizer's tracer (not a leak) crashes at the exit of some sanitized
// renders given an empty preset section, depending on the paths' lengths;
// ASan without it and valgrind find nothing there. Leaks stay checked in the
// in-process tests.
pwtest::CommandResult runRender(const std::vector<std::string>& args) {
    // The tests below call this wrapper by its short name; pwtest::runRender is not among the
    // names brought in above, so the option reaches each render in this file.
    return pwtest::runRender(args, {"LSAN_OPTIONS=detect_leaks=0"});
}

// The temporary stream closes at the end of the statement, so the text is on disk before a command
// reads it. Binary mode keeps the bytes as given.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One preset that must be refused, with pieces of text the error output has to contain. The pieces
// are looked up separately, so their order and the words between them are free.
struct BadPreset {
    const char* what;
    std::vector<std::string> args;  // the command; --preset, --out and --save-preset are added
    const char* preset;             // the file's text
    std::vector<const char*> expected;
};

TEST(RenderPresets, BadPresetsNameFileAndKeyAndWriteNothing) {
    // Settings may stand at the top level or inside a "source" or "effect" section, and both forms
    // are tried. The value 1.0000001 checks two things: that the limit of 1 is exact, and that the
    // message repeats enough digits, since "not 1" would make no sense to the user.
    const BadPreset cases[] = {
        {"malformed JSON", {"source"}, R"({"Style": "Radial",})", {"not valid JSON", "line 1"}},
        {"not an object", {"source"}, R"(["Style", "Radial"])", {"expected a JSON object"}},
        {"misspelt name", {"source"}, R"({"Stlye": "Radial"})", {"\"Stlye\"", "Did you mean \"Style\"?"}},
        {"misspelt label", {"source"}, R"({"Style": "Raidal"})", {"\"Style\"", "Did you mean \"Radial\"?"}},
        {"out of range", {"source"}, R"({"Speed": 1.5})", {"\"Speed\" takes a number from 0 to 1, not 1.5"}},
        {"out of range by a hair", {"source"}, R"({"Speed": 1.0000001})", {"\"Speed\"", "not 1.0000001"}},
        {"negative", {"source"}, R"({"Speed": -0.25})", {"\"Speed\"", "not -0.25"}},
        {"list for a number", {"source"}, R"({"Speed": [0.5]})", {"\"Speed\"", "not [0.5]"}},
        {"null for a switch", {"source"}, R"({"Reverse": null})", {"\"Reverse\"", "not null"}},
        {"word for a switch", {"source"}, R"({"Reverse": "maybe"})", {"\"Reverse\"", "give on or off"}},
        {"string no value shows",
         {"source"},
         R"({"Softness": "0.5"})",
         {"\"Softness\"", "the nearest are \"0%\" and \"1%\""}},
        {"number for an option", {"source"}, R"({"Style": 3})", {"\"Style\" has no option \"3\""}},
        {"short colour", {"source"}, R"({"Color A": "#12345"})", {"\"Color A\"", "#RRGGBB"}},
        {"misspelt section", {"effect"}, R"({"efect": {"Apply": "Hue"}})", {"\"efect\"", "Did you mean \"effect\"?"}},
        {"source section without --follow",
         {"effect"},
         R"({"source": {"Style": "Solid"}})",
         {"\"source\"", "--follow"}},
        {"effect section for the source", {"source"}, R"({"effect": {"Apply": "Hue"}})", {"\"effect\""}},
        {"followed source's name",
         {"effect", "--follow"},
         R"({"source": {"Palete": "Fire"}, "effect": {"Apply": "Hue"}})",
         {"(source)", "\"Palete\"", "Did you mean \"Palette\"?"}},
    };
    for (const BadPreset& c : cases) {
        // The preset has a folder of its own, so the output folder must be completely empty
        // afterwards.
        ScratchDir in, out;
        const std::string preset = in / "look.json";
        writeText(preset, c.preset);
        std::vector<std::string> args = c.args;
        // Both kinds of output are asked for, so a refusal has to come before the saved preset as
        // well as before the picture. The command's own arguments stay in front, as the first one
        // names the plug-in.
        args.insert(args.end(), {"--preset", preset, "--save-preset", out / "saved.json", "--out", out / "still.png"});
        const pwtest::CommandResult run = runRender(args);
        EXPECT_EQ(run.exitCode, 2) << c.what << "\n" << run.err;
        // The full path is expected, not just the file name.
        EXPECT_NE(run.err.find(preset), std::string::npos) << c.what << ": the file is not named in\n" << run.err;
        for (const char* e : c.expected) {
            EXPECT_NE(run.err.find(e), std::string::npos) << c.what << ": no " << e << " in\n" << run.err;
        }
        EXPECT_TRUE(out.empty()) << c.what << ": something was written";
    }

    // A preset that does not exist is refused in the same way. Its path can lie in the output
    // folder because it is never created, so the folder still has to be empty.
    ScratchDir out;
    const pwtest::CommandResult missing = runRender(
        {"source", "--preset", out / "none.json", "--save-preset", out / "saved.json", "--out", out / "x.png"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find(out / "none.json"), std::string::npos) << missing.err;
    EXPECT_TRUE(out.empty());
}

// One saving render and one loading render that must draw the same picture.
struct RoundTrip {
    const char* what;
    std::vector<std::string> args;   // the first render's command and settings
    // Compared byte for byte, so indentation, order and the final newline are part of what is
    // promised.
    const char* saved;               // the preset it saves
    // Holds no settings, so whatever the second picture shows beyond the defaults came from the
    // preset.
    std::vector<std::string> again;  // the second render's command, before --preset
};

TEST(RenderPresets, ASavedPresetRendersTheSamePicture) {
    // In the first case Style is set twice: the later Gradient wins and is listed last, at the
    // place of its last setting. Angle=0 is the default and is left out. Values are saved in host
    // form, so host:0.3 becomes 0.3 and, in the second case, Source Mix=75% becomes 0.75. With
    // nothing changed, the section is still written, but empty.
    const RoundTrip cases[] = {
        {"source: labels, a colour, a lone channel, numbers, a switch; defaults and overwritten settings left out",
         {"source", "--set", "Style=Radial", "--set", "Palette=Custom (own colors)", "--set", "Color Count=2", "--set",
          "Color A=#FF8000", "--set", "Color B_Sat=0.3", "--set", "Speed=host:0.3", "--set", "Reverse=on", "--set",
          "Angle=0", "--set", "Style=Gradient"},
         R"json({
  "source": {
    "Palette": "Custom (own colors)",
    "Color Count": "2",
    "Color A": "#FF8000",
    "Color B_Sat": 0.3,
    "Speed": 0.3,
    "Reverse": "on",
    "Style": "Gradient"
  }
}
)json",
         {"source"}},
        {"the effect following a source: both sections, without the Source Color --follow sets",
         {"effect", "--follow", "--source-set", "Style=Angular", "--source-set", "Link=B", "--set", "Apply=Hue",
          "--set", "Source Mix=75%"},
         R"json({
  "source": {
    "Style": "Angular",
    "Link": "B"
  },
  "effect": {
    "Apply": "Hue",
    "Source Mix": 0.75
  }
}
)json",
         {"effect", "--follow"}},
        {"nothing changed", {"source"}, "{\n  \"source\": {}\n}\n", {"source"}},
    };
    for (const RoundTrip& c : cases) {
        ScratchDir dir;
        // Shared by both renders: an animated style drawn at another time or size would differ
        // even with a perfect preset.
        const std::vector<std::string> common = {"--size", "64x36", "--time", "1.5"};
        std::vector<std::string> first = c.args;
        first.insert(first.end(), common.begin(), common.end());
        first.insert(first.end(), {"--save-preset", dir / "saved.json", "--out", dir / "first.png"});
        const pwtest::CommandResult saving = runRender(first);
        ASSERT_EQ(saving.exitCode, 0) << c.what << "\n" << saving.err;
        EXPECT_NE(saving.out.find("wrote " + (dir / "saved.json")), std::string::npos) << saving.out;
        // Checked before the second render, so a wrong file is reported as such and not just as a
        // differing picture.
        EXPECT_EQ(readText(dir / "saved.json"), c.saved) << c.what;

        std::vector<std::string> second = c.again;
        second.insert(second.end(), common.begin(), common.end());
        second.insert(second.end(), {"--preset", dir / "saved.json", "--out", dir / "second.png"});
        const pwtest::CommandResult loading = runRender(second);
        ASSERT_EQ(loading.exitCode, 0) << c.what << "\n" << loading.err;

        const pwtest::Picture a = readPicture(dir / "first.png"), b = readPicture(dir / "second.png");
        // Pins the size, as two pictures that both came out empty would compare equal.
        ASSERT_EQ(a.width, 64) << c.what;
        // No tolerance here: the same settings at the same time must give the same bytes, dither
        // included.
        EXPECT_TRUE(a.width == b.width && a.height == b.height && a.rgba == b.rgba) << c.what << ": pictures differ";
    }
}

TEST(RenderPresets, HandWrittenSwitchesMayBeJsonBooleans) {
    struct Case {
        const char* preset;
        const char* saved;  // what the render then saves: defaults are left out
    };
    // Saving again shows how the boolean was read: true comes back as "on", while false equals the
    // default and leaves the section empty.
    const Case cases[] = {
        {R"({"Reverse": true})", "{\n  \"source\": {\n    \"Reverse\": \"on\"\n  }\n}\n"},
        {R"({"Reverse": false})", "{\n  \"source\": {}\n}\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeText(dir / "look.json", c.preset);
        const pwtest::CommandResult run = runRender({"source", "--size", "16x16", "--preset", dir / "look.json",
                                                     "--save-preset", dir / "saved.json", "--out", dir / "still.png"});
        ASSERT_EQ(run.exitCode, 0) << c.preset << "\n" << run.err;
        EXPECT_EQ(readText(dir / "saved.json"), c.saved) << c.preset;
    }
}

// A JSON number is the host value --save-preset writes; a string is read as
// --set reads it, the value as the plug-in shows it.
TEST(RenderPresets, NumbersAreHostValuesAndStringsValuesAsShown) {
    // plugin is the command to run and also the name of the section expected in the saved file.
    struct Case {
        const char* plugin;
        const char* preset;
        const char* saved;
    };
    // Strings are converted from the shown scale to the host's 0 to 1: "90 deg" is a quarter turn
    // and becomes 0.25, "+1 EV" becomes 0.75, and "-50" becomes 0.25. Numbers pass through, so
    // Softness 1 stays 1.0. The second case shows that upper and lower case do not matter in names
    // or values, and that the saved name takes the plug-in's spelling. Hue Rotate "0" is a default
    // and is dropped.
    const Case cases[] = {
        {"source", R"({"Speed": 0.3, "Angle": "90 deg", "Count": "1", "Softness": 1})",
         "{\n  \"source\": {\n    \"Speed\": 0.3,\n    \"Angle\": 0.25,\n    \"Count\": 0.0,\n    \"Softness\": 1.0\n  "
         "}\n}\n"},
        {"source", R"({"speed": "X20", "center x": "-50"})",
         "{\n  \"source\": {\n    \"Speed\": 1.0,\n    \"Center X\": 0.25\n  }\n}\n"},
        {"effect", R"({"Exposure": "+1 EV", "Gamma": "4.00", "Source Mix": 0.25, "Hue Rotate": "0"})",
         "{\n  \"effect\": {\n    \"Exposure\": 0.75,\n    \"Gamma\": 1.0,\n    \"Source Mix\": 0.25\n  }\n}\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeText(dir / "look.json", c.preset);
        const pwtest::CommandResult run = runRender({c.plugin, "--size", "16x16", "--preset", dir / "look.json",
                                                     "--save-preset", dir / "saved.json", "--out", dir / "still.png"});
        ASSERT_EQ(run.exitCode, 0) << c.preset << "\n" << run.err;
        EXPECT_EQ(readText(dir / "saved.json"), c.saved) << c.preset;
    }

    // Strings read exactly as the same --set: "1.00" is gamma 1.00, not the host's 1 (gamma 4.00).
    ScratchDir dir;
    // The preset and the --set arguments below spell the same two values, so the two runs should
    // save identical files.
    writeText(dir / "look.json", R"({"Speed": "x2", "Gamma": "1.00"})");
    const std::vector<std::string> common = {"effect", "--size", "16x16"};
    // Each run writes under its own names, so neither overwrites what the other saved.
    std::vector<std::string> preset = common, set = common;
    preset.insert(preset.end(),
                  {"--preset", dir / "look.json", "--save-preset", dir / "preset.json", "--out", dir / "preset.png"});
    set.insert(set.end(), {"--set", "Speed=x2", "--set", "Gamma=1.00", "--save-preset", dir / "set.json", "--out",
                           dir / "set.png"});
    for (const std::vector<std::string>& args : {preset, set}) {
        const pwtest::CommandResult run = runRender(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    EXPECT_EQ(readText(dir / "preset.json"), readText(dir / "set.json"));
    // Equal files alone could both be wrong in the same way, so this rules out "1.00" having been
    // taken as the host's 1.
    EXPECT_EQ(readText(dir / "preset.json").find("\"Gamma\": 1.0"), std::string::npos) << readText(dir / "preset.json");
}

// Three renders settle it: the preset with Style overridden, the same look from --set alone, and
// the preset untouched.
TEST(RenderPresets, SetWinsOverThePreset) {
    ScratchDir dir;
    writeText(dir / "look.json", R"({"Style": "Solid", "Palette": "Fire"})");
    const std::vector<std::string> common = {"source", "--size", "64x36", "--time", "0.5"};
    std::vector<std::string> withPreset = common;
    // Palette comes from the preset only and Style from both, so the result shows that an override
    // replaces one setting and keeps the rest.
    withPreset.insert(withPreset.end(), {"--preset", dir / "look.json", "--set", "Style=Radial", "--save-preset",
                                         dir / "saved.json", "--out", dir / "preset.png"});
    std::vector<std::string> setOnly = common;
    setOnly.insert(setOnly.end(), {"--set", "Palette=Fire", "--set", "Style=Radial", "--out", dir / "set.png"});
    std::vector<std::string> presetOnly = common;
    presetOnly.insert(presetOnly.end(), {"--preset", dir / "look.json", "--out", dir / "solid.png"});
    for (const std::vector<std::string>& args : {withPreset, setOnly, presetOnly}) {
        const pwtest::CommandResult run = runRender(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    // Style follows Palette although the preset names it first, because --set is applied after the
    // preset and moves the setting to the end.
    EXPECT_EQ(readText(dir / "saved.json"),
              "{\n  \"source\": {\n    \"Palette\": \"Fire\",\n    \"Style\": \"Radial\"\n  }\n}\n");
    const pwtest::Picture preset = readPicture(dir / "preset.png"), set = readPicture(dir / "set.png"),
                          solid = readPicture(dir / "solid.png");
    // Guards the comparisons below against pictures that are both empty.
    ASSERT_EQ(preset.width, 64);
    EXPECT_EQ(preset.rgba, set.rgba);
    // Shows that Radial and Solid really look different here; otherwise the equality above would
    // prove nothing about which one won.
    EXPECT_NE(preset.rgba, solid.rgba);
}

// The viewer saves both plug-ins' sections; one left empty must not stop a
// render of the other.
TEST(RenderPresets, AnEmptySectionOfAPlugInNotRenderedIsNoError) {
    ScratchDir dir;
    // An "effect" section with a setting in it is refused for the source, as the bad presets above
    // show; only the empty one is let through.
    writeText(dir / "both.json", R"({"source": {"Style": "Radial"}, "effect": {}})");
    const std::vector<std::string> common = {"source", "--size", "64x36", "--time", "0.5"};
    std::vector<std::string> withPreset = common, setOnly = common;
    // The same look is asked for once through the preset and once through --set, at the same size
    // and time, so the pictures can be compared directly.
    withPreset.insert(withPreset.end(), {"--preset", dir / "both.json", "--out", dir / "preset.png"});
    setOnly.insert(setOnly.end(), {"--set", "Style=Radial", "--out", dir / "set.png"});
    for (const std::vector<std::string>& args : {withPreset, setOnly}) {
        const pwtest::CommandResult run = runRender(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    // Exit code 0 alone would also fit a preset that was ignored. Radial is not the default style,
    // so matching the --set picture shows that the "source" section was applied.
    EXPECT_EQ(readPicture(dir / "preset.png").rgba, readPicture(dir / "set.png").rgba);
}

}  // namespace
