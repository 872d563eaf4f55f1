// The programs with the paths Windows users type: drive letters, backslashes
// and forward slashes, spaces, a folder of modules given with --modules, the
// programs copied into a folder of their own; and the viewer running a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/render/command_run.h"
#include "tests/windows/module_copy.h"

namespace {

namespace fs = std::filesystem;
using pwtest::besideProgram;
using pwtest::runProgram;

// The effect needs both, since it draws on the source; copies of the programs' folder carry the
// same two names.
const char* const kModules[] = {"Prismwell_Source.dll", "Prismwell_Effect.dll"};

// The folder's name as a user types it, with a "\" or "/" at the end.
std::string typed(const fs::path& folder, char separator) {
    // The separator is added first and the whole text converted after, so the last character
    // follows the chosen style too: C:\tmp\my loops with '/' becomes C:/tmp/my loops/.
    std::string text = folder.string() + '\\';
    for (char& ch : text) {
        if (ch == '\\') ch = separator;
    }
    return text;
}

// Compares the dimensions only; the pixels are not looked at.
bool isPicture(const std::string& path, int width, int height) {
    const pwtest::Picture p = pwtest::readPicture(path);
    return p.width == width && p.height == height;
}

TEST(ToolPaths, StillsAndFramesGoWhereTheyAreTold) {
    pwtest::ScratchDir scratch;
    const fs::path modules = scratch.path() / "my modules";
    fs::create_directories(modules);
    for (const char* m : kModules) fs::copy_file(besideProgram(m), modules / m);
    struct Case {
        const char* label;
        char separator;
        bool modulesGiven;
        const char* out;  // under the scratch folder
        const char* written;
    };
    // An out that ends in a separator names a folder, and the picture then becomes frame_00000.png
    // inside it, even for a single frame. The cases share one scratch folder, so each needs an
    // output name of its own.
    const Case cases[] = {
        {"backslashes", '\\', false, "a still.png", "a still.png"},
        {"forward slashes", '/', false, "still.png", "still.png"},
        {"a new folder ending in a backslash", '\\', false, "new frames\\", "new frames/frame_00000.png"},
        {"a new folder ending in a slash", '/', false, "more frames/", "more frames/frame_00000.png"},
        {"--modules with backslashes and a space", '\\', true, "from modules.png", "from modules.png"},
        {"--modules with forward slashes", '/', true, "slashes.png", "slashes.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args;
        if (c.modulesGiven) args = {"--modules", typed(modules, c.separator)};
        // c.out is appended as written, after the separator typed() leaves at the end, so its own
        // last slash or backslash reaches the program unchanged.
        args.insert(args.end(), {"source", "--size", "32x18", "--out", typed(scratch.path(), c.separator) + c.out});
        const pwtest::CommandResult run = runProgram(besideProgram("prismwell-render.exe").string(), args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(isPicture(scratch / c.written, 32, 18)) << run.out;
    }
}

// The same command runs twice on a folder that already holds a file. It must be refused first, and
// with --overwrite add its frames without clearing the folder.
TEST(ToolPaths, AFolderOfTheUsersOwnIsWrittenIntoOnlyWhenAsked) {
    for (const char separator : {'\\', '/'}) {
        SCOPED_TRACE(separator);
        pwtest::ScratchDir scratch;
        const fs::path mine = scratch.path() / "my loops";
        fs::create_directories(mine);
        // The unnamed stream is closed at the end of the statement, so the note is complete on
        // disk before the program looks into the folder.
        std::ofstream(mine / "notes.txt") << "the user's";
        const std::string render = besideProgram("prismwell-render.exe").string();
        const std::vector<std::string> args = {
            "source", "--size", "32x18", "--frames", "2", "--out", typed(mine, separator)};
        const pwtest::CommandResult refused = runProgram(render, args);
        EXPECT_EQ(refused.exitCode, 2) << refused.err;
        EXPECT_NE(refused.err.find("already holds files (notes.txt)"), std::string::npos) << refused.err;

        std::vector<std::string> overwrite = args;
        overwrite.push_back("--overwrite");
        const pwtest::CommandResult run = runProgram(render, overwrite);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Two frames were asked for, so exactly two are added beside the note. The refused run
        // must not have left anything else.
        EXPECT_EQ(pwtest::filesUnder(mine),
                  (std::vector<std::string>{"frame_00000.png", "frame_00001.png", "notes.txt"}));
        EXPECT_EQ(pwtest::readText((mine / "notes.txt").string()), "the user's");
    }
}

TEST(ToolPaths, ProgramsCopiedTogetherAnywhereFindTheModulesBesideThem) {
    pwtest::ScratchDir scratch;
    const fs::path folder = scratch.path() / "Prismwell tools";
    fs::create_directories(folder);
    // The copies sit together in a folder away from the build's, and no --modules is given, so the
    // program has to search beside itself.
    for (const char* f : {"prismwell-render.exe", "Prismwell_Source.dll", "Prismwell_Effect.dll"})
        fs::copy_file(besideProgram(f), folder / f);
    const pwtest::CommandResult run = runProgram((folder / "prismwell-render.exe").string(),
                                                 {"effect", "--size", "32x18", "--out", scratch / "effect.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(isPicture(scratch / "effect.png", 32, 18));

    // Alone, it names where it looked and writes nothing.
    fs::remove(folder / "Prismwell_Effect.dll");
    // Only the effect's module was removed; the source's is still there, so the error has to name
    // the one that is missing.
    const pwtest::CommandResult alone = runProgram((folder / "prismwell-render.exe").string(),
                                                   {"effect", "--size", "32x18", "--out", scratch / "alone.png"});
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_NE(alone.err.find("Prismwell_Effect.dll not found; looked for:"), std::string::npos) << alone.err;
    // The places searched are listed on indented lines, hence the two leading spaces, each with
    // the full path tried.
    EXPECT_NE(alone.err.find("  " + folder.string() + "\\Prismwell_Effect.dll"), std::string::npos) << alone.err;
    EXPECT_FALSE(fs::exists(scratch / "alone.png"));
}

TEST(ToolPaths, TheViewerRunsAScriptAndTakesAScreenshot) {
    pwtest::ScratchDir scratch;
    // The folder is made beforehand, and its name has a space. The script writes the paths without
    // quotes, so each command must take the rest of its line as the path.
    const fs::path out = scratch.path() / "view out";
    fs::create_directories(out);
    const std::string script = scratch / "demo script.txt";
    // As a temporary, the stream is flushed and closed at the semicolon, before the viewer opens
    // the script. The closing quit ends the viewer, which runProgram waits for.
    std::ofstream(script) << "set source Style=Radial\n"
                             "frames 3\n"
                             "save-frame source "
                          << (out / "frame.png").string() << "\nscreenshot " << (out / "window.png").string()
                          << "\nquit\n";
    const pwtest::CommandResult run =
        runProgram(besideProgram("prismwell-view.exe").string(), {"--size", "64x36", "--script", script});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The saved frame has exactly the size given with --size, while the screenshot shows the whole
    // window and must be wider than the 64 pixels of the picture.
    EXPECT_TRUE(isPicture((out / "frame.png").string(), 64, 36));
    EXPECT_GT(pwtest::readPicture((out / "window.png").string()).width, 64);
}

}  // namespace
