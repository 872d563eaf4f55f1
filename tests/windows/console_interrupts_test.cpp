// Console events sent to prismwell-render.exe while it renders: it takes
// back what it wrote (a frame folder it made, a clip's .part), says so on one
// line and exits with 128 + the signal the event stands for.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/render/command_run.h"
#include "tests/windows/tool_folder.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* label;
    int signal;
    const char* out;
    const char* said;  // after "interrupted by "; "@" stands for the scratch folder
};

class ConsoleInterrupts : public testing::TestWithParam<Case> {};

TEST_P(ConsoleInterrupts, AnEventRemovesWhatTheRenderWroteAndSaysSo) {
    const Case& c = GetParam();
    const pwtest::ToolFolder tools(true);
    pwtest::ScratchDir dir, marks;
    const bool clip = fs::path(c.out).has_extension();
    // Under way: a frame in the folder, or two frames through ffmpeg's pipe.
    const std::string underWay = clip ? marks / "two frames seen" : dir / "frames\\frame_00000.png";
    pwtest::StartedProgram render(
        tools.render(), {"source", "--size", "16x16", "--frames", "90000", "--out", dir / c.out},
        {pwtest::pathWithoutFfmpeg(), "PW_STAND_IN_SEEN=" + underWay, "PW_STAND_IN_SEEN_BYTES=2048"});
    while (!fs::exists(underWay) && render.running()) Sleep(1);
    ASSERT_TRUE(fs::exists(underWay)) << render.wait().err;

    if (!render.signal(c.signal)) {
        // Ends the render the way that works, then says why this case did not run.
        render.signal(SIGINT);
        render.wait();
        GTEST_SKIP() << "this system would not send " << c.label << " (Wine 8 sends only Ctrl-C)";
    }
    const pwtest::CommandResult run = render.wait();
    EXPECT_FALSE(run.killed) << "the event ended the process before it cleaned up";
    EXPECT_EQ(run.exitCode, 128 + c.signal) << run.err;
    std::string said = std::string("interrupted by ") + c.said;
    for (size_t at; (at = said.find('@')) != std::string::npos;) said.replace(at, 1, dir.path().string());
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(dir.empty()) << "left: " << pwtest::filesUnder(dir.path()).front();
}

INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleInterrupts,
    testing::Values(Case{"Ctrl-C", SIGINT, "frames\\", "Ctrl-C: removed @\\frames\\ and the "},
                    Case{"Ctrl-Break", SIGBREAK, "frames\\", "Ctrl-Break: removed @\\frames\\ and the "},
                    Case{"Ctrl-C", SIGINT, "clip.mp4", "Ctrl-C: removed @\\clip.mp4.part"},
                    Case{"Ctrl-Break", SIGBREAK, "clip.mov", "Ctrl-Break: removed @\\clip.mov.part"}),
    [](const testing::TestParamInfo<Case>& param) {
        std::string name = std::string(param.param.label) + "_" + param.param.out;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

}  // namespace
