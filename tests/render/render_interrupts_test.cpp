// A render stopped by SIGINT or SIGTERM takes back what it wrote; an output
// it cannot write is refused before anything is rendered.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/render/command_run.h"

namespace {

namespace fs = std::filesystem;
using pwtest::ScratchDir;

TEST(RenderInterrupts, ASignalRemovesWhatWasWrittenAndSaysSo) {
    struct Case {
        int signal;
        const char* out;
        const char* appears;  // written once the render is under way
        int exitCode;
        const char* name;
    };
    const Case cases[] = {
        {SIGINT, "frames/", "frames/frame_00000.png", 130, "SIGINT"},
        {SIGTERM, "frames/", "frames/frame_00000.png", 143, "SIGTERM"},
        {SIGINT, "clip.mp4", "clip.mp4.part", 130, "SIGINT"},
        {SIGTERM, "clip.mov", "clip.mov.part", 143, "SIGTERM"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        pwtest::StartedProgram render(PW_RENDER_COMMAND,
                                      {"source", "--size", "16x16", "--frames", "90000", "--out", dir / c.out});
        // Waits on the render's own output; the bound only keeps a broken render from hanging the test.
        for (int polls = 0; !fs::exists(dir / c.appears) && polls < 60000; ++polls)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(fs::exists(dir / c.appears)) << c.out;
        render.signal(c.signal);
        const pwtest::CommandResult run = render.wait();
        EXPECT_FALSE(run.killed) << c.out << ": the signal ended the process before it cleaned up";
        EXPECT_EQ(run.exitCode, c.exitCode) << c.out << "\n" << run.err;
        EXPECT_NE(run.err.find(std::string("interrupted by ") + c.name), std::string::npos) << run.err;
        EXPECT_TRUE(dir.empty()) << c.out << ": something was left behind";
    }
}

TEST(RenderInterrupts, AnOutputThatCannotBeWrittenIsRefusedFirst) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* out;
        const char* expected;
    };
    const Case cases[] = {
        {"missing folder", {"source"}, "missing/still.png", "No such file or directory"},
        {"missing folder of a clip", {"source", "--frames", "2"}, "missing/clip.mp4", "No such file or directory"},
        {"a file for a folder", {"source"}, "file/still.png", "Not a directory"},
        {"MP4 at an odd size", {"source", "--size", "321x181", "--frames", "2"}, "clip.mp4", "--size 322x182"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::ofstream(dir / "file") << "not a folder";
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--out", dir / c.out});
        const pwtest::CommandResult run = pwtest::runRender(args);
        EXPECT_EQ(run.exitCode, 2) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.what << ": message was\n" << run.err;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << c.what;
    }
}

}  // namespace
