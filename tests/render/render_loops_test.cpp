// QuickTime clips for VJ hosts and loops of whole bars: what ffprobe and
// ffmpeg read back from the files the command wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "tests/render/command_run.h"

namespace {

using pwtest::readPicture;
using pwtest::runRender;
using pwtest::ScratchDir;

// Renders clips, stills and frame folders with the command and reads them back, through ffprobe
// for the format and frame count and through ffmpeg or readPicture for the pixels. Much of it
// turns on whether a length of whole bars comes round to its first frame. Without --loop the
// command renders such a clip and adds a note if it does not loop; with --loop it refuses with
// code 2 and writes nothing. Several tests run both ways to hold the two answers together.
std::string probe(const std::string& file) {
    // -count_frames decodes the stream, so the count is of frames that can be read, not one taken
    // from the header. The fields come back in ffprobe's own order, with pix_fmt before the count
    // although it is asked for last, giving a line like hap,Hap1,64,36,rgb0,12.
    const pwtest::CommandResult run = pwtest::runProgram(
        "/usr/bin/ffprobe",
        {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=codec_name,codec_tag_string,width,height,nb_read_frames,pix_fmt", "-of", "csv=p=0", "file:" + file});
    // Keeps the newline ffprobe ends with, which is why callers add one to the text they expect.
    return run.out;
}

// One decoded frame as an RGBA picture (frame 0 is the first), rounded
// accurately: ffmpeg's fast YUV conversion alone is off by up to 3 levels.
pwtest::Picture decodedFrame(const std::string& clip, int frame, const std::string& png) {
    // The comma inside eq() is escaped because a bare one would end the filter in ffmpeg's filter
    // syntax. The file: prefix keeps a path from being taken for a protocol or an option.
    const pwtest::CommandResult run = pwtest::runProgram(
        "/usr/bin/ffmpeg",
        {"-v", "error", "-nostdin", "-y", "-i", "file:" + clip, "-vf", "select=eq(n\\," + std::to_string(frame) + ")",
         "-frames:v", "1", "-sws_flags", "accurate_rnd+full_chroma_int", "-pix_fmt", "rgba", "file:" + png});
    // An EXPECT, because googletest's ASSERT macros return without a value and so cannot be used
    // in a function that returns a picture.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readPicture(png);
}

// Mean absolute difference of the colour channels, 0..255.
double meanDifference(const pwtest::Picture& a, const pwtest::Picture& b) {
    EXPECT_EQ(a.rgba.size(), b.rgba.size());
    // The EXPECT above does not stop the function, so this return is what prevents reading past
    // the shorter picture or dividing by zero. 255 is the largest possible mean, which makes a
    // comparison that looks for a small difference fail.
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 255.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        if (i % 4 != 3) sum += std::abs(a.rgba[i] - b.rgba[i]);
    }
    // Three of every four bytes were added up: a 64x32 picture has 8192 bytes, so the sum is
    // divided by 6144.
    return sum / static_cast<double>(a.rgba.size() / 4 * 3);
}

TEST(RenderLoops, MovCodecsKeepSizeFramesAndAlpha) {
    struct Case {
        const char* codec;  // "" for the default
        const char* plugin;
        const char* size;
        const char* probe;  // ffprobe's codec,tag (the texture or profile),width,height,pix_fmt,frames
        bool alpha;         // the effect's test card has a transparent corner
    };
    // The rows also show that codec names are taken in either case, and that ProRes keeps 63x35, a
    // size for which HAP is refused elsewhere with 64x36 offered instead.
    const Case cases[] = {
        {"", "source", "64x36", "hap,Hap1,64,36,rgb0,12", false},
        {"hap", "source", "64x36", "hap,Hap1,64,36,rgb0,12", false},
        {"hap-alpha", "effect", "64x36", "hap,Hap5,64,36,rgba,12", true},
        {"HAP-Q", "source", "32x16", "hap,HapY,32,16,rgb0,12", false},
        {"prores", "source", "63x35", "prores,apch,63,35,yuv422p10le,12", false},  // 422 HQ
        {"prores-4444", "effect", "64x36", "prores,ap4h,64,36,yuva444p12le,12", true},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::vector<std::string> args = {c.plugin, "--frames", "12", "--size", c.size, "--out", dir / "loop.mov"};
        if (*c.codec != '\0') args.insert(args.end(), {"--codec", c.codec});
        const pwtest::CommandResult run = runRender(args);
        // Without a clip there is nothing to probe or decode, so a failed render ends the test
        // here.
        ASSERT_EQ(run.exitCode, 0) << c.codec << "\n" << run.err;
        EXPECT_EQ(probe(dir / "loop.mov"), std::string(c.probe) + "\n") << c.codec;

        const pwtest::Picture first = decodedFrame(dir / "loop.mov", 0, dir / "first.png");
        ASSERT_GT(first.width, 0) << c.codec;
        int clear = 0, opaque = 0;
        for (size_t i = 3; i < first.rgba.size(); i += 4) {
            // The limits of 16 and 240 leave room for what lossy compression does to the alpha
            // channel. Values between them, such as those along an edge, count as neither.
            clear += first.rgba[i] < 16 ? 1 : 0;
            opaque += first.rgba[i] > 240 ? 1 : 0;
        }
        // Works both ways: a codec with alpha must keep the clear corner, and one without must not
        // produce clear pixels.
        EXPECT_EQ(clear > 0, c.alpha) << c.codec << ": transparent pixels";
        // Asked of every row, so that a clip decoded as wholly transparent does not pass for one
        // that kept its alpha.
        EXPECT_GT(opaque, 0) << c.codec;
    }
}

// Compares a clip's first frame with a still taken at the moment just after its last. One bar of
// four beats at 120 BPM lasts 2 s, which is 48 frames at 24 fps, and passes eight half beats, the
// 8 phase units the gradient needs.
TEST(RenderLoops, TheFrameAfterTheLastIsTheFirst) {
    // Gradient moves a quarter of its ramp a phase unit and its mirrored ramp
    // comes round after 8: BPM Sync 1/2 Beat makes that one bar (2 s at 120 BPM).
    struct Case {
        const char* codec;
        double error;       // the codec's mean error on this picture, of 255
        const char* probe;  // as above, for 48 frames of 64x32
    };
    const Case cases[] = {{"hap", 4.0, "hap,Hap1,64,32,rgb0,48"},
                          {"hap-q", 3.0, "hap,HapY,64,32,rgb0,48"},
                          {"prores", 1.5, "prores,apch,64,32,yuv422p10le,48"},
                          {"prores-4444", 1.5, "prores,ap4h,64,32,yuva444p12le,48"}};
    // Shared by the stills and the clips, so that what differs between two pictures comes from the
    // time or the codec and not from a setting.
    const std::vector<std::string> style = {"source", "--set", "Style=Gradient", "--set", "BPM Sync=1/2 Beat",
                                            "--bpm",  "120",   "--fps",          "24",    "--size",
                                            "64x32"};
    ScratchDir dir;
    auto still = [&](const std::string& time) {
        std::vector<std::string> args = style;
        args.insert(args.end(), {"--time", time, "--out", dir / ("t" + time + ".png")});
        const pwtest::CommandResult run = runRender(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return readPicture(dir / ("t" + time + ".png"));
    };
    // 2 s is the first moment after the clip and 1 s its middle. The stills are PNGs and carry no
    // codec error of their own.
    const pwtest::Picture afterLoop = still("2"), halfway = still("1");
    for (const Case& c : cases) {
        // The codecs share one scratch folder, so the clip and the decoded frame bear the codec's
        // name.
        const std::string clip = dir / (std::string(c.codec) + ".mov");
        std::vector<std::string> args = style;
        // With --loop a clip that does not come round is refused, so the exit code below already
        // tests the command's own loop check.
        args.insert(args.end(), {"--bars", "1", "--loop", "--codec", c.codec, "--out", clip});
        const pwtest::CommandResult run = runRender(args);
        ASSERT_EQ(run.exitCode, 0) << c.codec << "\n" << run.err;
        EXPECT_EQ(run.err.find("no seamless loop"), std::string::npos) << run.err;
        EXPECT_EQ(probe(clip), std::string(c.probe) + "\n") << c.codec;
        const pwtest::Picture first = decodedFrame(clip, 0, dir / (std::string(c.codec) + "-first.png"));
        EXPECT_LE(meanDifference(first, afterLoop), c.error) << c.codec << ": the loop jumps";
        // The comparison tells frames apart: half a bar on, the ramp has moved.
        EXPECT_GT(meanDifference(first, halfway), 4.0 * c.error) << c.codec;
    }
}

TEST(RenderLoops, SettingsThatCannotLoopSaySoAndLoopRefusesThem) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* note;
    };
    // Each row has one reason not to loop. At 128 BPM a bar lasts 1.875 s, which is 56.25 frames
    // at 30 fps, so no frame falls on its end. The Spin row sets Speed to 0 to leave Spin as the
    // cause. At 1 Bar the gradient covers one of its 8 phase units in the clip.
    const Case cases[] = {
        {"free-running Speed", {"source", "--set", "Style=Gradient"}, "Speed x1.00 with BPM Sync Off"},
        {"bar between frames",
         {"source", "--set", "Style=Gradient", "--set", "BPM Sync=1/2 Beat", "--bpm", "128", "--fps", "30"},
         "falls between frames"},
        {"free-running Spin",
         {"source", "--set", "Style=Angular", "--set", "Speed=0", "--set", "Spin=+156 deg/s"},
         "Spin with BPM Sync Off"},
        {"pattern longer than the clip",
         {"source", "--set", "Style=Gradient", "--set", "BPM Sync=1 Bar"},
         "the frames after 1 bar differ from the first ones"},
        {"effect's Hue Run", {"effect", "--set", "Hue Run=x1.00"}, "Hue Run x"},
        {"effect's Own Style",
         {"effect", "--set", "Source Color=Own Style", "--set", "Style=Radial"},
         "the effect's Own Style: Speed"},
        {"effect's map run", {"effect", "--set", "Map Mode=Palette Run"}, "Map Speed x1.00 with Map BPM Sync Off"},
        {"followed source", {"effect", "--follow"}, "the followed source's Speed"},
    };
    for (const Case& c : cases) {
        // A clip and a folder of frames are written differently, but the note and the refusal have
        // to be the same for both.
        for (const char* out : {"clip.mov", "frames/"}) {
            ScratchDir dir;
            std::vector<std::string> args = c.args;
            // The --out value stays last, because the refused run below replaces it through
            // args.back().
            args.insert(args.end(), {"--size", "16x16", "--bars", "1", "--out", dir / out});
            const pwtest::CommandResult noted = runRender(args);
            EXPECT_EQ(noted.exitCode, 0) << c.what << "\n" << noted.err;
            EXPECT_NE(noted.err.find(c.note), std::string::npos) << c.what << ": message was\n" << noted.err;
            EXPECT_FALSE(dir.empty()) << c.what;

            // The first run has left its files in dir, so the refused run needs a folder of its
            // own to show that it wrote nothing.
            ScratchDir refusedDir;
            // Has to come before --loop is added, while the last argument is still the output
            // path.
            args.back() = refusedDir / out;
            args.push_back("--loop");
            const pwtest::CommandResult refused = runRender(args);
            EXPECT_EQ(refused.exitCode, 2) << c.what << "\n" << refused.err;
            EXPECT_NE(refused.err.find(c.note), std::string::npos) << c.what << ": message was\n" << refused.err;
            EXPECT_TRUE(refusedDir.empty()) << c.what << " " << out << ": something was left behind";
        }
    }
}

TEST(RenderLoops, ASeamOfUpToTwoLevelsStillLoops) {
    // A Gradient between two close greys at 1 Bar comes round after 8 bars;
    // after one bar its frame differs from the first by a few levels only.
    struct Case {
        const char* colour;
        int seam;  // the largest difference after one bar, of 255
    };
    // The gradient moves a quarter of its ramp in the one bar. From #808080 to #888888 is 8
    // levels, a quarter of which is 2; to #8A8A8A is 10 levels, and the quarter of 2.5 shows as a
    // difference of up to 3.
    const Case cases[] = {{"#888888", 2}, {"#8A8A8A", 3}};
    for (const Case& c : cases) {
        ScratchDir dir;
        const pwtest::CommandResult run = runRender({"source",
                                                     "--size",
                                                     "64x36",
                                                     "--set",
                                                     "Style=Gradient",
                                                     "--set",
                                                     "Palette=Custom (own colors)",
                                                     "--set",
                                                     "Color Count=2",
                                                     "--set",
                                                     "Color A=#808080",
                                                     "--set",
                                                     std::string("Color B=") + c.colour,
                                                     "--set",
                                                     "BPM Sync=1 Bar",
                                                     "--bars",
                                                     "1",
                                                     "--loop",
                                                     "--out",
                                                     dir / "frames/"});
        // Two levels still count as the same picture, so the limit itself loops and three is the
        // first to be refused.
        const bool loops = c.seam <= 2;
        EXPECT_EQ(run.exitCode, loops ? 0 : 2) << c.colour << "\n" << run.err;
        const std::string note = "differ from the first ones by up to " + std::to_string(c.seam) + "/255";
        // The size of the seam must be named when the loop is refused, and must not be when it is
        // accepted.
        EXPECT_EQ(run.err.find(note) != std::string::npos, !loops) << c.colour << ": message was\n" << run.err;
    }
}

TEST(RenderLoops, TheNoteNamesTheFewestBarsThatComeRound) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* note;
    };
    // A bar at 128 BPM and 30 fps is 56.25 frames, so four bars, 225 frames, are the first to end
    // on a frame; they also pass 32 half beats, a multiple of the gradient's 8. With a free clock
    // the pattern is not tied to the bars, so the note has no number to offer.
    const Case cases[] = {
        {"7 Color Chase at 1 Bar",
         {"--set", "Style=7 Color", "--set", "Mode=Chase", "--set", "BPM Sync=1 Bar", "--fps", "8", "--bars", "4"},
         "49 bars would (--bars 49)"},
        {"Gradient at 1 Bar",
         {"--set", "Style=Gradient", "--set", "BPM Sync=1 Bar", "--fps", "8", "--bars", "1"},
         "8 bars would"},
        {"a bar between frames",
         {"--set", "Style=Gradient", "--set", "BPM Sync=1/2 Beat", "--bpm", "128", "--fps", "30", "--bars", "1"},
         "4 bars would (--bars 4)"},
        {"a free clock", {"--set", "Style=Gradient", "--bars", "1"}, "no number of bars comes round"},
    };
    for (const Case& c : cases) {
        // The advice has to be the same whether the command goes on to render or refuses.
        for (bool loop : {false, true}) {
            ScratchDir dir;
            std::vector<std::string> args = {"source", "--size", "16x16"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.insert(args.end(), {"--out", dir / "clip.mov"});
            if (loop) args.push_back("--loop");
            const pwtest::CommandResult run = runRender(args);
            EXPECT_EQ(run.exitCode, loop ? 2 : 0) << c.what << "\n" << run.err;
            EXPECT_NE(run.err.find(c.note), std::string::npos) << c.what << ": message was\n" << run.err;
            // The clip is there after the plain run and absent after the refused one.
            EXPECT_EQ(dir.empty(), loop) << c.what;
        }
    }
    // The length named loops.
    ScratchDir dir;
    // Gives the command its own advice from the first row, with the same style, mode, sync and
    // frame rate, so that a wrongly reckoned number would be refused here.
    const pwtest::CommandResult run =
        runRender({"source", "--size", "16x16", "--fps", "8", "--set", "Style=7 Color", "--set", "Mode=Chase", "--set",
                   "BPM Sync=1 Bar", "--bars", "49", "--loop", "--out", dir / "clip.mov"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("no seamless loop"), std::string::npos) << run.err;
}

// 7 Color's Run through three custom colours at 1 Bar: it comes round after
// 3 bars. At 8 fps and 128 BPM a frame moves it far enough that from 128x72 on
// each frame is drawn with motion blur.
std::vector<std::string> blurredRun(const std::vector<std::string>& more, const char* size = "128x72") {
    // At 128 BPM a bar lasts 1.875 s, or 15 frames at 8 fps, so every whole number of bars ends on
    // a frame. A caller that passes a size below 128x72 gets the same run without the blur.
    std::vector<std::string> args = {"source",
                                     "--set",
                                     "Style=7 Color",
                                     "--set",
                                     "Mode=Run",
                                     "--set",
                                     "BPM Sync=1 Bar",
                                     "--set",
                                     "Palette=Custom (own colors)",
                                     "--set",
                                     "Color Count=3",
                                     "--set",
                                     "Color A=#FF3366",
                                     "--set",
                                     "Color B=#22CCFF",
                                     "--set",
                                     "Color C=#FFD400",
                                     "--fps",
                                     "8",
                                     "--bpm",
                                     "128",
                                     "--size",
                                     size};
    // The caller's options go last, so each test adds its own --time, --bars and --out to an
    // otherwise equal request.
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(RenderLoops, TheFirstFrameIsDrawnAsTheSameMomentMidClip) {
    // One period (3 bars, 5.625 s) on, the picture is the first again,
    // motion blur included; one bar on, it is not.
    struct Case {
        const char* time;
        bool same;
    };
    // A bar is 1.875 s here, so the times are one period of three bars, two periods, and a single
    // bar that must show another picture.
    const Case cases[] = {{"5.625", true}, {"11.25", true}, {"1.875", false}};
    ScratchDir dir;
    // Rendered once and compared with every later time. The first frame of all has no frame before
    // it, which is where its blur could come out differently.
    const pwtest::CommandResult first = runRender(blurredRun({"--time", "0", "--out", dir / "first.png"}));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    for (const Case& c : cases) {
        const std::string png = dir / (std::string(c.time) + ".png");
        const pwtest::CommandResult later = runRender(blurredRun({"--time", c.time, "--out", png}));
        ASSERT_EQ(later.exitCode, 0) << later.err;
        // Found without its namespace because its arguments are pwtest pictures. The largest
        // difference is used, not the mean, so that a few wrong pixels along a blurred edge are
        // not averaged away.
        const int difference = largestDifference(readPicture(dir / "first.png"), readPicture(png), true);
        if (c.same) {
            EXPECT_LE(difference, 2) << "--time " << c.time;
        } else {
            // Far above the tolerance of 2, so the row fails if the comparison could not tell two
            // moments of the run apart.
            EXPECT_GT(difference, 50) << "--time " << c.time;
        }
    }
}

TEST(RenderLoops, LoopsAreCheckedOnTheFirstFramesAndTheFramesAfter) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool loops;
        const char* note;  // in the refusal
    };
    // Six bars are two periods of the three-colour run, at a size where its frames are blurred. In
    // the Breath row a comparison of the first frame alone would find black against black and
    // accept the loop, so the frames that follow have to be compared as well.
    const Case cases[] = {
        {"a blurred Run over its period", blurredRun({"--bars", "6"}), true, ""},
        // Breath fades to black between colours: the frame after a bar is as
        // black as the first, but the next colour comes up where the first did.
        {"Breath's black seam",
         {"source", "--set", "Style=7 Color", "--set", "Mode=Breath", "--set", "BPM Sync=1 Bar", "--size", "64x36",
          "--fps", "8", "--bars", "1"},
         false,
         "the frames after 1 bar differ from the first ones by up to"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--loop", "--codec", "prores", "--out", dir / "clip.mov"});
        const pwtest::CommandResult run = runRender(args);
        EXPECT_EQ(run.exitCode, c.loops ? 0 : 2) << c.what << "\n" << run.err;
        // The words of the refusal must be absent exactly when the row loops, so a clip that is
        // accepted with a complaint fails too.
        EXPECT_EQ(run.err.find("no seamless loop") == std::string::npos, c.loops) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.note), std::string::npos) << c.what << ": message was\n" << run.err;
        EXPECT_EQ(dir.empty(), !c.loops) << c.what;
    }
}

TEST(RenderLoops, TheNoteNamesTheSettingsWithWhichTheBarsWouldLoop) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* note;
    };
    // Four bars make 4 phase units at 1 Bar but 8, 16, 32 and 64 at the four settings named, all
    // multiples of the 8 the ramp needs. The run takes as many bars as it has colours, so 1, 2 and
    // 4 fit into four bars and 3 does not.
    const Case cases[] = {
        // Gradient's ramp comes round after 8 phase units: 8 bars at 1 Bar.
        {"Gradient at 1 Bar",
         {"source", "--set", "Style=Gradient", "--set", "BPM Sync=1 Bar", "--fps", "8", "--bars", "4"},
         "; 4 bars would loop with BPM Sync 1/2 Bar, 1 Beat, 1/2 Beat or 1/4 Beat"},
        {"a Run of three colours", blurredRun({"--bars", "4"}, "16x16"),
         "; 4 bars would loop with Color Count 1, 2 or 4"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--loop", "--out", dir / "clip.mov"});
        const pwtest::CommandResult run = runRender(args);
        EXPECT_EQ(run.exitCode, 2) << c.what << "\n" << run.err;
        // The expected text starts with a semicolon because it follows the reason for the refusal
        // in the same message.
        EXPECT_NE(run.err.find(c.note), std::string::npos) << c.what << ": message was\n" << run.err;
    }
}

TEST(RenderLoops, ProgressAwayFromATerminalEndsWithCountTimeAndRate) {
    // stderr here is a file: no bar, a closing line; the loop check says what it checks.
    ScratchDir dir;
    // No --loop is given, yet the loop is checked, since whole bars are asked for. One bar at 8
    // fps comes to 16 frames, the number in the closing line.
    const pwtest::CommandResult run =
        runRender({"source", "--set", "Style=Gradient", "--set", "BPM Sync=1/2 Beat", "--size", "16x16", "--fps", "8",
                   "--bars", "1", "--out", dir / "frames/"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A progress bar that redraws itself in place would need carriage returns, which would clutter
    // a log file.
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
    // Up to 64 bars of 16 frames and the 3 frames after them; a slow machine
    // may show how far it got on the way.
    const std::regex check(R"(checking that 1 bar loops \(up to 1027 frames at 16x16\) \.\.\.\n)"
                           R"(([0-9]+/1027 frames, [^\n]*\n)*)"
                           R"(checked [0-9]+ frames in [0-9]+\.[0-9] s \([0-9]+\.[0-9] fps\)\n)");
    EXPECT_TRUE(std::regex_search(run.err, check)) << run.err;
    // The newline in front makes the text start a line of its own, and the $ asks that nothing
    // follow it. Times and rates vary from run to run, so their form is matched and not their
    // value.
    const std::regex closing(R"(\nrendered 16 frames in [0-9]+\.[0-9] s \([0-9]+\.[0-9] fps\)\n$)");
    EXPECT_TRUE(std::regex_search(run.err, closing)) << run.err;
}

}  // namespace
