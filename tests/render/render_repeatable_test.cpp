// The same command gives the same frames, byte for byte, on an idle machine
// and on one kept busy: an effect following a source included, whose phase a
// live host carries forward by the time since the source published.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/render/command_run.h"
#include "tests/support/busy_machine.h"

namespace {

using pwtest::runRender;
using pwtest::ScratchDir;

// Every file of a folder, in name order, as bytes.
std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> contents;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return contents;
}

// A fast spinning Angular style followed over a clip: a single frame's phase
// step shows in every frame.
std::vector<std::string> renderFollowingClip(const ScratchDir& dir, const std::string& name) {
    const pwtest::CommandResult run =
        runRender({"effect", "--follow", "--size", "32x18", "--frames", "60", "--source-set", "Style=Angular",
                   "--source-set", "Speed=x20", "--set", "Apply=Fill", "--out", dir / name + "/"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return filesIn(dir / name);
}

TEST(RenderRepeatable, AFollowingClipIsTheSameOnABusyMachine) {
    ScratchDir dir;
    const std::vector<std::string> idle = renderFollowingClip(dir, "idle");
    ASSERT_EQ(idle.size(), 60u);
    std::vector<std::string> busy;
    {
        // Heavy enough that a render is often descheduled between two layers.
        const pwtest::BusyMachine load(8);
        busy = renderFollowingClip(dir, "busy");
    }
    ASSERT_EQ(busy.size(), idle.size());
    for (size_t i = 0; i < idle.size(); ++i) EXPECT_TRUE(busy[i] == idle[i]) << "frame " << i << " differs";
    EXPECT_NE(idle.front(), idle.back()) << "the followed style moves";
}

}  // namespace
