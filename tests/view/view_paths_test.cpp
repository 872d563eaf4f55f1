// Every kind of file a viewer script saves, at every shape of path: a folder
// that cannot take it is refused before the first frame, naming the folder
// and the reason; otherwise the file lands where the path leads, through links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/view/view_run.h"

namespace {

namespace fs = std::filesystem;
using pwtest::CommandResult;
using pwtest::ScratchDir;

// The command is the script line up to the path, so it may carry an argument of its own, as
// "save-frame source" does.
struct Save {
    const char* command;
    const char* leaf;
};

const Save kSaves[] = {
    {"screenshot", "shot.png"},
    {"save-frame source", "frame.png"},
    {"save-preset", "look.json"},
};

CommandResult runSave(const Save& save, const std::string& path) {
    // The script gets a scratch folder of its own, so that listing the caller's folder afterwards
    // shows what the save left there and not the script file.
    ScratchDir scripts;
    return pwtest::runViewScript(scripts, "save", {"frames 2", std::string(save.command) + " " + path},
                                 {"--size", "256x256"});
}

TEST(ViewPaths, ASaveWhoseFolderCannotTakeItIsRefusedBeforeTheFirstFrame) {
    struct Case {
        const char* shape;
        const char* folder;  // the parent given, made a file when `isFile`
        bool isFile;
        const char* reason;
    };
    const Case cases[] = {
        {"parent is a file", "afile", true, "Not a directory"},
        {"parent is missing", "missing", false, "No such file or directory"},
    };
    for (const Case& c : cases) {
        for (const Save& save : kSaves) {
            SCOPED_TRACE(std::string(save.command) + ", " + c.shape);
            ScratchDir dir;
            // The temporary stream is closed at the end of this statement, so the file exists
            // before the viewer starts.
            if (c.isFile) std::ofstream(dir / c.folder) << "\n";
            const std::string path = dir / (std::string(c.folder) + "/" + save.leaf);
            const CommandResult run = runSave(save, path);
            EXPECT_EQ(run.exitCode, 2) << run.err;
            // The message names the command word without its argument: "save-frame source" is cut
            // at the space to "save-frame", while "screenshot" has no space, so find gives npos
            // and substr keeps it whole.
            EXPECT_NE(run.err.find(":2: " + std::string(save.command).substr(0, std::string(save.command).find(' ')) +
                                   " " + path + ": cannot write into " + (dir / c.folder) + ": " + c.reason),
                      std::string::npos)
                << run.err;
            // A refused save must leave the folder as it was: the missing parent is not created
            // and no partial file stays.
            EXPECT_EQ(pwtest::filesUnder(dir.path()),
                      c.isFile ? std::vector<std::string>{c.folder} : std::vector<std::string>{});
        }
    }
}

TEST(ViewPaths, ASaveLandsWhereThePathLeadsAndLinksStay) {
    for (const Save& save : kSaves) {
        SCOPED_TRACE(save.command);
        ScratchDir dir;
        fs::create_directory(dir / "real folder");
        fs::create_directory_symlink(dir / "real folder", dir / "linked folder");
        // The old file holds one byte, so a size above 1 later shows that the save reached it
        // through the link.
        std::ofstream(dir / ("real folder/old " + std::string(save.leaf))) << "\n";
        fs::create_symlink(dir / ("real folder/old " + std::string(save.leaf)),
                           dir / ("linked " + std::string(save.leaf)));
        // The first path goes through a linked folder to a new file, the second is itself a link
        // to an existing file.
        const struct {
            std::string given, lands;
        } paths[] = {
            {dir / ("linked folder/my " + std::string(save.leaf)), dir / ("real folder/my " + std::string(save.leaf))},
            {dir / ("linked " + std::string(save.leaf)), dir / ("real folder/old " + std::string(save.leaf))},
        };
        for (const auto& p : paths) {
            const CommandResult run = runSave(save, p.given);
            // Stops here on failure, since file_size throws when the file is missing.
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_GT(fs::file_size(p.lands), 1u) << p.lands;
        }
        EXPECT_TRUE(fs::is_symlink(dir / "linked folder"));
        EXPECT_TRUE(fs::is_symlink(dir / ("linked " + std::string(save.leaf)))) << "the link was replaced";
        // Looks through the whole scratch folder, so a leftover beside the link is found as well
        // as one beside its target.
        for (const std::string& f : pwtest::filesUnder(dir.path())) {
            EXPECT_EQ(f.find(".part"), std::string::npos) << f << " left behind";
        }
    }
}

}  // namespace
