// Every kind of file prismwell-render writes, at every shape of path a user
// gives: refused before rendering with the folder and the reason, and
// nothing left behind; or written where the path leads, through links.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/render/command_run.h"

namespace {

namespace fs = std::filesystem;
using pwtest::CommandResult;
using pwtest::filesUnder;
using pwtest::runRender;
using pwtest::ScratchDir;

// Pairs one way of calling the command with the path under test. The tests prepare a path ending
// in leaf, then hand it to args for the full argument list. The scratch folder goes along because
// --save-preset needs a second output beside the one under test.
struct Kind {
    const char* name;
    const char* leaf;  // the file (or frames folder) the path ends in
    std::function<std::vector<std::string>(const ScratchDir&, const std::string&)> args;
};

// Position matters: the missing-parent test below takes the frames folder as kKinds[1], so new
// kinds belong after it.
const Kind kKinds[] = {
    {"still", "out.png",
     [](const ScratchDir&, const std::string& p) -> std::vector<std::string> {
         return {"source", "--size", "16x16", "--out", p};
     }},
    {"frames folder", "frames",
     [](const ScratchDir&, const std::string& p) -> std::vector<std::string> {
         // The slash is added here and not in leaf, so the tests can build paths and look for
         // frames with the bare name.
         return {"source", "--size", "16x16", "--frames", "2", "--out", p + "/"};
     }},
    // .mp4, .mov and .gif share the same path checks and the same writer.
    {"clip", "clip.gif",
     [](const ScratchDir&, const std::string& p) -> std::vector<std::string> {
         // Same frame count as the frames folder; here the path has an extension and no slash at
         // the end.
         return {"source", "--size", "16x16", "--frames", "2", "--out", p};
     }},
    {"--save-preset", "look.json",
     [](const ScratchDir& dir, const std::string& p) -> std::vector<std::string> {
         // The preset is the output being tried, while the picture goes to a spot that can be
         // written. A render that ran before the preset was refused would show up as still.png.
         return {"source", "--size", "16x16", "--save-preset", p, "--out", dir / "still.png"};
     }},
    {"params --out", "params.md",
     [](const ScratchDir&, const std::string& p) -> std::vector<std::string> {
         return {"params", "--out", p};
     }},
};

// Goes by the leaf text, so renaming that leaf in kKinds has to be matched here.
bool isFolderKind(const Kind& kind) {
    return std::string(kind.leaf) == "frames";
}

// Leaves exactly one byte, which written() counts as not yet written.
void touch(const std::string& path) {
    std::ofstream(path).put('\n');
}

// What the output at path holds once written: a file with bytes, or frames.
bool written(const Kind& kind, const fs::path& path) {
    // With an error code, a missing path gives false instead of throwing out of the test.
    std::error_code ec;
    if (isFolderKind(kind)) return fs::is_regular_file(path / "frame_00001.png", ec);
    // More than one byte is asked for because a link's target starts as the single newline from
    // touch(); a target the command never wrote to must not pass. The size is read after the file
    // is known to exist.
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 1;
}

// One way for the parent folder to be unusable. folder is relative to the scratch folder and
// reason is the system's error text, and both must appear in the message.
struct Refused {
    const char* shape;
    std::function<std::string(const ScratchDir&, const Kind&)> prepare;  // returns the path to give
    const char* folder;                                                  // the folder named
    const char* reason;
};

TEST(RenderPaths, AnOutputWhoseFolderCannotTakeItIsRefusedBeforeRendering) {
    const Refused cases[] = {
        {"parent is a file",
         [](const ScratchDir& dir, const Kind& k) {
             touch(dir / "afile");
             return dir / ("afile/" + std::string(k.leaf));
         },
         "afile", "Not a directory"},
        {"parent is a link to a file",
         [](const ScratchDir& dir, const Kind& k) {
             touch(dir / "afile");
             // The message has to name the link as the user typed it, "linked file", and not the
             // "afile" it points to.
             fs::create_symlink(dir / "afile", dir / "linked file");
             return dir / ("linked file/" + std::string(k.leaf));
         },
         "linked file", "Not a directory"},
        {"parent is missing",
         [](const ScratchDir& dir, const Kind& k) { return dir / ("missing/" + std::string(k.leaf)); }, "missing",
         "No such file or directory"},
    };
    for (const Refused& c : cases) {
        for (const Kind& kind : kKinds) {
            // A frames folder is made with its missing parents.
            if (isFolderKind(kind) && std::string(c.shape) == "parent is missing") continue;
            SCOPED_TRACE(std::string(kind.name) + ", " + c.shape);
            // A new folder for each pair: prepare reuses the same names, and create_symlink throws
            // if the link already exists.
            ScratchDir dir;
            const std::string path = c.prepare(dir, kind);
            // Listed after prepare, so "afile" and the link count as already there.
            const std::vector<std::string> before = filesUnder(dir.path());
            const CommandResult run = runRender(kind.args(dir, path));
            EXPECT_EQ(run.exitCode, 2) << run.err;
            // Matches one unbroken piece, such as ": cannot write into <scratch>/afile: Not a
            // directory", so folder and reason must belong to the same message.
            EXPECT_NE(run.err.find(": cannot write into " + (dir / c.folder) + ": " + c.reason), std::string::npos)
                << run.err;
            EXPECT_EQ(filesUnder(dir.path()), before) << "a refused render left something behind";
            EXPECT_EQ(run.out, "");
        }
    }
}

// The counterpart of the pair skipped above: neither "new" nor "new/deeper" exists, so two levels
// have to be made before the frames folder itself.
TEST(RenderPaths, AMissingParentOfAFramesFolderIsMadeWithIt) {
    ScratchDir dir;
    const CommandResult run = runRender(kKinds[1].args(dir, dir / "new/deeper/frames"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(written(kKinds[1], dir / "new/deeper/frames"));
}

// given goes to the command and lands is where the result is looked for; they differ once a link
// is in the way.
struct Paths {
    std::string given, lands;
    std::string link;  // a link that must still be one afterwards, or ""
};

struct Written {
    const char* shape;
    std::function<Paths(const ScratchDir&, const Kind&)> prepare;  // makes what the path needs
};

TEST(RenderPaths, AnOutputIsWrittenWhereThePathLeadsAndLinksStay) {
    const Written cases[] = {
        {"spaces in the names",
         [](const ScratchDir& dir, const Kind& k) {
             fs::create_directory(dir / "a folder with spaces");
             const std::string path = dir / ("a folder with spaces/my " + std::string(k.leaf));
             return Paths{path, path, ""};
         }},
        {"parent is a link to a folder",
         [](const ScratchDir& dir, const Kind& k) {
             fs::create_directory(dir / "real");
             fs::create_directory_symlink(dir / "real", dir / "link");
             return Paths{dir / ("link/" + std::string(k.leaf)), dir / ("real/" + std::string(k.leaf)), dir / "link"};
         }},
        {"the output is a link",
         [](const ScratchDir& dir, const Kind& k) {
             fs::create_directory(dir / "elsewhere");
             const std::string target = dir / ("elsewhere/" + std::string(k.leaf));
             // The target is made first, with the type the kind needs, so the link does not
             // dangle: a folder for frames, a one-byte file to overwrite for the others.
             if (isFolderKind(k)) {
                 fs::create_directory(target);
             } else {
                 touch(target);
             }
             const std::string link = dir / ("linked " + std::string(k.leaf));
             fs::create_symlink(target, link);
             return Paths{link, target, link};
         }},
    };
    for (const Written& c : cases) {
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.shape);
            ScratchDir dir;
            const Paths paths = c.prepare(dir, kind);
            const CommandResult run = runRender(kind.args(dir, paths.given));
            // A failed command ends the whole test, since the checks below would have no output to
            // look at; those checks let the next pair run.
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_TRUE(written(kind, paths.lands)) << paths.lands;
            // is_symlink looks at the link itself. Renaming a finished file over the given path
            // would leave a regular file there and fail here, even with the right contents.
            EXPECT_TRUE(paths.link.empty() || fs::is_symlink(paths.link)) << "the link was replaced";
            // Walks the whole scratch folder, so a leftover is found beside the link as well as
            // beside its target.
            for (const std::string& f : filesUnder(dir.path())) {
                EXPECT_EQ(f.find(".part"), std::string::npos) << f << " left behind";
            }
        }
    }
}

TEST(RenderPaths, AReadOnlyFolderIsRefusedBeforeRendering) {
    if (geteuid() == 0) GTEST_SKIP() << "as root, permission bits do not stop a write";
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ScratchDir dir;
        fs::create_directory(dir / "locked");
        // Read and enter without write: the folder can be listed and passed through, but nothing
        // can be created in it.
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        const CommandResult run = runRender(kind.args(dir, dir / ("locked/" + std::string(kind.leaf))));
        // Write access comes back before the checks, so no locked folder stays behind, whatever
        // they find.
        fs::permissions(dir / "locked", fs::perms::owner_all);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(": cannot write into " + (dir / "locked") + ": Permission denied"), std::string::npos)
            << run.err;
        EXPECT_TRUE(fs::is_empty(dir / "locked"));
    }
}

}  // namespace
