// The viewer's clock: what time and beat info the plug-ins are sent.
#include "apps/view/transport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pw::view::Transport;

TEST(ViewTransport, FixedStepsSendWhatTheRenderCommandSends) {
    Transport t;
    for (int frame = 0; frame <= 30; ++frame) {
        // The first step lands on time 0, not on 1/60 s, so frame k is at k/60 s.
        t.stepFixed(60.0);
        const double time = frame / 60.0;
        // A new transport runs at 120 BPM with four beats to the bar: frame 30 is at 0.5 s, which
        // is 1 beat or 0.25 of a bar.
        const double bars = time * 120.0 / 60.0 / 4.0;
        // Compared exactly: a clock that summed 1/60 at each step would gather rounding errors and
        // fail.
        ASSERT_EQ(t.time(), time);
        ASSERT_FLOAT_EQ(t.beat().barPhase, static_cast<float>(bars - std::floor(bars)));
    }
    EXPECT_EQ(t.frame(), 30);
}

TEST(ViewTransport, PauseHoldsTimeAndRestartGoesBackToZero) {
    Transport t;
    for (int i = 0; i < 10; ++i) t.stepFixed(60.0);
    const double held = t.time();
    t.pause();
    for (int i = 0; i < 5; ++i) t.stepFixed(60.0);
    EXPECT_EQ(t.time(), held);
    t.play();
    t.stepFixed(60.0);
    EXPECT_DOUBLE_EQ(t.time(), held + 1.0 / 60.0);  // no jump over the paused frames

    t.restart();
    t.stepFixed(60.0);
    EXPECT_EQ(t.time(), 0.0);
    EXPECT_EQ(t.barPhase(), 0.0);
}

TEST(ViewTransport, ATempoChangeKeepsTheBarPhaseContinuous) {
    Transport t;
    // 45 steps make 0.75 s, or 1.5 beats at 120 BPM: a phase of 0.375. Still being in the first
    // bar is what lets the phase times 4 stand for the beats so far below.
    for (int i = 0; i < 45; ++i) t.advance(1.0 / 60.0);
    const double before = t.barPhase();
    t.setBpm(90.0);
    EXPECT_DOUBLE_EQ(t.barPhase(), before);
    t.advance(1.0);
    EXPECT_NEAR(t.beats() - before * 4.0, 1.5, 1e-9);  // one second at 90 BPM
}

TEST(ViewTransport, TapTempo) {
    struct Case {
        const char* what;
        std::vector<double> taps;
        double bpm;
    };
    // The fourth case drops the taps before the 4.4 s pause and keeps one interval of 0.6 s, so
    // 100 BPM. In the fifth, the last five taps are 0.5 s apart, giving 120; counting the first
    // tap too would give a mean of 0.6 s and 100.
    const Case cases[] = {
        {"one tap changes nothing", {1.0}, 120.0},
        {"two taps half a second apart", {1.0, 1.5}, 120.0},
        {"the mean of the last intervals", {0.0, 0.4, 0.8, 1.2, 1.6}, 150.0},
        {"a long pause starts a new count", {0.0, 0.5, 5.0, 5.6}, 100.0},
        {"only the last five taps count", {0.0, 1.0, 1.5, 2.0, 2.5, 3.0}, 120.0},
        {"slow taps just inside the gap", {0.0, 1.9}, 31.578947368421055},
        {"taps exactly the gap apart still count", {0.0, Transport::kTapGap}, 60.0 / Transport::kTapGap},
        {"held to the fastest tempo", {0.0, 0.01}, Transport::kMaxBpm},
    };
    for (const Case& c : cases) {
        Transport t;
        for (double at : c.taps) t.tap(at);
        EXPECT_NEAR(t.bpm(), c.bpm, 1e-9) << c.what;
    }
}

}  // namespace
