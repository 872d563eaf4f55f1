// docs/parameters.md is what the plug-ins say about their parameters now, and
// what it says one BPM Sync length does is what the renders show.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/render/command_run.h"

namespace {

using pwtest::largestDifference;
using pwtest::readPicture;
using pwtest::runRender;
using pwtest::ScratchDir;

// The path is built from the PW_SOURCE_DIR macro, so the working directory of the test does not
// matter as long as that macro names the source tree. A file that cannot be opened gives an empty
// string, and the comparisons below then fail on it instead of throwing.
std::string committedDoc() {
    std::ifstream file(std::string(PW_SOURCE_DIR) + "/docs/parameters.md");
    std::ostringstream committed;
    committed << file.rdbuf();
    return committed.str();
}

TEST(ParametersDoc, IsCurrent) {
    const pwtest::CommandResult run = pwtest::runRender({"params", "--markdown"});
    // Stops here on a failed command, so its error output is reported and not a misleading
    // difference in the document.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole text must match byte for byte, blank lines included. EXPECT_TRUE over == keeps a
    // failure short, where EXPECT_EQ would print both documents.
    EXPECT_TRUE(run.out == committedDoc())
        << "docs/parameters.md differs from what the plug-ins report; regenerate it with\n"
           "  cmake --build --preset dev --target parameters-doc";
}

TEST(ParametersDoc, PlainListingNamesEveryParameterWithItsShownValue) {
    const pwtest::CommandResult run = pwtest::runRender({"params", "source"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // These are plain substring searches over the whole listing, so a quoted value is not tied to
    // one parameter. Adding or removing a source parameter changes the count and needs the 61
    // updated.
    for (const char* expected : {"Prismwell_Source: 61 parameters", "\"Combo Split\"", "\"x1.00\"", "\"Off\"",
                                 "options: Solid, Combo Split, Gradient"}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out.substr(0, 2000);
    }
    EXPECT_EQ(run.out.find("Prismwell_Effect"), std::string::npos) << "only the plug-in asked for";
}

// The "What it does" cell of the row named name in the plug-in's table, or "" when there is none.
std::string whatItDoes(const std::string& markdown, const std::string& plugin, const std::string& name) {
    // The " (" after the name makes the heading match the whole plug-in name and not a longer one
    // that begins with it.
    const size_t section = markdown.find("## " + plugin + " (");
    if (section == std::string::npos) return {};
    // The table is cut off at the next second-level heading, because both plug-ins have rows such
    // as "BPM Sync" and "Palette" and a search running on would find the other one's. The last
    // section has no such heading and runs to the end of the text.
    const size_t end = markdown.find("\n## ", section + 1);
    std::istringstream table(markdown.substr(section, end == std::string::npos ? end : end - section));
    for (std::string line; std::getline(table, line);) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        // The leading '|' of a row yields an empty cell 0, which puts the name at 2 and the
        // description at 8. Cells keep their padding, so comparing with " Palette " does not match
        // "Style Palette". A '|' inside a cell would shift the cells after it.
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
        // "", "#", "Name", "Type", "Default", "Shown as", "Range", "Group", "What it does", "Options"
        if (cells.size() >= 9 && cells[2] == " " + name + " ") return cells[8];
    }
    return {};
}

// One table row and the phrases its description must contain, each matched with its exact case and
// spacing.
struct DescriptionCase {
    const char* plugin;
    const char* name;
    std::vector<const char*> says;
};

// What a render of each shows.
TEST(ParametersDoc, DescriptionsSayWhatTheRendersShow) {
    // Reads the text the plug-ins report now, so the phrases are checked even while the committed
    // file is out of date.
    const pwtest::CommandResult run = pwtest::runRender({"params", "--markdown"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const DescriptionCase cases[] = {
        {"Prismwell_Source",
         "BPM Sync",
         {"one step per this length", "Solid and 7 Color move on one colour", "an eighth of a turn", "round after 8",
          "60-30-10 a quarter of its bands (round after 4)",
          "Gradient and Radial run a quarter of the way along their colours, there and back after 8"}},
        {"Prismwell_Effect", "BPM Sync", {"one step per this length", "Solid and 7 Color move on one colour"}},
        {"Prismwell_Source", "Palette", {"the palette the style paints with"}},
        {"Prismwell_Effect", "Palette", {"the Palette Map's palette", "Custom takes Color and Colorize"}},
        {"Prismwell_Effect", "Style Palette", {"the palette the effect's own style paints with"}},
    };
    for (const DescriptionCase& c : cases) {
        const std::string text = whatItDoes(run.out, c.plugin, c.name);
        for (const char* expected : c.says) {
            EXPECT_NE(text.find(expected), std::string::npos)
                << c.plugin << " " << c.name << " should say \"" << expected << "\": " << text;
        }
    }
    // An absent phrase would also be "missing" from an empty cell, but the cases above already
    // require text in this same row.
    EXPECT_EQ(whatItDoes(run.out, "Prismwell_Effect", "Palette").find("the style paints with"), std::string::npos)
        << "the effect's Palette is the Palette Map's, not the style's";
}

// 120 BPM: a beat is 0.5 s, a bar 2 s.
constexpr double kBeatSeconds = 0.5;

// One rendered proof of one sentence. The lengths become seconds through beatsPerLength: 8 lengths
// of 4 beats at 0.5 s are rendered at 16 s.
struct SyncCase {
    const char* command;    // "source" or "effect"
    const char* parameter;  // the sync parameter
    const char* saying;     // what the reference's text of it says
    std::vector<std::string> settings;
    // Must agree with the length named in settings: 4 for "1 Bar", 1 for "1 Beat".
    double beatsPerLength;
    int roundAfter;               // lengths after which the picture is the same again
    // Choose lengths that rule out a shorter period. A picture round after 8 but not after 4
    // cannot repeat every 1, 2 or 4 lengths; for 7 it is enough that 1 fails.
    std::vector<int> notRoundAt;  // lengths after which it is not
};

// Each style at a BPM Sync length, and each run of the Palette Map at a Map BPM Sync length, comes round after
// the lengths docs/parameters.md gives, and not before.
TEST(ParametersDoc, BpmSyncLengthsAreWhatTheRendersShow) {
    // The cases hold only c_str() pointers into these strings, so the strings must outlive the
    // loop and stay unchanged.
    const std::string gradientAndRadial =
        "Gradient and Radial run a quarter of the way along their colours, there and back after 8";
    const std::string eighthTurns = "Combo Split's line and Angular turn an eighth of a turn (round after 8 lengths)";
    const std::string bands =
        "Combo Split's bands move half a band and 60-30-10 a quarter of its bands (round after 4)";
    const std::string oneColour = "Solid and 7 Color move on one colour";
    // The two Gradient cases differ in length only: 8 bars take 16 s and 8 beats take 4 s, which
    // shows that the period counts lengths and not seconds.
    const SyncCase cases[] = {
        {"source", "BPM Sync", gradientAndRadial.c_str(), {"Style=Gradient", "BPM Sync=1 Bar"}, 4, 8, {1, 4}},
        {"source", "BPM Sync", gradientAndRadial.c_str(), {"Style=Gradient", "BPM Sync=1 Beat"}, 1, 8, {4}},
        {"source", "BPM Sync", gradientAndRadial.c_str(), {"Style=Radial", "BPM Sync=1 Bar"}, 4, 8, {4}},
        {"source", "BPM Sync", eighthTurns.c_str(), {"Style=Angular", "BPM Sync=1 Bar"}, 4, 8, {4}},
        {"source", "BPM Sync", eighthTurns.c_str(), {"Style=Combo Split", "BPM Sync=1 Bar"}, 4, 8, {4}},
        {"source", "BPM Sync", bands.c_str(), {"Style=Combo Split", "Count=host:1", "BPM Sync=1 Bar"}, 4, 4, {1, 2}},
        {"source", "BPM Sync", bands.c_str(), {"Style=60-30-10", "BPM Sync=1 Bar"}, 4, 4, {1, 2}},
        {"source",
         "BPM Sync",
         oneColour.c_str(),
         {"Style=Solid", "Palette=Custom (own colors)", "Color Count=3", "BPM Sync=1 Bar"},
         4,
         3,
         {1, 2}},
        {"source", "BPM Sync", oneColour.c_str(), {"Style=7 Color", "Mode=Jump", "BPM Sync=1 Bar"}, 4, 7, {1, 3}},
        {"effect",
         "Map BPM Sync",
         "7 Color Run moves on one colour",
         {"Map Mode=7 Color Run", "Map BPM Sync=1 Bar"},
         4,
         7,
         {1, 3}},
        {"effect",
         "Map BPM Sync",
         "Palette Run a seventh of its palette",
         {"Map Mode=Palette Run", "Map BPM Sync=1 Bar"},
         4,
         7,
         {1, 3}},
    };
    const std::string reference = committedDoc();
    for (const SyncCase& c : cases) {
        std::string what;
        for (const std::string& s : c.settings) what += s + " ";
        SCOPED_TRACE(what);
        // The command is a C string, so it is wrapped in std::string to compare its characters and
        // not its address.
        const std::string section = std::string(c.command) == "source" ? "Prismwell_Source" : "Prismwell_Effect";
        EXPECT_NE(whatItDoes(reference, section, c.parameter).find(c.saying), std::string::npos)
            << section << "'s " << c.parameter << " should say \"" << c.saying << "\"";
        // Made anew for each case, since the cases reuse the same file names.
        ScratchDir dir;
        // The picture so many lengths after the start; --time renders the frames before unseen.
        const auto renderAt = [&](int lengths, const std::string& name) {
            // At 4 frames a second and 120 BPM a beat is two frames, so each time asked for falls
            // exactly on a frame.
            std::vector<std::string> args{
                c.command, "--size", "48x27",
                "--fps",   "4",      "--bpm",
                "120",     "--time", std::to_string(lengths * c.beatsPerLength * kBeatSeconds)};
            for (const std::string& s : c.settings) args.insert(args.end(), {"--set", s});
            args.insert(args.end(), {"--out", dir / name});
            const pwtest::CommandResult run = runRender(args);
            // ASSERT_EQ returns nothing and cannot be used in a lambda that returns a picture, so
            // after a failed run readPicture is still called.
            EXPECT_EQ(run.exitCode, 0) << run.err;
            return readPicture(dir / name);
        };
        const pwtest::Picture start = renderAt(0, "start.png");
        // Up to 2 steps pass as rounding, while the check below demands more than 40. A difference
        // in between, such as 10, fails either way, so a near match is never taken for proof.
        EXPECT_LE(largestDifference(renderAt(c.roundAfter, "round.png"), start), 2)
            << "not round after " << c.roundAfter << " lengths";
        for (int lengths : c.notRoundAt) {
            EXPECT_GT(largestDifference(renderAt(lengths, "other.png"), start), 40)
                << "already round after " << lengths << " lengths";
        }
    }
}

}  // namespace
