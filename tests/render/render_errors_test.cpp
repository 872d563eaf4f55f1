// Requests that cannot be carried out as asked: a helpful message, exit code
// 2, and nothing written. A missing ffmpeg is a failure of the machine (1).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/render/command_run.h"

namespace {

using pwtest::runRender;
using pwtest::ScratchDir;

// One row of the table below. The loop appends --out and the row's `out`, placed inside a fresh
// scratch folder, so a row gives no --out of its own. `expected` is looked for as a substring of
// stderr, so it need hold just the telling part of the message.
struct BadRequest {
    const char* what;
    std::vector<std::string> args;  // then --out DIR/out
    std::string expected;           // in the message
    // Rows whose mistake depends on the kind of output name their own: "--frames 3" is wrong for
    // still.png but fits a folder of PNGs.
    const char* out = "frames/";
};

// A folder that is there, where a file is asked for.
constexpr const char* kFolder = PW_SOURCE_DIR "/tests/render/data";

// Runs the command once per row and holds it to three things: exit code 2, the expected words in
// stderr, and a scratch folder whose listing is the same as before the run.
TEST(RenderErrors, BadRequestsExplainThemselvesAndWriteNothing) {
    const BadRequest cases[] = {
        {"misspelt name", {"source", "--set", "Stlye=Solid"}, "Did you mean \"Style\"?"},
        {"misspelt label", {"source", "--set", "Style=Soild"}, "Did you mean \"Solid\"?"},
        {"misspelt label in another case", {"source", "--set", "Style=gradiant"}, "\"Gradient\""},
        {"part of a long label", {"source", "--set", "Palette=Nebula"}, "\"Space Nebula\""},
        {"word for a number", {"source", "--set", "Speed=fast"}, "\"Speed\" takes a value as it is shown"},
        {"number out of range", {"source", "--set", "Speed=30"}, "from \"x0.00\" to \"x20.00\""},
        {"shown value out of range", {"source", "--set", "Hue Shift=400 deg"}, "from \"0 deg\" to \"360 deg\""},
        {"host value out of range", {"source", "--set", "Speed=host:1.5"}, "host value from 0 to 1"},
        {"shown value no text reads as", {"source", "--set", "Count=2.5"}, "the nearest are \"2\" and \"3\""},
        {"preset value as shown out of range",
         {"source", "--preset", PW_SOURCE_DIR "/tests/render/data/too-fast.json"},
         "from \"x0.00\" to \"x20.00\""},
        {"short colour", {"source", "--set", "Color A=#12345"}, "#RRGGBB"},
        {"switch", {"source", "--set", "Reverse=maybe"}, "give on or off"},
        {"no value", {"source", "--set", "Speed"}, "NAME=VALUE"},
        {"effect label", {"effect", "--set", "Map Mode=Posterise"}, "Did you mean \"Posterize\"?"},
        {"followed source's name", {"effect", "--follow", "--source-set", "Palete=Fire"}, "\"Palette\""},
        {"source setting without --follow", {"effect", "--source-set", "Style=Solid"}, "--follow"},
        {"size", {"source", "--size", "1280"}, "WIDTHxHEIGHT"},
        {"frames", {"source", "--frames", "0"}, "--frames"},
        {"fps", {"source", "--fps", "0", "--frames", "2"}, "--fps"},
        {"missing input picture",
         {"effect", "--input", "/nonexistent/in.png"},
         "--input /nonexistent/in.png: cannot read it: No such file or directory"},
        {"many frames into one still", {"source", "--frames", "3"}, "holds one picture", "still.png"},
        {"unknown output kind", {"source"}, "FILE.png, DIR/, FILE.mp4, FILE.gif or FILE.mov", "clip.avi"},
        {"codec for an MP4", {"source", "--codec", "hap", "--frames", "2"}, "give --out FILE.mov", "clip.mp4"},
        {"codec for PNGs", {"source", "--codec", "prores", "--frames", "2"}, "give --out FILE.mov"},
        {"unknown codec", {"source", "--codec", "h264", "--frames", "2"}, "hap, hap-alpha, hap-q", "clip.mov"},
        {"misspelt codec", {"source", "--codec", "hapq", "--frames", "2"}, "\"hap-q\"?", "clip.mov"},
        {"codec in capitals for PNGs", {"source", "--codec", "PRORES", "--frames", "2"}, "give --out FILE.mov"},
        {"HAP at a size it cannot take", {"source", "--size", "63x35", "--frames", "2"}, "--size 64x36", "clip.mov"},
        {"loop without bars", {"source", "--loop", "--frames", "2"}, "--loop needs --bars", "clip.mov"},
        {"unknown option", {"source", "--colour", "red"}, "--colour"},
        {"preset that is a folder", {"source", "--preset", kFolder}, "--preset " + std::string(kFolder)},
        {"input that is a folder", {"effect", "--input", kFolder}, "--input " + std::string(kFolder)},
        {"missing preset", {"source", "--preset", "/nonexistent/look.json"}, "No such file or directory"},
        {"preset saved into a missing folder",
         {"source", "--save-preset", "/nonexistent/look.json"},
         "cannot write into /nonexistent: No such file or directory"},
        {"preset saved over a folder", {"source", "--save-preset", kFolder}, "--save-preset " + std::string(kFolder)},
        {"frames into a folder that holds a file", {"source", "--frames", "2"}, "(notes.txt)", "used/"},
        {"parameters into a missing folder", {"params", "source"}, "cannot write into", "missing/params.md"},
        {"parameters over a folder", {"params", "source"}, "Is a directory", "used"},
    };
    for (const BadRequest& c : cases) {
        // A new folder per row, so that a file left by one request cannot be blamed on the next.
        ScratchDir dir;
        // A folder of the user's, holding a file of theirs.
        std::filesystem::create_directory(dir / "used");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the command starts.
        std::ofstream(dir / "used/notes.txt") << "mine";
        std::vector<std::string> args = c.args;
        // With `out` as "still.png" the row {"source", "--frames", "3"} becomes: source --frames 3
        // --out SCRATCH/still.png.
        args.insert(args.end(), {"--out", dir / c.out});
        const pwtest::CommandResult run = runRender(args);
        // EXPECT, not ASSERT: a failing row is reported under its `what` and the remaining rows
        // still run.
        EXPECT_EQ(run.exitCode, 2) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.what << ": message was\n" << run.err;
        // An exact match of the whole listing: it fails on an added file, a removed one, or a
        // folder made before the request was refused. The names are compared, not what notes.txt
        // holds.
        EXPECT_EQ(pwtest::filesUnder(dir.path()), (std::vector<std::string>{"used/", "used/notes.txt"}))
            << c.what << ": something was written";
    }
}

// PATH is pointed at a folder that does not exist, so looking ffmpeg up by name finds nothing. The
// requests themselves are valid, hence exit code 1 and not the 2 of a bad request.
TEST(RenderErrors, ClipsWithoutFfmpegFailClearly) {
    // With --loop, before the loop check renders a frame, or a pack makes a folder.
    const std::vector<std::vector<std::string>> requests = {
        {"source", "--frames", "2", "--out", "clip.mp4"},
        {"source", "--bars", "1", "--loop", "--out", "loop.mov"},
        {"pack", "--looks", "solid-pulse", "--palettes", "fire", "--size", "64x36", "--out", "pack/"},
    };
    for (const std::vector<std::string>& request : requests) {
        SCOPED_TRACE(request.back());
        ScratchDir dir;
        std::vector<std::string> args = request;
        // The output has to stay the last argument of each request, because this line replaces it
        // with the same name inside the scratch folder.
        args.back() = dir / args.back();
        const pwtest::CommandResult run = runRender(args, {"PATH=" + (dir / "no-programs-here")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("needs ffmpeg"), std::string::npos) << run.err;
        // "checking" in stderr would mean that the loop check had begun before ffmpeg was found to
        // be missing.
        EXPECT_EQ(run.err.find("checking"), std::string::npos) << run.err;
        EXPECT_TRUE(dir.empty());
    }
}

TEST(RenderErrors, AMissingModuleNamesWhereItLooked) {
    ScratchDir dir;
    // The empty scratch folder doubles as the module folder, so the source module cannot be there.
    // --modules goes before the subcommand.
    const pwtest::CommandResult run = runRender({"--modules", dir.path().string(), "source", "--out", dir / "x.png"});
    EXPECT_EQ(run.exitCode, 1);
    // The full path has to be in the message, not just the module's name, so that a user sees
    // which folder was searched.
    EXPECT_NE(run.err.find(dir / "Prismwell_Source.so"), std::string::npos) << run.err;
    EXPECT_TRUE(dir.empty());
}

// Following a link without a source is allowed: the still is rendered and the exit code is 0 in
// all these cases. What differs is whether stderr carries the warning.
TEST(RenderErrors, FollowingALinkNoSourceRendersOnIsWarned) {
    struct Case {
        std::vector<std::string> args;
        const char* warning;  // nullptr: none
    };
    // The second row shows that --follow alone does not silence the warning: its source is not on
    // Link C. The fourth moves that source to Link D and follows D, so the two meet and nothing is
    // said.
    const Case cases[] = {
        {{"--set", "Source Color=Follow B"}, "Source Color is Follow B, but no source renders on Link B"},
        {{"--follow", "--set", "Source Color=Follow C"}, "Source Color is Follow C, but no source renders on Link C"},
        {{"--follow"}, nullptr},
        {{"--follow", "--source-set", "Link=D", "--set", "Source Color=Follow D"}, nullptr},
        {{"--set", "Source Color=Own Style"}, nullptr},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::vector<std::string> args = {"effect", "--size", "16x16", "--out", dir / "still.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const pwtest::CommandResult run = runRender(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        if (c.warning != nullptr) {
            EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
        } else {
            // Looks for the part of the warning that names no link, so a warning about a link of
            // any letter fails the case.
            EXPECT_EQ(run.err.find("no source renders"), std::string::npos) << run.err;
        }
    }
}

}  // namespace
