// What a person types into the panel (type lines drive the same fields: a
// slider's Ctrl+click text, a colour's hex field) and what the hex fields
// show: read as prismwell-render --set reads them, drawn exactly. Settings
// the plug-in sets back are told with their script line.
#include <gtest/gtest.h>

#include <regex>

#include "tests/view/view_run.h"

namespace {

using nlohmann::json;
using pwtest::CommandResult;
using pwtest::findControl;
using pwtest::readJson;
using pwtest::readPicture;
using pwtest::runViewScript;
using pwtest::ScratchDir;

// A small frame keeps the runs short, and its centre is the pixel (32, 18) read below.
const std::vector<std::string> kSize = {"--size", "64x36"};

// Runs lines after a first frame, then one more frame, and returns the panel file.
json panelAfter(const ScratchDir& dir, std::vector<std::string> lines) {
    // The frame comes before the panel line so that the file shows the values after the plug-ins
    // have taken them.
    lines.insert(lines.end(), {"frames 1", "panel " + dir / "panel.json"});
    const CommandResult view = runViewScript(dir, "entry", lines, kSize);
    // A failed run is recorded but does not return from here; the caller's own checks on the panel
    // then stop the test.
    EXPECT_EQ(view.exitCode, 0) << view.err;
    return readJson(dir / "panel.json");
}

struct HexCase {
    const char* what;
    std::vector<std::string> lines;
    const char* hex;  // the hex field's text
    float alpha;      // the slot's alpha after them
};

TEST(ViewEntry, HexFieldShowsTheSlotsColour) {
    // In the last case hue 0.5 at half saturation and half brightness has channels 0.25, 0.5 and
    // 0.5. Times 255 that is 63.75, 127.5 and 127.5, which round to 64, 128 and 128, or #408080.
    // The alpha case sets 0.5 first, and the typed hex must leave it alone.
    const HexCase cases[] = {
        {"red by its channels",
         {"set source Color A=0", "set source Color A_Sat=1", "set source Color A_Bri=1"},
         "#FF0000",
         1.0f},
        {"#FF3366 set", {"set source Color A=#FF3366"}, "#FF3366", 1.0f},
        {"#FF3366 typed into the hex field", {"type source Color A=#FF3366"}, "#FF3366", 1.0f},
        {"a hex typed keeps the alpha",
         {"set source Color A_Alpha=0.5", "type source Color A=#00FF80"},
         "#00FF80",
         0.5f},
        {"a colour no hex sets exactly: the nearest",
         {"set source Color A=0.5", "set source Color A_Sat=0.5", "set source Color A_Bri=0.5"},
         "#408080",
         1.0f},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        // A count of its own keeps the slot's colour in place of the palette's.
        std::vector<std::string> lines = {"set source Color Count=1", "frames 1"};
        // The case's lines follow a frame of their own, so the count has already reached the
        // plug-in when the colour is set.
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        const json panel = panelAfter(dir, lines);
        const json* colour = findControl(panel, "source", "Color A");
        ASSERT_NE(colour, nullptr) << panel.dump();
        EXPECT_EQ(colour->value("text", ""), c.hex) << colour->dump();
        // The size is checked first because the alpha is read at index 3; a missing value counts
        // as size 0 and stops here.
        ASSERT_EQ(colour->value("value", json()).size(), 4u) << colour->dump();
        // Exact equality holds for floats here, as 0.5 and 1 are both represented without
        // rounding.
        EXPECT_EQ((*colour)["value"][3].get<float>(), c.alpha) << colour->dump();
    }
}

TEST(ViewEntry, TypedHexIsTheColourDrawn) {
    for (const char* hex : {"#FF3366", "#10E0A0"}) {
        SCOPED_TRACE(hex);
        ScratchDir dir;
        // The solid style with a count of 1 fills the frame with Color A alone, so one pixel is
        // enough to judge the colour.
        const CommandResult view = runViewScript(
            dir, "hex",
            {"set source Style=Solid", "set source Color Count=1", "frames 1",
             std::string("type source Color A=") + hex, "frames 1", "save-frame source " + dir / "frame.png"},
            kSize);
        ASSERT_EQ(view.exitCode, 0) << view.err;
        const pwtest::Picture frame = readPicture(dir / "frame.png");
        // Guards the pixel read below against a frame that is missing or of another size.
        ASSERT_EQ(frame.width, 64);
        // Skips the # and reads the rest in base 16: #10E0A0 gives 0x10, 0xE0 and 0xA0, or 16, 224
        // and 160.
        const unsigned long rgb = std::stoul(hex + 1, nullptr, 16);
        const uint8_t* pixel = frame.at(32, 18);
        EXPECT_EQ(pixel[0], (rgb >> 16) & 0xFF);
        EXPECT_EQ(pixel[1], (rgb >> 8) & 0xFF);
        EXPECT_EQ(pixel[2], rgb & 0xFF);
        EXPECT_EQ(pixel[3], 255);
    }
}

struct TypedCase {
    const char* what;
    std::vector<std::string> lines;
    const char* plugin;
    const char* control;
    const char* text;  // the slider's value text after them
};

TEST(ViewEntry, SliderTextTakesTheValueAsShown) {
    // What is compared is the text shown afterwards, not the text typed, so "x2" comes back as
    // "x2.00". The last case names no plug-in in its type line and relies on the tab line before
    // it.
    const TypedCase cases[] = {
        {"a factor", {"type source Speed=x2.00"}, "source", "Speed", "x2.00"},
        {"a factor without its decimals", {"type source Speed=x2"}, "source", "Speed", "x2.00"},
        {"degrees", {"type source Hue Shift=90 deg"}, "source", "Hue Shift", "90 deg"},
        {"a percentage", {"type effect Source Mix=50%"}, "effect", "Source Mix", "50%"},
        {"on the current tab", {"tab effect", "type Source Mix=25%"}, "effect", "Source Mix", "25%"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        // Sent for the source's cases too, where it makes no difference to the control that is
        // read.
        std::vector<std::string> lines = {"set effect Source Color=Own Style", "frames 1"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        const json panel = panelAfter(dir, lines);
        const json* control = findControl(panel, c.plugin, c.control);
        ASSERT_NE(control, nullptr) << panel.dump();
        EXPECT_EQ(control->value("text", ""), c.text) << control->dump();
    }
}

struct RefusedCase {
    const char* what;
    const char* line;
    // A part of the error text that lets the user find the mistake: the value refused, the
    // control's name or the form expected.
    const char* mention;
};

TEST(ViewEntry, TextNoValueForTheControlStopsAtItsLine) {
    const RefusedCase cases[] = {
        {"a factor out of range", "type source Speed=x500", "x500"},
        {"a word", "type source Speed=fast", "fast"},
        {"a control the panel does not show", "type source Bands=0.5", "Bands"},
        {"no text", "type source Speed", "NAME=TEXT"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        // The empty second line is there to be counted: the bad line is then the third, and the
        // error must say 3.
        const CommandResult view =
            runViewScript(dir, "refused", {"frames 1", "", c.line, "save-preset " + dir / "look.json"}, kSize);
        EXPECT_EQ(view.exitCode, 2);
        EXPECT_NE(view.err.find("refused.script:3: "), std::string::npos) << view.err;
        EXPECT_NE(view.err.find(c.mention), std::string::npos) << view.err;
        // The preset line comes after the bad one, so a readable preset would mean the script had
        // not stopped.
        EXPECT_TRUE(readJson(dir / "look.json").is_discarded()) << "the script went on";
    }
}

struct OverrideCase {
    const char* what;
    std::vector<std::string> lines;  // then a frame and save-preset
    int line;                        // the line told, 0 for none
};

// A colour set while its count is Auto is the palette's again after the
// frame that sent it: the line is told, and the preset holds what is drawn.
TEST(ViewEntry, ASetThePlugInOverridesIsToldWithItsLine) {
    const OverrideCase cases[] = {
        {"before the first frame", {"set source Palette=Fire", "set source Color A=#FF3366"}, 2},
        {"with a new palette in the same frame",
         {"frames 1", "set source Palette=Fire", "# the colour goes with it", "set source Color A=#FF3366"},
         4},
        {"typed with a new palette in the same frame",
         {"frames 1", "set source Palette=Fire", "type source Color A=#FF3366"},
         3},
        {"with a count of its own", {"set source Color Count=2", "set source Color A=#FF3366"}, 0},
        {"after the first frame: the plug-in keeps it", {"frames 1", "set source Color A=#FF3366"}, 0},
    };
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::vector<std::string> lines = c.lines;
        // The plug-in takes its palette back while drawing, so a frame has to run before the
        // preset is saved.
        lines.insert(lines.end(), {"frames 1", "save-preset " + dir / "look.json"});
        const CommandResult view = runViewScript(dir, "override", lines, kSize);
        ASSERT_EQ(view.exitCode, 0) << view.err;
        // Group 1 is the script's line number. The open end of the name lets the message be about
        // Color A or one of its companions, such as Color A_Sat.
        const std::regex told("override\\.script:([0-9]+): the plug-in changed \"Color A[^\"]*\" after it was set");
        std::smatch match;
        const json preset = readJson(dir / "look.json");
        ASSERT_TRUE(preset.is_object());
        // Both outcomes are checked twice, in the message and in the preset, so a silent change
        // fails as surely as a false report.
        if (c.line == 0) {
            EXPECT_FALSE(std::regex_search(view.err, told)) << view.err;
            EXPECT_EQ(preset["source"].value("Color A", ""), "#FF3366") << preset.dump();
        } else {
            // The match keeps iterators into view.err, so that string has to live as long as the
            // match is read.
            ASSERT_TRUE(std::regex_search(view.err, match, told)) << view.err;
            EXPECT_EQ(std::stoi(match[1]), c.line) << view.err;
            EXPECT_NE(preset["source"].value("Color A", ""), "#FF3366") << preset.dump();
        }
    }
}

}  // namespace
