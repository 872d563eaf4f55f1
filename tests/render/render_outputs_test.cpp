// The frames written: how many for a number of bars, clips through ffmpeg,
// beat-locked loops, and the gallery's sheets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/render/command_run.h"

namespace {

namespace fs = std::filesystem;
using pwtest::readPicture;
using pwtest::runRender;
using pwtest::ScratchDir;

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RenderOutputs, BarsBecomeWholeFrameCounts) {
    struct Case {
        const char* bpm;
        const char* fps;
        size_t frames;
        bool rounded;  // the bar falls between frames and the command says so
    };
    const Case cases[] = {
        {"120", "30", 60, false}, {"90", "24", 64, false}, {"128", "30", 56, true},  // 56.25 frames
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const pwtest::CommandResult run = runRender(
            {"source", "--bars", "1", "--bpm", c.bpm, "--fps", c.fps, "--size", "16x9", "--out", dir / "frames/"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> names = filesIn(dir / "frames");
        ASSERT_EQ(names.size(), c.frames) << c.bpm << " BPM at " << c.fps << " fps";
        EXPECT_EQ(names.front(), "frame_00000.png");
        EXPECT_EQ(names.back(), "frame_" + std::string(5 - std::to_string(c.frames - 1).size(), '0') +
                                    std::to_string(c.frames - 1) + ".png");
        EXPECT_EQ(run.err.find("nearest whole number") != std::string::npos, c.rounded) << run.err;
    }
}

TEST(RenderOutputs, ClipsHaveTheirFramesAndSize) {
    struct Case {
        const char* file;
        const char* size;
        const char* probe;  // ffprobe's width,height,frames
    };
    const Case cases[] = {
        {"loop.mp4", "64x36", "64,36,12"},
        {"a name with spaces.mp4", "62x34", "62,34,12"},  // an odd size is refused (RenderInterrupts)
        {"loop.gif", "64x36", "64,36,12"},
        {"-starts with a dash; rm x.gif", "32x18", "32,18,12"},  // a file name, never a command
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const pwtest::CommandResult run =
            runRender({"source", "--set", "Style=Angular", "--frames", "12", "--size", c.size, "--out", dir / c.file});
        ASSERT_EQ(run.exitCode, 0) << c.file << "\n" << run.err;
        const std::vector<std::string> names = filesIn(dir.path().string());
        ASSERT_EQ(names, std::vector<std::string>{c.file});
        const pwtest::CommandResult probe = pwtest::runProgram(
            "/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                 "stream=width,height,nb_read_frames", "-of", "csv=p=0", "file:" + (dir / c.file)});
        EXPECT_EQ(probe.out, std::string(c.probe) + "\n") << c.file << probe.err;
    }
}

TEST(RenderOutputs, BeatSyncedStylesLoopOnTheBar) {
    // 7 Color with BPM Sync "1 Bar" moves one colour step a bar, so at 240
    // BPM (a bar a second) the picture comes back after seven seconds, and
    // one second in it has moved on.
    ScratchDir dir;
    const std::vector<std::string> style = {"--set", "Style=7 Color", "--set", "BPM Sync=1 Bar", "--bpm",
                                            "240",   "--fps",         "30",    "--size",         "64x36"};
    auto still = [&](const std::string& time) {
        std::vector<std::string> args = {"source", "--time", time, "--out", dir / ("t" + time + ".png")};
        args.insert(args.end(), style.begin(), style.end());
        const pwtest::CommandResult run = runRender(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return readPicture(dir / ("t" + time + ".png"));
    };
    const pwtest::Picture start = still("0"), oneBar = still("1"), sevenBars = still("7");
    ASSERT_EQ(start.rgba.size(), sevenBars.rgba.size());
    ASSERT_EQ(start.rgba.size(), oneBar.rgba.size());
    int loopDifference = 0, barDifference = 0;
    for (size_t i = 0; i < start.rgba.size(); ++i) {
        loopDifference = std::max(loopDifference, std::abs(start.rgba[i] - sevenBars.rgba[i]));
        barDifference = std::max(barDifference, std::abs(start.rgba[i] - oneBar.rgba[i]));
    }
    EXPECT_LE(loopDifference, 1) << "seven bars later the picture differs";
    EXPECT_GT(barDifference, 100) << "a bar later the colours should have moved a step";
}

TEST(RenderOutputs, GalleryWritesItsSheets) {
    ScratchDir dir;
    const pwtest::CommandResult run = runRender({"gallery", "--out", dir / "gallery"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> expected = {
        "effect.png", "led-pixels.png", "palettes.png", "seven-color-layouts.png", "seven-color.png", "styles.png"};
    ASSERT_EQ(filesIn(dir / "gallery"), expected);
    for (const std::string& name : expected) {
        EXPECT_NE(run.out.find(dir / ("gallery/" + name)), std::string::npos) << "not reported: " << name;
        const pwtest::Picture sheet = readPicture(dir / ("gallery/" + name));
        EXPECT_GT(sheet.width, 192) << name;
        EXPECT_GT(sheet.height, 108) << name;
    }
}

}  // namespace
