// The style clock (free running, beat locked, restart, wrap), the spin and the
// snapshot a frame builds. Frames are 1/8 s of the steady clock apart, so dt and
// the beat position (120 BPM without beat information) are exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "core/color_slots.h"
#include "styles/style_clock.h"
#include "styles/style_params.h"
#include "tests/styles/style_plugin.h"

namespace {

using pw::BpmSync;
using pw::Direction;
using pw::Layout;
using pw::Mode;
using pw::PhaseClock;
using pw::Style;
using pw::StyleParam;
using pw::StyleSnapshot;
using pwtest::optionValue;
using pwtest::Setting;
using pwtest::StylePlugin;

constexpr double kFrame = 0.125;  // 0.25 beats at 120 BPM
constexpr float kPi = 3.14159265f;
constexpr double kTwoPi = 6.283185307179586;

// The first frame has no interval; afterwards each frame is kFrame.
const StyleSnapshot& run(StylePlugin& p, int frames) {
    // The wait comes before a frame's own update, so on a new plugin n frames cover n - 1
    // intervals: run(p, 9) spans 8 * 0.125 = 1 s. On a plugin that has already run, n frames add n
    // full intervals, which the tests that call run twice depend on.
    for (int i = 0; i < frames; ++i) p.frame(kFrame);
    // The reference is to the plugin's own snapshot, so a later run changes what an earlier result
    // shows. A test that compares two frames must copy the number out first.
    return p.snapshot;
}

// ---- advancePhaseClock ----

TEST(PhaseClock, FreeRunningMovesBySpeedAndDirection) {
    PhaseClock c;
    // The arguments after the clock are the interval, the speed, the sync, the beat position,
    // reverse and restart. Here 0.5 s at speed 2 moves the phase from 0 to 1.0; the reversed call
    // below takes 0.25 * 2 = 0.5 off again.
    pw::advancePhaseClock(c, 0.5, 2.0, BpmSync::Off, 0.0, false, false);
    EXPECT_DOUBLE_EQ(c.phase, 1.0);
    pw::advancePhaseClock(c, 0.25, 2.0, BpmSync::Off, 0.0, true, false);
    EXPECT_DOUBLE_EQ(c.phase, 0.5);
    EXPECT_EQ(c.lastSync, 0);
    EXPECT_EQ(c.lastSign, -1);
    // The sync options run from 0 to 7, so 8 is the first index past the end. Such a value must be
    // treated as Off and stored as 0, and the beat of 123 must have no effect: three calls of 1 s
    // at speed 1 take the phase from 0.5 to 3.5.
    for (int32_t outside : {8, -1, 99}) {
        pw::advancePhaseClock(c, 1.0, 1.0, static_cast<pw::BpmSync>(outside), 123.0, false, false);
        EXPECT_EQ(c.lastSync, 0) << "sync index " << outside << " runs free";
    }
    EXPECT_DOUBLE_EQ(c.phase, 3.5);
    // Without the restart this call would reach 4.5. A restart gives exactly 0, so the interval of
    // the restarting frame is not added on top.
    pw::advancePhaseClock(c, 1.0, 1.0, BpmSync::Off, 0.0, false, true);
    EXPECT_EQ(c.phase, 0.0) << "restart";
}

// While synced, the phase is the beat position divided by the sync length, plus an offset chosen
// on entry so that the picture does not leap. Neither the interval nor the speed takes part: 0.1 s
// at speed 50 would otherwise add 5.
TEST(PhaseClock, SyncedPhaseFollowsTheBeatWhateverTheSpeed) {
    PhaseClock c;
    c.phase = 7.2;
    // Beat 10 is 2.5 bars, so the phase must end in .5. Of the candidates 6.5 and 7.5 the second
    // is nearer to 7.2, which makes the offset 5. Beat 14 then gives 3.5 + 5 = 8.5 and beat 15
    // gives 3.75 + 5 = 8.75.
    pw::advancePhaseClock(c, 0.1, 5.0, BpmSync::OneBar, 10.0, false, false);  // 2.5 bars in
    const double entered = c.phase;
    EXPECT_NEAR(entered, 7.5, 1e-12) << "within half a step of 7.2, on the beat's fraction";
    pw::advancePhaseClock(c, 0.1, 50.0, BpmSync::OneBar, 14.0, false, false);
    EXPECT_NEAR(c.phase, entered + 1.0, 1e-12) << "one bar, one step";
    pw::advancePhaseClock(c, 0.1, 50.0, BpmSync::OneBar, 15.0, false, false);
    EXPECT_NEAR(c.phase, entered + 1.25, 1e-12);
}

TEST(PhaseClock, EverySyncLengthInBeats) {
    // 4 beats to the bar.
    const std::pair<BpmSync, double> lengths[] = {
        {BpmSync::FourBars, 16.0}, {BpmSync::TwoBars, 8.0},  {BpmSync::OneBar, 4.0},       {BpmSync::HalfBar, 2.0},
        {BpmSync::OneBeat, 1.0},   {BpmSync::HalfBeat, 0.5}, {BpmSync::QuarterBeat, 0.25},
    };
    for (const auto& [sync, beats] : lengths) {
        PhaseClock c;
        // Entering at beat 0 with phase 0 fixes the offset at 0, so the second call shows the bare
        // quotient: 3 beats are 3 / 16 = 0.1875 of four bars and 12 quarter beats. Entering
        // directly at beat 3 would pull the result towards 0 and hide the length.
        pw::advancePhaseClock(c, 0.0, 1.0, sync, 0.0, false, false);
        pw::advancePhaseClock(c, 0.0, 1.0, sync, 3.0, false, false);
        EXPECT_DOUBLE_EQ(c.phase, 3.0 / beats) << pw::enumLabels<BpmSync>()[static_cast<size_t>(pw::toInt(sync))];
    }
}

TEST(PhaseClock, EnteringOrChangingSyncKeepsThePhaseWithinHalfAStep) {
    struct Case {
        double phase, beat;
        BpmSync sync;
        bool reverse;
    };
    // The cases cover rounding down and up, a negative phase, reverse and a tie. From 0.3 at beat
    // 5.9 the nearest phase with fraction .9 is -0.1, a move of 0.4; from 0.7 it is 0.9. In the
    // last case 0 and 1 are equally near to 0.5, which is why the limit of half a step is
    // inclusive.
    const Case cases[] = {
        {0.3, 5.9, BpmSync::OneBeat, false},       {0.7, 5.9, BpmSync::OneBeat, false},
        {12.49, 1.0, BpmSync::QuarterBeat, false}, {-3.2, 37.0, BpmSync::FourBars, false},
        {0.3, 5.9, BpmSync::OneBeat, true},        {100.0, 3.3, BpmSync::TwoBars, true},
        {0.5, 0.0, BpmSync::HalfBar, false},
    };
    for (const Case& k : cases) {
        PhaseClock c;
        c.phase = k.phase;
        pw::advancePhaseClock(c, 0.0, 1.0, k.sync, k.beat, k.reverse, false);
        EXPECT_LE(std::fabs(c.phase - k.phase), 0.5) << k.phase << " at beat " << k.beat;
        EXPECT_EQ(c.lastSync, pw::toInt(k.sync));
    }

    // Reverse while synced: continues from where it was, then runs backwards.
    PhaseClock c;
    pw::advancePhaseClock(c, 0.0, 1.0, BpmSync::OneBeat, 2.25, false, false);
    const double before = c.phase;
    // Turning round negates the beat term, so the old offset no longer fits: it would throw the
    // phase from 0.25 to -2.5. A change of direction therefore has to choose a new offset, just as
    // a change of sync does.
    pw::advancePhaseClock(c, 0.0, 1.0, BpmSync::OneBeat, 2.5, true, false);
    EXPECT_LE(std::fabs(c.phase - before), 0.5);
    const double reversed = c.phase;
    // One beat later the phase must be exactly one step lower, which shows that the new offset is
    // kept and not chosen again on the following frame.
    pw::advancePhaseClock(c, 0.0, 1.0, BpmSync::OneBeat, 3.5, true, false);
    EXPECT_NEAR(c.phase, reversed - 1.0, 1e-12);
}

TEST(PhaseClock, SyncedRestartLandsOnTheBeatInsideTheLength) {
    struct Case {
        BpmSync sync;
        double beat;
        bool reverse;
        double phase;
    };
    const Case cases[] = {
        {BpmSync::OneBar, 10.0, false, 0.5},  // 2.5 bars
        {BpmSync::OneBeat, 7.25, false, 0.25},
        {BpmSync::FourBars, 20.0, false, 0.25},
        {BpmSync::OneBeat, 5.25, true, 0.75},  // -5.25 lengths
    };
    for (const Case& k : cases) {
        PhaseClock c;
        c.phase = 40.0;
        pw::advancePhaseClock(c, 0.0, 1.0, k.sync, k.beat, k.reverse, true);
        EXPECT_NEAR(c.phase, k.phase, 1e-12) << pw::toInt(k.sync) << " at " << k.beat;
    }
}

TEST(PhaseClock, WrapsByMultiplesOf840AndStaysContinuous) {
    PhaseClock c;
    // One more second makes 840000.5, which wraps to 0.5 by taking off 840 * 1000. Since 840 is
    // divisible by 1 to 8, a cycle of up to eight whole steps is at the same place before and
    // after the wrap. The same amount goes into the offset.
    c.phase = 839999.5;
    pw::advancePhaseClock(c, 1.0, 1.0, BpmSync::Off, 0.0, false, false);
    EXPECT_DOUBLE_EQ(c.phase, 0.5);
    EXPECT_DOUBLE_EQ(c.offset, -840000.0);

    PhaseClock down;
    // Downwards the phase reaches -840000.5 and gains 840 * 1001 = 840840, which leaves 839.5. The
    // wrap thus lands on the positive side, while small negative phases, as in the reverse tests,
    // stay as they are.
    down.phase = -839999.5;
    pw::advancePhaseClock(down, 1.0, 1.0, BpmSync::Off, 0.0, true, false);
    EXPECT_DOUBLE_EQ(down.phase, 839.5);

    PhaseClock synced;
    pw::advancePhaseClock(synced, 0.0, 1.0, BpmSync::OneBar, 0.0, false, false);
    // Bar 840001 wraps to 1 by moving the offset to -840000. The next bar must then give 840002 -
    // 840000 = 2, a normal step of one across the wrap.
    pw::advancePhaseClock(synced, 0.0, 1.0, BpmSync::OneBar, 4.0 * 840001.0, false, false);
    EXPECT_DOUBLE_EQ(synced.phase, 1.0);
    pw::advancePhaseClock(synced, 0.0, 1.0, BpmSync::OneBar, 4.0 * 840002.0, false, false);
    EXPECT_DOUBLE_EQ(synced.phase, 2.0) << "the offset moved with the wrap";
}

// ---- updateStyleFrame: phase ----

TEST(StyleFrame, SpeedPerStyleAndMode) {
    // A Speed of 0.5 maps to a factor of 1, so perSecond is the rate of the style and mode
    // themselves. The last two rows use the stop zone at the bottom of the slider, where nothing
    // may move.
    struct Case {
        Style style;
        Mode mode;
        float speed;
        float perSecond;
    };
    const Case cases[] = {
        {Style::Solid, Mode::Run, 0.5f, 0.5f},
        {Style::ComboSplit, Mode::Run, 0.5f, 1.0f},
        {Style::Gradient, Mode::Run, 0.5f, 1.0f},
        {Style::Radial, Mode::Run, 0.5f, 1.0f},
        {Style::Angular, Mode::Run, 0.5f, 1.0f},
        {Style::SixtyThirtyTen, Mode::Run, 0.5f, 1.0f},
        // Every 7 Color mode: one unit is one colour step.
        {Style::SevenColor, Mode::Run, 0.5f, 2.0f},
        {Style::SevenColor, Mode::Wave, 0.5f, 2.0f},
        {Style::SevenColor, Mode::Jump, 0.5f, 2.0f},
        {Style::SevenColor, Mode::Fade, 0.5f, 1.0f},
        {Style::SevenColor, Mode::Strobe, 0.5f, 4.0f},
        {Style::SevenColor, Mode::Chase, 0.5f, 4.0f},
        {Style::SevenColor, Mode::Rings, 0.5f, 2.0f},
        {Style::SevenColor, Mode::Spin, 0.5f, 1.0f},
        {Style::SevenColor, Mode::Breath, 0.5f, 1.0f},
        {Style::SevenColor, Mode::Segments, 0.5f, 2.0f},
        {Style::SevenColor, Mode::Twinkle, 0.5f, 2.0f},
        {Style::SevenColor, Mode::Fill, 0.5f, 2.0f},
        {Style::ComboSplit, Mode::Run, 0.002f, 0.0f},
        {Style::ComboSplit, Mode::Run, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        StylePlugin p;
        p.apply({{StyleParam::Style, optionValue(c.style)},
                 {StyleParam::Mode, optionValue(c.mode)},
                 {StyleParam::Speed, c.speed}});
        const StyleSnapshot& s = run(p, 9);  // one second after the first frame
        EXPECT_FLOAT_EQ(s.phase, c.perSecond) << pw::toInt(c.style) << "/" << pw::toInt(c.mode);
        // The step is what the last frame added, for example 4 * 0.125 = 0.5 for Strobe. The
        // fastest row stays below a whole unit, so none of these steps falls under the rule for
        // jumps in the next test.
        EXPECT_FLOAT_EQ(s.phaseStep, c.perSecond * float(kFrame)) << pw::toInt(c.style) << "/" << pw::toInt(c.mode);
    }
}

// Full speed is 20 units a second, or 2.5 in a frame. The phase still moves by that amount, but
// the published step is 0 once it reaches a whole unit, so a reader of phaseStep must not take 0
// to mean that the phase stood still.
TEST(StyleFrame, StepsOfAWholeUnitOrMoreCountAsJumps) {
    StylePlugin p;
    p.set(StyleParam::Speed, 1.0f);  // x20: 2.5 per frame
    const StyleSnapshot& s = run(p, 2);
    EXPECT_FLOAT_EQ(s.phase, 2.5f);
    EXPECT_EQ(s.phaseStep, 0.0f);
}

TEST(StyleFrame, StepsUnderAWholeUnitArePublished) {
    StylePlugin p;
    p.set(StyleParam::Speed, 0.8f);  // about x6: three quarters per frame
    const StyleSnapshot& s = run(p, 2);
    // These bounds stop the test if the speed curve no longer puts the step between a half and a
    // whole unit, since the next check would then not exercise a large but allowed step. The phase
    // started at 0, so after one interval step and phase are the same number.
    ASSERT_GT(s.phase, 0.5f);
    ASSERT_LT(s.phase, 1.0f);
    EXPECT_FLOAT_EQ(s.phaseStep, s.phase);
}

TEST(StyleFrame, OneBarSyncAdvancesOnePerBarWhateverTheSpeed) {
    // Seventeen frames hold 16 intervals of a quarter beat, together 4 beats or one bar. The step
    // is 0.25 / 4 = 0.0625 bar. A speed of 0 is included because the stop zone must not halt a
    // synced phase.
    for (float speed : {0.0f, 0.5f, 0.9f}) {
        StylePlugin p;
        p.apply({{StyleParam::BpmSync, optionValue(BpmSync::OneBar)}, {StyleParam::Speed, speed}});
        const StyleSnapshot& s = run(p, 17);  // 2 s at 120 BPM: one bar
        EXPECT_FLOAT_EQ(s.phase, 1.0f) << speed;
        EXPECT_FLOAT_EQ(s.phaseStep, 0.0625f) << speed;
    }
}

TEST(StyleFrame, RestartZeroesPhaseSpinAndStepForOneFrame) {
    StylePlugin p;
    // Full spin is two turns a second, a quarter turn per frame. That gives the angle a value
    // other than 0 before the restart, so the zero checked afterwards has to come from the
    // restart.
    p.set(StyleParam::Spin, 1.0f);
    run(p, 4);
    EXPECT_GT(p.snapshot.phase, 0.0f);
    p.press(StyleParam::Restart);
    const StyleSnapshot& s = run(p, 1);
    EXPECT_EQ(s.phase, 0.0f);
    EXPECT_EQ(s.phaseStep, 0.0f);
    EXPECT_EQ(s.angle, 0.0f);
    // The press counts for a single frame. If it were not used up, this frame would read 0 again;
    // instead both values move on by one interval, and a quarter turn gives an angle of pi / 2.
    run(p, 1);
    EXPECT_FLOAT_EQ(p.snapshot.phase, 0.125f) << "moves on from 0";
    EXPECT_FLOAT_EQ(p.snapshot.phaseStep, 0.125f);
    EXPECT_FLOAT_EQ(p.snapshot.angle, kPi / 2.0f);
}

TEST(StyleFrame, SyncedRestartStartsAtTheBeatInsideTheLength) {
    StylePlugin p;
    p.set(StyleParam::BpmSync, optionValue(BpmSync::OneBeat));
    run(p, 6);  // beat 1.25
    // Six frames end at beat 1.25, so the restarting frame is at beat 1.5 and keeps the fraction
    // 0.5. The phase went from 1.25 to 0.5, a leap that must not be published as movement, hence
    // the step of 0.
    p.press(StyleParam::Restart);
    EXPECT_FLOAT_EQ(run(p, 1).phase, 0.5f);  // beat 1.5
    EXPECT_EQ(p.snapshot.phaseStep, 0.0f);
}

TEST(StyleFrame, SwitchingSyncOnKeepsThePhaseWithinHalfAStep) {
    StylePlugin p;
    run(p, 4);  // free running, phase 0.375
    // The value is copied because the next run overwrites the snapshot. The fifth frame falls on
    // beat 1.0, so the phase may settle on a whole number near 0.375 and from then on gains 0.25
    // per frame.
    const float before = p.snapshot.phase;
    p.set(StyleParam::BpmSync, optionValue(BpmSync::OneBeat));
    const float entered = run(p, 1).phase;
    EXPECT_LE(std::fabs(entered - before), 0.5f);
    EXPECT_FLOAT_EQ(run(p, 1).phase, entered + 0.25f) << "a quarter beat per frame";
}

// Reverse runs phase and spin backwards; Gradient with a preset runs its phase
// the other way, its spin not.
TEST(StyleFrame, ReverseAndTheGradientPresetInversion) {
    struct Case {
        const char* what;
        Style style;
        Direction direction;
        bool reverse;
        float phase, spin;  // after one frame
    };
    // One frame adds 0.125 to the phase and 0.25 turns to the spin. A reversed spin of -0.25 is
    // stored as 0.75, so the turn stays between 0 and 1. For Gradient with a preset, Reverse
    // negates the phase a second time and it runs forward again, while the spin is negated just
    // once.
    const Case cases[] = {
        {"forward", Style::ComboSplit, Direction::Angle, false, 0.125f, 0.25f},
        {"reverse", Style::ComboSplit, Direction::Angle, true, -0.125f, 0.75f},
        {"reverse with preset", Style::ComboSplit, Direction::LeftToRight, true, -0.125f, 0.75f},
        {"Gradient", Style::Gradient, Direction::Angle, false, 0.125f, 0.25f},
        {"Gradient preset", Style::Gradient, Direction::LeftToRight, false, -0.125f, 0.25f},
        {"Gradient preset reverse", Style::Gradient, Direction::LeftToRight, true, 0.125f, 0.75f},
        {"Gradient reverse", Style::Gradient, Direction::Angle, true, -0.125f, 0.75f},
    };
    for (const Case& c : cases) {
        StylePlugin p;
        p.apply({{StyleParam::Style, optionValue(c.style)},
                 {StyleParam::Direction, optionValue(c.direction)},
                 {StyleParam::Reverse, c.reverse ? 1.0f : 0.0f},
                 {StyleParam::Spin, 1.0f}});
        run(p, 2);
        EXPECT_FLOAT_EQ(p.snapshot.phase, c.phase) << c.what;
        EXPECT_DOUBLE_EQ(p.clock.spin, c.spin) << c.what;
    }
}

// ---- updateStyleFrame: spin ----

TEST(StyleFrame, SpinTurnsPerSecondOrPerSyncLength) {
    struct Case {
        float spin;
        BpmSync sync;
        double turnsPerFrame;
    };
    // The expected turns are exact binary fractions, which allows the strict double comparison
    // below. A quarter beat is 1/16 bar, so two turns per bar give 0.125. The value 0.75 stands
    // for a quarter turn a second, or 0.25 * 0.125 = 0.03125 per frame.
    const Case cases[] = {
        {1.0f, BpmSync::Off, 0.25},                                   // two turns per second
        {1.0f, BpmSync::OneBar, 0.125},                               // two turns per bar: a quarter beat is 1/16 bar
        {1.0f, BpmSync::OneBeat, 0.5},                                // two turns per beat
        {0.75f, BpmSync::Off, 0.03125}, {0.504f, BpmSync::Off, 0.0},  // dead zone
    };
    for (const Case& c : cases) {
        StylePlugin p;
        p.apply({{StyleParam::Spin, c.spin}, {StyleParam::BpmSync, optionValue(c.sync)}});
        run(p, 2);
        EXPECT_DOUBLE_EQ(p.clock.spin, c.turnsPerFrame) << c.spin << " sync " << pw::toInt(c.sync);
        EXPECT_FLOAT_EQ(p.snapshot.angle, float(kTwoPi * c.turnsPerFrame));
    }
}

TEST(StyleFrame, SpinHoldsItsPositionAtTheCentre) {
    StylePlugin p;
    p.set(StyleParam::Spin, 1.0f);
    run(p, 2);
    // The centre means a rate of 0, not a position of 0: three more frames must leave the quarter
    // turn reached so far. Resetting it would make the picture snap back when the slider passes
    // the middle.
    p.set(StyleParam::Spin, 0.5f);
    run(p, 3);
    EXPECT_DOUBLE_EQ(p.clock.spin, 0.25);
}

TEST(StyleFrame, SyncedSpinIgnoresBeatsThatRunBackOrJump) {
    struct Case {
        const char* what;
        float barPhase;  // sent before the third frame; 0.125 is on time
        double spin;
    };
    // The second frame leaves the spin at 2 * 0.0625 = 0.125 turns. Going on to 0.4375 adds 0.375
    // bar, or 1.5 beats, which still counts and gives 0.875. A move to 0.625 is 2.25 beats from
    // the second frame and is dropped, so the spin stays at 0.125.
    const Case cases[] = {{"on time", 0.125f, 0.25},
                          {"jumps 1.5 beats", 0.4375f, 0.875},
                          {"jumps 2 beats", 0.625f, 0.125},
                          {"runs back", 0.875f, 0.125}};
    for (const Case& c : cases) {
        StylePlugin p;
        p.apply({{StyleParam::Spin, 1.0f}, {StyleParam::BpmSync, optionValue(BpmSync::OneBar)}});
        for (float bar : {0.0f, 0.0625f, c.barPhase}) {
            // The host's bar position has to be set before the frame that reads it. Sending it for
            // the first two frames as well gives the third a known position to be compared with.
            p.setBeat(120.0f, bar);
            p.frame(kFrame);
        }
        EXPECT_DOUBLE_EQ(p.clock.spin, c.spin) << c.what;
    }
}

// ---- updateStyleFrame: colours ----

void expectColour(const float (&got)[3], const pw::Rgb& want, const char* what, int32_t i) {
    // The tolerance of 1e-6 allows for float rounding but is far below one 8-bit colour step,
    // which is about 0.0039. The index i serves the failure text only.
    EXPECT_NEAR(got[0], want.r, 1e-6f) << what << " colour " << i;
    EXPECT_NEAR(got[1], want.g, 1e-6f) << what << " colour " << i;
    EXPECT_NEAR(got[2], want.b, 1e-6f) << what << " colour " << i;
}

TEST(StyleFrame, PaletteComesFromThePaletteOrTheSlots) {
    const auto byte = [](float r, float g, float b) { return pw::Rgb{r / 255.0f, g / 255.0f, b / 255.0f}; };
    struct Case {
        const char* what;
        std::vector<Setting> settings;
        int32_t count;
        pw::Rgb first, last;  // palette[0], palette[7]
    };
    const std::vector<Case> cases = {
        {"Space Heart", {{StyleParam::Palette, 33}}, 3, byte(73, 165, 235), byte(125, 96, 70)},
        {"Space Dwarf", {{StyleParam::Palette, 31}}, 5, byte(50, 55, 66), byte(134, 57, 93)},
        {"7 Color Fire 7",
         {{StyleParam::Style, optionValue(Style::SevenColor)}, {StyleParam::Colors, 6}},
         7,
         byte(48, 0, 0),
         byte(255, 245, 192)},
    };
    for (const Case& c : cases) {
        StylePlugin p;
        p.apply(c.settings);
        const StyleSnapshot& s = run(p, 1);
        EXPECT_EQ(s.colourCount, c.count) << c.what;
        expectColour(s.palette[0], c.first, c.what, 0);
        // The palette has eight entries whatever the count, and the unused ones repeat the last
        // colour. The loop starts at the last used entry, so with 3 colours it checks entries 2 to
        // 7 against the same value.
        for (int32_t i = c.count - 1; i < 8; ++i) expectColour(s.palette[i], c.last, c.what, i);
    }
}

TEST(StyleFrame, ColorCountDrawsTheSlots) {
    StylePlugin p;
    p.set(StyleParam::Palette, 62);  // Mono White: black, white
    run(p, 1);
    p.set(StyleParam::ColorSlots, 5);
    // Slot C has taken over the first palette colour, black, so raising its brightness to 0.5 is
    // visible at once. If the frame still read the built-in palette, entry 2 would not show the
    // edit.
    p.set(p.slots().slots[2].brightness(), 0.5f);  // an edit that the snapshot must show
    const StyleSnapshot& s = run(p, 1);
    EXPECT_EQ(s.colourCount, 5);
    // A count of 5 uses slots 0 to 4, and entries 5 to 7 repeat slot 4, which is what the min
    // expresses.
    for (int32_t i = 0; i < 8; ++i)
        expectColour(s.palette[i], pw::slotColor(p, p.block.slots(), std::min(i, 4)), "Color Count 5", i);
    EXPECT_NEAR(s.palette[2][0], 0.5f, 1e-6f) << "edited slot C";
    EXPECT_NEAR(s.palette[1][0], 1.0f, 1e-6f) << "slot B white";
}

TEST(StyleFrame, CustomPaletteDrawsTheFirstThreeSlots) {
    StylePlugin p;
    // Palette 0 is the custom entry. With Color Count left on Auto it uses three slots, and the
    // entries after the third repeat it.
    p.set(StyleParam::Palette, 0);
    const StyleSnapshot& s = run(p, 1);
    EXPECT_EQ(s.colourCount, 3);
    for (int32_t i = 0; i < 8; ++i)
        expectColour(s.palette[i], pw::slotColor(p, p.block.slots(), std::min(i, 2)), "custom", i);
}

// ---- updateStyleFrame: shape ----

TEST(StyleFrame, ShapeFieldsAtDefaults) {
    StylePlugin p;
    // The odd values are markers. The frame update must leave these three fields alone, because
    // they belong to the caller, and the table below expects them back unchanged.
    p.snapshot.brightness = 7.0f;
    p.snapshot.saturation = 8.0f;
    p.snapshot.hueShift = 9.0f;
    const StyleSnapshot& s = run(p, 1);
    EXPECT_EQ(s.style, pw::toInt(Style::ComboSplit));
    EXPECT_EQ(s.mode, pw::toInt(Mode::Run));
    EXPECT_EQ(s.layout, pw::toInt(Layout::Full));
    EXPECT_EQ(s.colourCount, 2);
    EXPECT_EQ(s.phase, 0.0f);
    EXPECT_EQ(s.phaseStep, 0.0f);
    const float expected[][2] = {
        {s.scale, 1.0f},      {s.angle, 0.0f},      {s.softness, 0.5f},   {s.count, 1.0f},   {s.centerX, 0.0f},
        {s.centerY, 0.0f},    {s.bands, 1.0f},      {s.blend, 0.0f},      {s.gap, 0.0f},     {s.tail, 0.5f},
        {s.pixels, 0.0f},     {s.stripPos, 0.5f},   {s.stripSize, 0.12f}, {s.width, 640.0f}, {s.height, 360.0f},
        {s.brightness, 7.0f}, {s.saturation, 8.0f}, {s.hueShift, 9.0f},
    };
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_FLOAT_EQ(expected[i][0], expected[i][1]) << "field " << i;
}

TEST(StyleFrame, ShapeFieldsAtTheEnds) {
    StylePlugin p;
    p.apply({{StyleParam::Style, optionValue(Style::SevenColor)},
             {StyleParam::Mode, optionValue(Mode::Segments)},
             {StyleParam::Layout, optionValue(Layout::Border)},
             {StyleParam::Scale, 1.0f},
             {StyleParam::Count, 1.0f},
             {StyleParam::CenterX, 1.0f},
             {StyleParam::CenterY, 0.0f},
             {StyleParam::Bands, 0.0f},
             {StyleParam::Gap, 1.0f},
             {StyleParam::Blend, 0.3f},
             {StyleParam::Tail, 0.8f},
             {StyleParam::LedPixels, 1.0f},
             {StyleParam::StripPos, 0.2f},
             {StyleParam::StripSize, 0.9f},
             {StyleParam::Softness, 0.1f}});
    // A size of 0 must come out as 1 in both directions, so code that divides by the width or
    // height never gets a zero.
    p.width = 0;
    p.height = 0;
    const StyleSnapshot& s = run(p, 1);
    EXPECT_EQ(s.style, pw::toInt(Style::SevenColor));
    EXPECT_EQ(s.mode, pw::toInt(Mode::Segments));
    EXPECT_EQ(s.layout, pw::toInt(Layout::Border));
    // Most fields show the far end of their mapping: Gap stops at 0.9 instead of 1, the centre
    // runs from -0.5 to 0.5 and Bands at 0 gives 1/8. Count stays 1 although its slider is at the
    // top, because 7 Color has no count.
    const float expected[][2] = {
        {s.scale, 4.0f},     {s.count, 1.0f},    {s.centerX, 0.5f}, {s.centerY, -0.5f}, {s.bands, 0.125f},
        {s.gap, 0.9f},       {s.blend, 0.3f},    {s.tail, 0.8f},    {s.pixels, 400.0f}, {s.stripPos, 0.2f},
        {s.stripSize, 0.9f}, {s.softness, 0.1f}, {s.width, 1.0f},   {s.height, 1.0f},
    };
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_FLOAT_EQ(expected[i][0], expected[i][1]) << "field " << i;
}

TEST(StyleFrame, AngleIsTheAngleRowOrTheDirectionPreset) {
    struct Case {
        const char* what;
        Style style;
        Layout layout;
        Direction direction;
        float angle, expected;
    };
    // The Angle value is chosen to differ from what the preset would give, so the result shows
    // which of the two was used. With 0.5 the row means pi, yet Left to Right must give 0. For 7
    // Color a preset applies in the Full layout and is ignored in Strip H.
    const Case cases[] = {
        {"Angle row", Style::ComboSplit, Layout::Full, Direction::Angle, 0.5f, kPi},
        {"Left to Right", Style::ComboSplit, Layout::Full, Direction::LeftToRight, 0.5f, 0.0f},
        {"Right to Left", Style::ComboSplit, Layout::Full, Direction::RightToLeft, 0.0f, kPi},
        {"Top to Bottom", Style::SixtyThirtyTen, Layout::Full, Direction::TopToBottom, 0.0f, -kPi / 2.0f},
        {"Bottom to Top", Style::Gradient, Layout::Full, Direction::BottomToTop, 0.0f, kPi / 2.0f},
        {"Angular has no presets", Style::Angular, Layout::Full, Direction::RightToLeft, 0.25f, kPi / 2.0f},
        {"Radial has no presets", Style::Radial, Layout::Full, Direction::RightToLeft, 0.25f, kPi / 2.0f},
        {"7 Color Full", Style::SevenColor, Layout::Full, Direction::RightToLeft, 0.25f, kPi},
        {"7 Color Strip H", Style::SevenColor, Layout::StripH, Direction::RightToLeft, 0.25f, kPi / 2.0f},
    };
    for (const Case& c : cases) {
        StylePlugin p;
        p.apply({{StyleParam::Style, optionValue(c.style)},
                 {StyleParam::Layout, optionValue(c.layout)},
                 {StyleParam::Direction, optionValue(c.direction)},
                 {StyleParam::Angle, c.angle}});
        // Spin is at its centre here, so the angle holds nothing but the row or the preset.
        EXPECT_FLOAT_EQ(run(p, 1).angle, c.expected) << c.what;
    }
}

}  // namespace
