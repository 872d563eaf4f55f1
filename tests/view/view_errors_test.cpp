// Bad input stops the viewer with exit code 2 and one line on stderr, before
// any picture is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/view/view_run.h"

namespace {

using pwtest::CommandResult;
using pwtest::ScratchDir;

// One run of the viewer that must fail. An empty mention or a line of 0 turns that check off, so a
// case states only what its message can be held to.
struct BadRun {
    const char* what;
    std::vector<std::string> args;    // "@" stands for the scratch folder's path
    std::vector<std::string> env;     // "NAME=value", or "NAME" to remove it
    std::vector<std::string> script;  // the good lines that write pictures come first
    std::string mention;              // the message names this, when set
    int line = 0;                     // the message names this script line, when set
};

// "@" alone, and "@/" anywhere, stand for the scratch folder.
std::string expand(std::string s, const ScratchDir& dir) {
    // A lone "@" is matched whole, so an argument such as the preset given as a folder becomes the
    // bare path.
    if (s == "@") return dir.path().string();
    // Only the "@" is replaced and the slash stays, so "save-frame source @/frame.png" ends in the
    // folder's path followed by "/frame.png". An "@" inside a longer text with no slash after it
    // is left alone.
    for (size_t at; (at = s.find("@/")) != std::string::npos;) s.replace(at, 1, dir.path().string());
    return s;
}

TEST(ViewErrors, BadInputStopsWithOneLineAndWritesNothing) {
    const std::vector<std::string> good = {"frames 2", "screenshot @/shot.png", "save-frame source @/frame.png",
                                           "save-preset @/preset.json", "panel @/panel.json"};
    const auto then = [&good](std::initializer_list<std::string> more) {
        std::vector<std::string> lines = good;
        lines.insert(lines.end(), more);
        return lines;
    };
    // The cases that pass their own --script leave the script list empty, so the loop below writes
    // no second --script option for them. "DISPLAY" without a value removes the variable.
    const BadRun cases[] = {
        {"no module in the folder given", {"--modules", "/nonexistent"}, {}, good, "/nonexistent"},
        {"an input that is no PNG", {"--input", "@/garbage.png"}, {}, good, "garbage.png"},
        {"a missing input", {"--input", "@/missing.png"}, {}, good, "missing.png"},
        {"a bad preset value", {"--preset", "@/bad.json"}, {}, good, "bad.json"},
        {"a bad size", {"--size", "wide"}, {}, good, "wide"},
        {"an unknown option", {"--colour", "red"}, {}, good, "--colour"},
        {"a missing script", {"--script", "@/missing.script"}, {}, {}, "missing.script"},
        {"a preset that is a folder", {"--preset", "@"}, {}, good, "Is a directory"},
        {"an input that is a folder", {"--input", "@"}, {}, good, "Is a directory"},
        {"a script that is a folder", {"--script", "@"}, {}, {}, "Is a directory"},
        {"no display", {}, {"DISPLAY"}, good, ""},
        // Mesa then offers nothing above 3.3 and refuses the 4.1 core context.
        {"OpenGL below 4.1", {}, {"MESA_GL_VERSION_OVERRIDE=3.3"}, good, "4.1"},
        {"an unknown command", {}, {}, then({"# the next one is wrong", "", "jump 3"}), "jump", 8},
        {"an unknown parameter", {}, {}, then({"set source Sparkle=0.5"}), "Sparkle", 6},
        {"an unknown label", {}, {}, then({"set source Style=Hexagon"}), "Hexagon", 6},
        {"an unknown plug-in", {}, {}, then({"set filter Style=Radial"}), "filter", 6},
        {"a value out of range", {}, {}, then({"set effect Source Mix=150%"}), "\"0%\" to \"100%\"", 6},
        {"a value as shown out of range", {}, {}, then({"set source Hue Shift=400 deg"}), "360 deg", 6},
        // The count's texts follow the style set before it: Angular counts up to 12.
        {"a count as shown beyond its style's",
         {},
         {},
         then({"set source Style=Angular", "set source Count=13"}),
         "\"1\" to \"12\"",
         7},
        {"a set without a value", {}, {}, then({"set source Style"}), "", 6},
        // A set line without a plug-in is for the current tab's: the source's at first.
        {"a parameter the source lacks, on its tab", {}, {}, then({"set Apply=Hue"}), "Apply", 6},
        {"a parameter the effect lacks, on its tab", {}, {}, then({"tab effect", "set Link=B"}), "Link", 7},
        {"a bad frame count", {}, {}, then({"frames many"}), "many", 6},
        {"a tempo just above the fastest", {}, {}, then({"bpm 999.5"}), "999.5", 6},
        {"an unknown preview", {}, {}, then({"show all"}), "all", 6},
        {"an unknown input", {}, {}, then({"input camera"}), "camera", 6},
        {"a save without a file", {}, {}, then({"screenshot"}), "", 6},
        {"a malformed brand colour", {"--colors", "#FF3366,#FF33"}, {}, good, "#FF33"},
        {"a brand picture that is no picture", {"--palette-from", "@/garbage.png"}, {}, good, "garbage.png"},
        {"two brand palettes", {"--colors", "#FF3366", "--palette-from", "@/garbage.png"}, {}, good, "--colors"},
        {"a malformed colors line", {}, {}, then({"colors #FF3366,#GG0000"}), "#GG0000", 6},
        {"nine colours on a line",
         {},
         {},
         then({"colors #010101,#020202,#030303,#040404,#050505,#060606,#070707,"
               "#080808,#090909"}),
         "at most 8",
         6},
        {"a palette-from line without its picture", {}, {}, then({"palette-from @/missing.png"}), "missing.png", 6},
    };
    for (const BadRun& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so a file left by one run cannot be blamed on the next.
        ScratchDir dir;
        std::ofstream(dir / "garbage.png", std::ios::binary) << "not a picture\n";
        // Well-formed JSON whose Style label does not exist, so the run has to fail on the value
        // and not on the syntax.
        std::ofstream(dir / "bad.json", std::ios::binary) << R"({"source": {"Style": "Hexagon"}})";
        const std::string script = dir / "run.script";
        {
            // The stream lives in its own block so that it is flushed and closed before the viewer
            // reads the script.
            std::ofstream out(script, std::ios::binary);
            for (const std::string& line : c.script) out << expand(line, dir) << '\n';
        }
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(expand(a, dir));
        if (!c.script.empty()) args.insert(args.end(), {"--script", script});

        const CommandResult run = pwtest::runView(args, c.env);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // With the newline count and the last character below, it pins the output to exactly one
        // finished line.
        EXPECT_EQ(run.err.rfind("prismwell-view: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.back(), '\n') << run.err;
        if (!c.mention.empty()) {
            EXPECT_NE(run.err.find(c.mention), std::string::npos) << run.err;
        }
        if (c.line != 0) {
            // Counted without the script's path, which may hold digits of its own.
            std::string message = run.err;
            for (size_t at; (at = message.find(script)) != std::string::npos;) message.erase(at, script.size());
            const std::regex number("(^|[^0-9])" + std::to_string(c.line) + "([^0-9]|$)");
            EXPECT_TRUE(std::regex_search(message, number)) << "line " << c.line << " not named: " << run.err;
        }
        // The test itself made these three files. Another name in the folder means that the viewer
        // saved something before it had rejected the input.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "garbage.png" || name == "bad.json" || name == "run.script") << name << " written";
        }
    }
}

// Here the input is good and the save itself fails while running, which is told apart by exit code
// 1 instead of 2.
TEST(ViewErrors, AFailedSaveStopsWithOneLineAndLeavesNothing) {
    const std::pair<const char*, const char*> saves[] = {
        {"screenshot", "shot.png"}, {"save-frame source", "frame.png"}, {"panel", "panel.json"}};
    for (const auto& [save, file] : saves) {
        SCOPED_TRACE(save);
        // The script goes to a folder of its own, so that dir holds nothing but what the save
        // leaves and can be checked for being empty.
        ScratchDir dir, scripts;
        // The inner parentheses build a std::string first; adding the two character pointers
        // directly would not compile.
        const std::string line = save + (" " + (dir / file));
        // Declared outside the block so that the result outlives the limit, which covers the run
        // alone.
        CommandResult run;
        {
            // Far below each of these files, far above the one line said.
            const pwtest::FileSizeLimit limit(1024);
            run = pwtest::runViewScript(scripts, "save", {"frames 2", line}, {"--size", "256x256"});
        }
        // Writing past a file size limit raises a signal that by default ends the process. The
        // viewer has to survive it and see the write fail, which gives the "File too large" text
        // checked below.
        EXPECT_FALSE(run.killed) << "ended by the signal of the limit";
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.err.rfind("prismwell-view: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("cannot write " + dir.path().string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // A file cut off at the limit must not stay behind either.
        EXPECT_TRUE(dir.empty());
    }
}

}  // namespace
