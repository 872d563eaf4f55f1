// The frame clock: interval smoothing, host clock versus own clock, and the
// beat position's lock to the host's bar phase. The steady clock is given
// explicitly so every case is exact.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/plugin.h"

namespace {

class ClockPlugin : public pw::PWPlugin {
public:
    ClockPlugin() : PWPlugin(false) {}
};

constexpr double kFrame = 1.0 / 60.0;

// Runs `frames` frames of the own clock, `interval` apart, from `now`.
double runOwnClock(ClockPlugin& p, double& now, double interval, int frames) {
    double dt = 0.0;
    for (int i = 0; i < frames; ++i) {
        now += interval;
        dt = p.advanceClockAt(now);
    }
    return dt;
}

TEST(FrameClock, FirstFrameHasNoInterval) {
    ClockPlugin p;
    EXPECT_EQ(p.advanceClockAt(100.0), 0.0);
}

TEST(FrameClock, OwnClockSmoothsSteadyIntervals) {
    ClockPlugin p;
    double now = 10.0;
    p.advanceClockAt(now);
    EXPECT_NEAR(runOwnClock(p, now, kFrame, 1), kFrame, 1e-12);
    EXPECT_NEAR(runOwnClock(p, now, kFrame, 50), kFrame, 1e-12);
    // A 10% late frame moves the interval by 5% of the difference.
    EXPECT_NEAR(runOwnClock(p, now, 1.1 * kFrame, 1), kFrame + 0.05 * 0.1 * kFrame, 1e-9);
}

TEST(FrameClock, GapFallsBackToSmoothedInterval) {
    ClockPlugin fresh;
    fresh.advanceClockAt(0.0);
    EXPECT_DOUBLE_EQ(fresh.advanceClockAt(0.4), 1.0 / 60.0) << "no smoothed interval yet";

    ClockPlugin p;
    double now = 0.0;
    p.advanceClockAt(now);
    runOwnClock(p, now, 0.02, 10);
    EXPECT_NEAR(runOwnClock(p, now, 0.4, 1), 0.02, 1e-12);
    EXPECT_NEAR(runOwnClock(p, now, -0.1, 1), 0.02, 1e-12) << "a clock running backwards";
}

TEST(FrameClock, JumpedIntervalBecomesSmoothedOnTheSixthFrame) {
    for (int outliers : {5, 6}) {
        ClockPlugin p;
        double now = 0.0;
        p.advanceClockAt(now);
        runOwnClock(p, now, kFrame, 5);
        for (int i = 0; i < outliers; ++i)
            EXPECT_DOUBLE_EQ(runOwnClock(p, now, 2 * kFrame, 1), 2 * kFrame) << "used unsmoothed";
        // The fallback after a gap reveals the smoothed interval.
        const double expected = outliers == 6 ? 2 * kFrame : kFrame;
        EXPECT_NEAR(runOwnClock(p, now, 1.0, 1), expected, 1e-12) << outliers << " outliers";
    }
}

TEST(FrameClock, HostTimeDrivesOnceItHasMoved) {
    ClockPlugin p;
    double now = 0.0;
    p.setTime(5.0);
    p.advanceClockAt(now);
    // The host's time has not moved yet: the own clock is in charge.
    p.setTime(5.0);
    EXPECT_NEAR(runOwnClock(p, now, 0.02, 1), 0.02, 1e-12);
    p.setTime(5.01);
    EXPECT_NEAR(runOwnClock(p, now, 0.05, 1), 0.01, 1e-12) << "host interval, not own clock";
    // Transport stopped: the same time every frame gives no interval.
    for (int i = 0; i < 3; ++i) {
        p.setTime(5.01);
        EXPECT_EQ(runOwnClock(p, now, 0.02, 1), 0.0);
    }
    // A jump back or a long skip falls back.
    p.setTime(1.0);
    EXPECT_GT(runOwnClock(p, now, 0.02, 1), 0.0);
}

// The edges where a cap, a band or a comparison written slightly wrong differ.
TEST(FrameClock, IntervalsUpToAQuarterSecondAreUsedAsTheyAre) {
    ClockPlugin own;
    own.advanceClockAt(0.0);
    EXPECT_DOUBLE_EQ(own.advanceClockAt(0.22), 0.22) << "own clock, under the cap";

    ClockPlugin host;
    host.setTime(5.0);
    host.advanceClockAt(0.0);
    host.setTime(5.25);
    EXPECT_DOUBLE_EQ(host.advanceClockAt(0.01), 0.25) << "a host step of exactly the cap";
}

TEST(FrameClock, AnIntervalOffByMoreThan30PercentIsAnOutlier) {
    struct Case {
        double factor;
        bool outlier;
    };
    for (const Case c : {Case{1.25, false}, {1.4, true}, {0.75, false}, {0.6, true}}) {
        ClockPlugin p;
        double now = 0.0;
        p.advanceClockAt(now);
        runOwnClock(p, now, kFrame, 10);
        const double dt = runOwnClock(p, now, c.factor * kFrame, 1);
        const double smoothed = kFrame + 0.05 * (c.factor - 1.0) * kFrame;
        EXPECT_NEAR(dt, c.outlier ? c.factor * kFrame : smoothed, 1e-12) << c.factor;
    }
}

TEST(FrameClock, NonFiniteHostTimeIsIgnored) {
    ClockPlugin p;
    EXPECT_EQ(p.setTime(std::numeric_limits<double>::quiet_NaN()), 0u);
    EXPECT_EQ(p.setTime(std::numeric_limits<double>::infinity()), 0u);
    EXPECT_EQ(p.hostTime(), 0.0);
}

struct BpmCase {
    float bpm;
    double beatsPerSecond;
};

TEST(BeatPosition, AdvancesAtTheHostBpmWithin1To1000) {
    for (const BpmCase c :
         {BpmCase{60.0f, 1.0}, {0.0f, 2.0}, {2000.0f, 2.0}, {1000.0f, 2.0}, {1.0f, 2.0}, {999.0f, 999.0 / 60.0}}) {
        ClockPlugin p;
        double now = 0.0;
        p.setBeat(c.bpm, 0.0f);
        p.advanceClockAt(now);
        // Keep the bar phase in step with where the clock should be, so no correction applies.
        double expected = 0.0;
        for (int i = 0; i < 30; ++i) {
            expected += c.beatsPerSecond * 0.02;
            p.setBeat(c.bpm, static_cast<float>(std::fmod(expected / 4.0, 1.0)));
            now += 0.02;
            p.advanceClockAt(now);
        }
        EXPECT_NEAR(p.beatPosition(), expected, 1e-4) << "bpm " << c.bpm;
    }
}

TEST(BeatPosition, WithoutBeatInformationRunsAt120) {
    ClockPlugin p;
    double now = 0.0;
    p.advanceClockAt(now);
    runOwnClock(p, now, 0.02, 50);
    EXPECT_NEAR(p.beatPosition(), 2.0, 1e-9);
}

// Past 10,000,000 beats the count wraps by 3360 beats, a whole number of
// cycles of 1 to 8 bars, so every bar-length cycle stays in step.
TEST(BeatPosition, WrapsPastTenMillionBeatsByWholeCycles) {
    ClockPlugin p;
    double now = 0.0;
    p.advanceClockAt(now);
    // Quarter-second frames without beat information: half a beat each, exactly.
    double beats = 0.0;
    while (beats <= 10000000.0) {
        now += 0.25;
        p.advanceClockAt(now);
        beats += 0.5;
    }
    EXPECT_EQ(p.beatPosition(), std::fmod(beats, 3360.0));
}

TEST(BeatPosition, StartsAtTheHostBarPhase) {
    ClockPlugin p;
    p.setBeat(120.0f, 0.5f);
    p.advanceClockAt(0.0);
    EXPECT_NEAR(p.beatPosition(), 2.0, 1e-6);
}

TEST(BeatPosition, LargeDriftSnapsSmallDriftIsPulled) {
    struct Case {
        float hostPhase;
        double expected;
    };
    // One 20 ms frame from beat 0 moves the beat by 0.04 (0.01 bar); the host then
    // reports a bar phase ahead of that. Beyond 0.2 bar the error is taken whole,
    // within it 8 x dt of it.
    for (const Case c : {Case{0.3f, 0.04 + 4.0 * 0.29}, Case{0.1f, 0.04 + 4.0 * 0.09 * 8.0 * 0.02}}) {
        ClockPlugin p;
        p.setBeat(120.0f, 0.0f);
        p.advanceClockAt(0.0);
        p.setBeat(120.0f, c.hostPhase);
        p.advanceClockAt(0.02);
        EXPECT_NEAR(p.beatPosition(), c.expected, 1e-6) << "bar phase " << c.hostPhase;
    }
}

TEST(BeatPosition, NonFiniteBeatIsIgnored) {
    ClockPlugin p;
    EXPECT_EQ(p.setBeat(std::numeric_limits<float>::quiet_NaN(), 0.5f), 0u);
    EXPECT_EQ(p.setBeat(60.0f, std::numeric_limits<float>::infinity()), 0u);
    EXPECT_EQ(p.bpm(), 120.0f);
    double now = 0.0;
    p.advanceClockAt(now);
    runOwnClock(p, now, 0.02, 50);
    EXPECT_NEAR(p.beatPosition(), 2.0, 1e-9) << "still the free-running 120 BPM";
}

}  // namespace
