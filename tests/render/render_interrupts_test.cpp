// A render stopped by SIGINT, SIGTERM or SIGHUP takes back what it wrote and
// nothing else; an output it cannot write is refused before anything is rendered.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/render/command_run.h"

namespace {

namespace fs = std::filesystem;
using pwtest::ScratchDir;

// Starts a render far too long to finish, waits until a given file appears, sends a signal and
// then checks the exit code, the single line on stderr and what is left in the scratch folder.
// Rows that begin with files of the user's also check that the survivors keep their content. The
// second test runs the command to its end on outputs it cannot write, and expects code 2 with
// nothing added to the folder.
TEST(RenderInterrupts, ASignalRemovesOnlyWhatTheRenderWroteAndSaysSo) {
    struct Case {
        int signal;
        std::vector<std::string> args;  // then --out DIR/out
        const char* out;
        std::vector<std::string> before;  // the user's, there before the render
        // Must be a file that is not there at the start, or the wait ends at once. The row that
        // begins with frame_00000.png therefore waits for frame_00001.png.
        const char* appears;              // written once the render is under way
        std::vector<std::string> after;
        std::string said;  // "@" stands for the scratch folder
    };
    const std::vector<std::string> none;
    // 90000 frames are numbered 00000 to 89999, so the render cannot reach frame_99999.png, while
    // frame_00000.png in the next list is the first it replaces.
    const std::vector<std::string> used = {"keep/", "keep/frame_99999.png", "keep/notes.txt"};
    const std::vector<std::string> overwritten = {"keep/", "keep/frame_00000.png", "keep/notes.txt"};
    const std::vector<std::string> overwrite = {"--overwrite"};
    const Case cases[] = {
        {SIGINT, {}, "frames/", none, "frames/frame_00000.png", none, "SIGINT: removed @/frames/ and the "},
        {SIGTERM, {}, "a/b/", none, "a/b/frame_00000.png", none, "SIGTERM: removed @/a/b/ and the "},
        {SIGHUP, {}, "frames/", none, "frames/frame_00000.png", none, "SIGHUP: removed @/frames/ and the "},
        {SIGINT, {}, "keep/", {"keep/"}, "keep/frame_00000.png", {"keep/"}, "frames written to @/keep/;"},
        // The user's files stay, an old frame beyond those written too.
        {SIGINT, overwrite, "keep/", used, "keep/frame_00000.png", used, "other files are as they were"},
        // A frame written over an old one cannot give it back: the message says so.
        {SIGTERM,
         overwrite,
         "keep/",
         overwritten,
         "keep/frame_00001.png",
         {"keep/", "keep/notes.txt"},
         "over older frames of their names, which are gone"},
        {SIGINT, {}, "clip.mp4", none, "clip.mp4.part", none, "SIGINT: removed @/clip.mp4.part"},
        {SIGTERM, {}, "clip.mov", none, "clip.mov.part", none, "SIGTERM: removed @/clip.mov.part"},
        {SIGHUP, {}, "clip.mov", none, "clip.mov.part", none, "SIGHUP: removed @/clip.mov.part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out + std::string(" ") + strsignal(c.signal));
        ScratchDir dir;
        // The lists name a folder before the files in it, and that order matters: an ofstream does
        // not create a missing folder, and would fail without a word.
        for (const std::string& name : c.before) {
            if (name.back() == '/') {
                fs::create_directories(dir / name);
            } else {
                std::ofstream(dir / name) << "the user's";
            }
        }
        // So many frames keep the render busy when the signal arrives, and the tiny size brings
        // the first file quickly.
        std::vector<std::string> args = {"source", "--size", "16x16", "--frames", "90000", "--out", dir / c.out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        pwtest::StartedProgram render(PW_RENDER_COMMAND, args);
        // Waits on the render's own output; the bound only keeps a broken render from hanging the test.
        for (int polls = 0; !fs::exists(dir / c.appears) && polls < 60000; ++polls)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Ends the test if the 60000 polls, at least a minute of sleep, ran out. Signalling a
        // render that has written nothing would prove nothing about taking files back.
        ASSERT_TRUE(fs::exists(dir / c.appears));
        render.signal(c.signal);
        const pwtest::CommandResult run = render.wait();
        EXPECT_FALSE(run.killed) << "the signal ended the process before it cleaned up";
        // The shell's convention for an end by signal: SIGHUP gives 129, SIGINT 130 and SIGTERM
        // 143.
        EXPECT_EQ(run.exitCode, 128 + c.signal) << run.err;
        std::string said = c.said;
        // Starts from the front after every replacement, so it ends because the scratch path holds
        // no \"@\" of its own.
        for (size_t at; (at = said.find('@')) != std::string::npos;) said.replace(at, 1, dir.path().string());
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(pwtest::filesUnder(dir.path()), c.after);
        for (const std::string& name : c.after) {
            if (name.back() != '/') {
                // The right names are not enough, since a frame rendered over an old one would
                // keep its name; the text shows that the file is still the user's.
                EXPECT_EQ(pwtest::readText(dir / name), "the user's") << name;
            }
        }
    }
}

TEST(RenderInterrupts, AnOutputThatCannotBeWrittenIsRefusedFirst) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* out;
        const char* expected;
    };
    // For the MP4 the message must offer a size that works, both sides taken up to the next even
    // number: 321x181 becomes 322x182.
    const Case cases[] = {
        {"missing folder", {"source"}, "missing/still.png", "No such file or directory"},
        {"missing folder of a clip", {"source", "--frames", "2"}, "missing/clip.mp4", "No such file or directory"},
        {"a file for a folder", {"source"}, "file/still.png", "Not a directory"},
        {"MP4 at an odd size", {"source", "--size", "321x181", "--frames", "2"}, "clip.mp4", "--size 322x182"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // Serves two ends: it is the file that stands where a folder is needed, and the one entry
        // the count below allows.
        std::ofstream(dir / "file") << "not a folder";
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--out", dir / c.out});
        const pwtest::CommandResult run = pwtest::runRender(args);
        EXPECT_EQ(run.exitCode, 2) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.what << ": message was\n" << run.err;
        // Counts the entries at the top of the folder, so a new \"missing\" folder or a clip begun
        // too early would make it two.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << c.what;
    }
}

}  // namespace
