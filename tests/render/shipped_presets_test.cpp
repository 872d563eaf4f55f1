// The presets shipped in docs/presets/ load and give their looks: each
// renders, and not the picture of the plug-in at its defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/render/command_run.h"

namespace {

using pwtest::largestDifference;
using pwtest::readPicture;
using pwtest::runRender;
using pwtest::ScratchDir;

struct ShippedPreset {
    const char* file;
    const char* plugin;  // what renders it
};

constexpr ShippedPreset kPresets[] = {
    {"neon-chase.json", "source"},
    {"sunset-gradient.json", "source"},
    {"nebula-rings.json", "source"},
    {"ocean-duotone.json", "effect"},
};

// The trailing slash matters, since a preset's path is made by appending its file name straight to
// this string.
const std::string kPresetDir = std::string(PW_SOURCE_DIR) + "/docs/presets/";

// Compares both ways: a file added to the folder without a row in kPresets fails, and so does a
// row whose file is gone. Sets are used because a directory is listed in no fixed order.
TEST(ShippedPresets, TheTableListsEveryFileShipped) {
    std::set<std::string> shipped, listed;
    for (const auto& entry : std::filesystem::directory_iterator(kPresetDir)) shipped.insert(entry.path().filename());
    for (const ShippedPreset& p : kPresets) listed.insert(p.file);
    EXPECT_EQ(shipped, listed);
}

TEST(ShippedPresets, EachRendersALookOfItsOwn) {
    ScratchDir dir;
    for (const ShippedPreset& p : kPresets) {
        SCOPED_TRACE(p.file);
        // Both renders share the plug-in, size and time, so the preset is the only setting that
        // can make the pictures differ.
        const std::vector<std::string> common{p.plugin, "--size", "64x36", "--time", "1.3"};
        std::vector<std::string> plain = common, preset = common;
        plain.insert(plain.end(), {"--out", dir / "plain.png"});
        preset.insert(preset.end(), {"--preset", kPresetDir + p.file, "--out", dir / "preset.png"});
        const pwtest::CommandResult plainRun = runRender(plain);
        ASSERT_EQ(plainRun.exitCode, 0) << plainRun.err;
        const pwtest::CommandResult presetRun = runRender(preset);
        ASSERT_EQ(presetRun.exitCode, 0) << presetRun.err;
        // An exit code of 0 is not enough: text on the error stream fails the preset even when its
        // picture was written.
        EXPECT_EQ(presetRun.err, "") << "a shipped preset renders without a note";
        EXPECT_GT(largestDifference(readPicture(dir / "preset.png"), readPicture(dir / "plain.png")), 40);
    }
}

}  // namespace
