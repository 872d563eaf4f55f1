// What one BPM Sync length moves each style by, as the parameter reference
// says: the picture comes round after so many lengths and not before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/command_run.h"

namespace {

using pwtest::largestDifference;
using pwtest::readPicture;
using pwtest::runRender;
using pwtest::ScratchDir;

// 120 BPM: a beat is 0.5 s, a bar 2 s.
constexpr double kBeatSeconds = 0.5;

struct SyncCase {
    std::vector<std::string> settings;
    double beatsPerLength;
    int roundAfter;               // lengths after which the picture is the same again
    std::vector<int> notRoundAt;  // lengths after which it is not
};

TEST(SyncLengths, EachStyleComesRoundAfterTheLengthsTheReferenceGives) {
    const SyncCase cases[] = {
        {{"Style=Gradient", "BPM Sync=1 Bar"}, 4, 8, {1, 4}},
        {{"Style=Gradient", "BPM Sync=1 Beat"}, 1, 8, {4}},
        {{"Style=Radial", "BPM Sync=1 Bar"}, 4, 8, {4}},
        {{"Style=Angular", "BPM Sync=1 Bar"}, 4, 8, {4}},
        {{"Style=Combo Split", "BPM Sync=1 Bar"}, 4, 8, {4}},
        {{"Style=Combo Split", "Count=host:1", "BPM Sync=1 Bar"}, 4, 4, {1, 2}},
        {{"Style=60-30-10", "BPM Sync=1 Bar"}, 4, 4, {1, 2}},
        {{"Style=Solid", "Palette=Custom (own colors)", "Color Count=3", "BPM Sync=1 Bar"}, 4, 3, {1, 2}},
        {{"Style=7 Color", "Mode=Jump", "BPM Sync=1 Bar"}, 4, 7, {1, 3}},
    };
    for (const SyncCase& c : cases) {
        std::string what;
        for (const std::string& s : c.settings) what += s + " ";
        SCOPED_TRACE(what);
        ScratchDir dir;
        // The same frame index into the bar at each time: the first frame, so the clocks start alike.
        const auto renderAt = [&](int lengths, const std::string& name) {
            std::vector<std::string> args{"source", "--size", "48x27", "--fps", "4", "--bpm", "120", "--time",
                                          std::to_string(lengths * c.beatsPerLength * kBeatSeconds)};
            for (const std::string& s : c.settings) args.insert(args.end(), {"--set", s});
            args.insert(args.end(), {"--out", dir / name});
            const pwtest::CommandResult run = runRender(args);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            return readPicture(dir / name);
        };
        const pwtest::Picture start = renderAt(0, "start.png");
        EXPECT_LE(largestDifference(renderAt(c.roundAfter, "round.png"), start), 2)
            << "not round after " << c.roundAfter << " lengths";
        for (int lengths : c.notRoundAt) {
            EXPECT_GT(largestDifference(renderAt(lengths, "other.png"), start), 40)
                << "already round after " << lengths << " lengths";
        }
    }
}

}  // namespace
