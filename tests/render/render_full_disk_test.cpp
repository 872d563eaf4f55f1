// A write that fails (a full disk, here a file-size limit) stops the render
// with exit code 1 and one line naming the file and the reason, and leaves
// no cut-off file behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/render/command_run.h"

namespace {

using pwtest::ScratchDir;

TEST(RenderFullDisk, AFailedWriteIsSaidAndLeavesNothing) {
    struct Case {
        std::vector<std::string> args;  // then --out DIR/out
        const char* out;
        const char* file;  // named in the message
        const char* reason;
    };
    const std::vector<std::string> picture = {"source", "--set", "Style=Radial", "--size", "256x256"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), picture.begin(), picture.end());
        return more;
    };
    const Case cases[] = {
        {picture, "still.png", "still.png", ": File too large"},
        {with({"--frames", "3"}), "frames/", "frames/frame_00000.png", ": File too large"},
        {with({"--frames", "30"}), "clip.mp4", "clip.mp4", "File too large"},
        {{"params"}, "params.md", "params.md", ": File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        ScratchDir dir;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--out", dir / c.out});
        pwtest::CommandResult run;
        {
            // Far below any of these files, far above the one line said.
            const pwtest::FileSizeLimit limit(2048);
            run = pwtest::runRender(args);
        }
        EXPECT_FALSE(run.killed) << "ended by the signal of the limit";
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.err.rfind("prismwell-render: cannot write " + (dir / c.file), 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out.find("wrote"), std::string::npos) << run.out;
        EXPECT_TRUE(dir.empty()) << "left behind: " << pwtest::filesUnder(dir.path()).front();
    }
}

}  // namespace
