// The frames a render writes and the beat each is handed: pure arithmetic,
// checked at the edges where rounding and truncating, or a bound's < and <=,
// give different answers.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/common/command_error.h"
#include "apps/render/timing.h"

namespace {

using pw::render::frameSpan;
using pw::render::Timing;

// The phase is the beats elapsed, divided by four, with whole bars dropped. Frame 50 at 25 fps is
// 2 s, which at 90 BPM is 3 beats, so 0.75. Frame 60 at 30 fps and 120 BPM is exactly 4 beats and
// must read 0, not 1.
TEST(RenderTiming, BarPhaseCountsFourBeatsToTheBar) {
    struct Case {
        double fps, bpm;
        int64_t frame;
        float phase;
    };
    const Case cases[] = {
        {30.0, 120.0, 0, 0.0f},  {30.0, 120.0, 30, 0.5f}, {30.0, 120.0, 45, 0.75f},
        {30.0, 120.0, 60, 0.0f}, {25.0, 90.0, 50, 0.75f}, {60.0, 150.0, 84, 0.875f},
    };
    for (const Case& c : cases) {
        const Timing timing{c.fps, c.bpm};
        const auto beat = timing.beat(c.frame);
        EXPECT_FLOAT_EQ(beat.bpm, static_cast<float>(c.bpm));
        EXPECT_NEAR(beat.barPhase, c.phase, 1e-6) << c.fps << " fps, " << c.bpm << " BPM, frame " << c.frame;
    }
}

// A bar lasts 240 / BPM seconds, so the count is bars * 240 / BPM * fps, rounded: 3 bars at 130
// BPM and 24 fps give 132.92, hence 133. The flag tells whether rounding changed the length.
TEST(RenderTiming, BarsRoundToTheNearestWholeFrame) {
    struct Case {
        double fps, bpm;
        int64_t bars, count;
        bool rounded;
    };
    const Case cases[] = {
        {30.0, 120.0, 1, 60, false},  // exact
        {25.0, 70.0, 1, 86, true},    // 85.71: rounds up
        {30.0, 140.0, 1, 51, true},   // 51.43: rounds down
        {24.0, 130.0, 3, 133, true},  // 132.92
        {1.0, 999.0, 1, 1, true},     // 0.24: never no frame
    };
    for (const Case& c : cases) {
        // The length comes from the bars here, so the frame count is left empty; the other tests
        // do the reverse.
        const pw::render::FrameSpan span = frameSpan(Timing{c.fps, c.bpm}, 0.0, std::nullopt, c.bars);
        EXPECT_EQ(span.count, c.count) << c.bars << " bars at " << c.bpm << " BPM, " << c.fps << " fps";
        EXPECT_EQ(span.barRounded, c.rounded) << c.bars << " bars at " << c.bpm << " BPM, " << c.fps << " fps";
    }
}

// At 10 fps, 0.56 s is frame 5.6 and goes to 6, where truncating would give 5; 0.54 s is 5.4 and
// goes to 5, where rounding up would give 6. A time exactly on a frame leaves no note.
TEST(RenderTiming, TheStartIsTheNearestFrame) {
    EXPECT_EQ(frameSpan(Timing{10.0, 120.0}, 0.56, 1, std::nullopt).first, 6);
    EXPECT_EQ(frameSpan(Timing{10.0, 120.0}, 0.54, 1, std::nullopt).first, 5);
    EXPECT_TRUE(frameSpan(Timing{10.0, 120.0}, 0.5, 1, std::nullopt).note.empty());
}

TEST(RenderTiming, RangesIncludeTheirEnds) {
    struct Case {
        double fps, bpm, time;
        int64_t frames;
        bool accepted;
    };
    // Each row moves one value and keeps the others valid, so a refusal points at that bound.
    const Case cases[] = {
        {1000.0, 120.0, 0.0, 1, true},     {1000.5, 120.0, 0.0, 1, false},     {0.0, 120.0, 0.0, 1, false},
        {60.0, 999.9, 0.0, 1, true},       {60.0, 1000.0, 0.0, 1, false},      {60.0, 1.0, 0.0, 1, false},
        {60.0, 120.0, 86400.0, 1, true},   {60.0, 120.0, 86400.5, 1, false},   {60.0, 120.0, -0.1, 1, false},
        {60.0, 120.0, 0.0, 1000000, true}, {60.0, 120.0, 0.0, 1000001, false}, {60.0, 120.0, 0.0, 0, false},
    };
    for (const Case& c : cases) {
        bool accepted = true;
        try {
            frameSpan(Timing{c.fps, c.bpm}, c.time, c.frames, std::nullopt);
        } catch (const pw::render::CommandError&) {
            // Only a CommandError counts as a refusal; another exception type escapes and fails
            // the test.
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.fps << " fps, " << c.bpm << " BPM, --time " << c.time << ", " << c.frames
                                        << " frames";
    }
}

}  // namespace
