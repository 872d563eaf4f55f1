// The style clock (free running, beat locked, restart, wrap), the spin and the
// snapshot a frame builds. Frames are 1/8 s of the steady clock apart, so dt and
// the beat position (120 BPM without beat information) are exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/color_slots.h"
#include "style_plugin.h"
#include "styles/style_clock.h"
#include "styles/style_params.h"

namespace {

using pw::PhaseClock;
using pwtest::StyleIndices;
using pw::StyleSnapshot;
using pwtest::StylePlugin;
using Row = int32_t StyleIndices::*;

// A power of two, so sums of frames carry no rounding error and many checks can ask for exact
// values.
constexpr double kFrame = 0.125;  // 0.25 beats at 120 BPM
constexpr float kPi = 3.14159265f;
// In double, because the spin is kept as turns in double and is narrowed to float only after the
// conversion to radians.
constexpr double kTwoPi = 6.283185307179586;

// The first frame has no interval; afterwards each frame is kFrame.
const StyleSnapshot& run(StylePlugin& p, int frames) {
    // A new plugin run for n frames has lived through n - 1 intervals: 9 frames make 8 * 0.125 = 1
    // s. The result refers to the plugin's live snapshot, so a value needed after further frames
    // has to be copied.
    for (int i = 0; i < frames; ++i) p.frame(kFrame);
    return p.snapshot;
}

// Each row is a pointer to a member of StyleIndices, so one table of settings works for each new
// plugin. They are set in the order given, as a host would do it.
void apply(StylePlugin& p, const std::vector<std::pair<Row, float>>& settings) {
    for (const auto& [row, v] : settings) p.set(p.style.*row, v);
}

// ---- advancePhaseClock ----

TEST(PhaseClock, FreeRunningMovesBySpeedAndDirection) {
    PhaseClock c;
    // The clock starts at 0, and 0.5 s at speed 2 moves it to 1.0. The reversed call below takes
    // back 0.25 * 2 = 0.5.
    pw::advancePhaseClock(c, 0.5, 2.0, static_cast<pw::BpmSync>(0), 0.0, false, false);
    EXPECT_DOUBLE_EQ(c.phase, 1.0);
    pw::advancePhaseClock(c, 0.25, 2.0, static_cast<pw::BpmSync>(0), 0.0, true, false);
    EXPECT_DOUBLE_EQ(c.phase, 0.5);
    EXPECT_EQ(c.lastSync, 0);
    EXPECT_EQ(c.lastSign, -1);
    // The valid sync indices run from 0 to 7, so 8 is the first past the end. Each of the three
    // calls moves the phase by 1 * 1, which takes it from 0.5 to 3.5, and the beat of 123 plays no
    // part.
    for (int32_t outside : {8, -1, 99}) {
        pw::advancePhaseClock(c, 1.0, 1.0, static_cast<pw::BpmSync>(outside), 123.0, false, false);
        EXPECT_EQ(c.lastSync, 0) << "sync index " << outside << " runs free";
    }
    EXPECT_DOUBLE_EQ(c.phase, 3.5);
    // Without the restart flag this call would add 1.0. A restart drops that movement too and
    // lands on exactly 0.
    pw::advancePhaseClock(c, 1.0, 1.0, static_cast<pw::BpmSync>(0), 0.0, false, true);
    EXPECT_EQ(c.phase, 0.0) << "restart";
}

TEST(PhaseClock, SyncedPhaseFollowsTheBeatWhateverTheSpeed) {
    PhaseClock c;
    c.phase = 7.2;
    // Beat 10 is 10 / 4 = 2.5 bars, so the phase must end in .5. Of the values that do, 7.5 lies
    // nearest to 7.2, and the clock keeps the difference of 5 as its offset.
    pw::advancePhaseClock(c, 0.1, 5.0, static_cast<pw::BpmSync>(3), 10.0, false, false);  // 1 Bar: 2.5 bars in
    const double entered = c.phase;
    EXPECT_NEAR(entered, 7.5, 1e-12) << "within half a step of 7.2, on the beat's fraction";
    // Beat 14 is 3.5 bars, and 3.5 + 5 = 8.5. The speed rises tenfold between the calls without
    // any effect.
    pw::advancePhaseClock(c, 0.1, 50.0, static_cast<pw::BpmSync>(3), 14.0, false, false);
    EXPECT_NEAR(c.phase, entered + 1.0, 1e-12) << "one bar, one step";
    pw::advancePhaseClock(c, 0.1, 50.0, static_cast<pw::BpmSync>(3), 15.0, false, false);
    EXPECT_NEAR(c.phase, entered + 1.25, 1e-12);
}

TEST(PhaseClock, EnteringOrChangingSyncKeepsThePhaseWithinHalfAStep) {
    struct Case {
        double phase, beat;
        // Index 1 to 7 stand for lengths of 16, 8, 4, 2, 1, 1/2 and 1/4 beats, and the beat
        // divided by the length gives the locked position.
        int32_t sync;
        bool reverse;
    };
    const Case cases[] = {
        {0.3, 5.9, 5, false}, {0.7, 5.9, 5, false}, {12.49, 1.0, 7, false},  {-3.2, 37.0, 1, false},
        {0.3, 5.9, 5, true},  {100.0, 3.3, 2, true}, {0.5, 0.0, 4, false},
    };
    for (const Case& k : cases) {
        PhaseClock c;
        c.phase = k.phase;
        // No time passes, so any change of phase comes from the alignment alone. Phase 0.3 at beat
        // 5.9 with 1 Beat moves to -0.1, which is nearer than 0.9. In reverse the position is
        // -5.9, and the phase becomes 0.1.
        pw::advancePhaseClock(c, 0.0, 1.0, static_cast<pw::BpmSync>(k.sync), k.beat, k.reverse, false);
        EXPECT_LE(std::fabs(c.phase - k.phase), 0.5) << k.phase << " at beat " << k.beat;
        EXPECT_EQ(c.lastSync, k.sync);
    }

    // Reverse while synced: continues from where it was, then runs backwards.
    PhaseClock c;
    pw::advancePhaseClock(c, 0.0, 1.0, static_cast<pw::BpmSync>(5), 2.25, false, false);
    const double before = c.phase;
    // A change of direction needs a new alignment, as the position turns from 2.25 to -2.5. The
    // nearest phase to 0.25 that fits is 0.5, so the picture does not leap by several steps.
    pw::advancePhaseClock(c, 0.0, 1.0, static_cast<pw::BpmSync>(5), 2.5, true, false);
    EXPECT_LE(std::fabs(c.phase - before), 0.5);
    const double reversed = c.phase;
    // One more beat in reverse lowers the phase by exactly one step, now that the alignment is
    // done.
    pw::advancePhaseClock(c, 0.0, 1.0, static_cast<pw::BpmSync>(5), 3.5, true, false);
    EXPECT_NEAR(c.phase, reversed - 1.0, 1e-12);
}

TEST(PhaseClock, SyncedRestartLandsOnTheBeatInsideTheLength) {
    struct Case {
        int32_t sync;
        double beat;
        bool reverse;
        double phase;
    };
    const Case cases[] = {
        {3, 10.0, false, 0.5},  // 2.5 bars
        {5, 7.25, false, 0.25},
        {1, 20.0, false, 0.25},  // 4 Bars
        {5, 5.25, true, 0.75},   // -5.25 lengths
    };
    for (const Case& k : cases) {
        PhaseClock c;
        // Far away from each expected result, to show that a restart drops the old phase instead
        // of aligning to it. Reversed beat 5.25 gives -5.25, whose part above the next lower whole
        // number is 0.75.
        c.phase = 40.0;
        pw::advancePhaseClock(c, 0.0, 1.0, static_cast<pw::BpmSync>(k.sync), k.beat, k.reverse, true);
        EXPECT_NEAR(c.phase, k.phase, 1e-12) << k.sync << " at " << k.beat;
    }
}

TEST(PhaseClock, WrapsByMultiplesOf840AndStaysContinuous) {
    PhaseClock c;
    c.phase = 839999.5;
    // 839999.5 + 1 = 840000.5 is brought down by 1000 * 840. As 840 can be divided by each whole
    // number from 1 to 8, a cycle of that many colours goes on at the same colour.
    pw::advancePhaseClock(c, 1.0, 1.0, static_cast<pw::BpmSync>(0), 0.0, false, false);
    EXPECT_DOUBLE_EQ(c.phase, 0.5);
    EXPECT_DOUBLE_EQ(c.offset, -840000.0);

    PhaseClock down;
    down.phase = -839999.5;
    // Downwards, -840000.5 is raised by 1001 * 840 = 840840 to 839.5, so the wrapped phase is
    // positive even when it runs backwards.
    pw::advancePhaseClock(down, 1.0, 1.0, static_cast<pw::BpmSync>(0), 0.0, true, false);
    EXPECT_DOUBLE_EQ(down.phase, 839.5);

    PhaseClock synced;
    // Locks on at beat 0 with an offset of 0, so the large beats that follow are seen as steady
    // running and not as a new entry into sync.
    pw::advancePhaseClock(synced, 0.0, 1.0, static_cast<pw::BpmSync>(3), 0.0, false, false);
    pw::advancePhaseClock(synced, 0.0, 1.0, static_cast<pw::BpmSync>(3), 4.0 * 840001.0, false, false);
    EXPECT_DOUBLE_EQ(synced.phase, 1.0);
    // The position is 840002 bars and the offset by now -840000, which leaves 2.
    pw::advancePhaseClock(synced, 0.0, 1.0, static_cast<pw::BpmSync>(3), 4.0 * 840002.0, false, false);
    EXPECT_DOUBLE_EQ(synced.phase, 2.0) << "the offset moved with the wrap";
}

// ---- updateStyleFrame: phase ----

TEST(StyleFrame, SpeedPerStyleAndMode) {
    struct Case {
        int32_t style, mode;
        float speed;
        // Phase units per second. The host value 0.5 means x1, so this is the pace of the style
        // itself: Solid moves at half the pace of Combo Split, and 7 Color has its own pace for
        // each mode.
        float perSecond;
    };
    const Case cases[] = {
        {pw::toInt(pw::Style::Solid), 0, 0.5f, 0.5f},       {pw::toInt(pw::Style::ComboSplit), 0, 0.5f, 1.0f},
        {pw::toInt(pw::Style::Gradient), 0, 0.5f, 1.0f},    {pw::toInt(pw::Style::Radial), 0, 0.5f, 1.0f},
        {pw::toInt(pw::Style::Angular), 0, 0.5f, 1.0f},     {pw::toInt(pw::Style::SixtyThirtyTen), 0, 0.5f, 1.0f},
        {pw::toInt(pw::Style::SevenColor), 0, 0.5f, 2.0f},      {pw::toInt(pw::Style::SevenColor), 3, 0.5f, 1.0f},
        {pw::toInt(pw::Style::SevenColor), 4, 0.5f, 4.0f},      {pw::toInt(pw::Style::SevenColor), 8, 0.5f, 1.0f},
        {pw::toInt(pw::Style::ComboSplit), 0, 0.002f, 0.0f}, {pw::toInt(pw::Style::ComboSplit), 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        StylePlugin p;
        apply(p, {{&StyleIndices::style, float(c.style)}, {&StyleIndices::mode, float(c.mode)},
                  {&StyleIndices::speed, c.speed}});
        const StyleSnapshot& s = run(p, 9);  // one second after the first frame
        EXPECT_FLOAT_EQ(s.phase, c.perSecond) << c.style << "/" << c.mode;
        // The step belongs to one frame of 0.125 s. Even the fastest row, 4 units a second, makes
        // only 0.5 per frame and so is not taken for a jump.
        EXPECT_FLOAT_EQ(s.phaseStep, c.perSecond * float(kFrame)) << c.style << "/" << c.mode;
    }
}

TEST(StyleFrame, StepsOfAWholeUnitOrMoreCountAsJumps) {
    StylePlugin p;
    // The snapshot still shows the full move of 20 * 0.125 = 2.5 units. Only the step is reported
    // as 0, and a frame with a step of 0 is drawn sharp.
    p.set(p.style.speed, 1.0f);  // x20: 2.5 per frame
    const StyleSnapshot& s = run(p, 2);
    EXPECT_FLOAT_EQ(s.phase, 2.5f);
    EXPECT_EQ(s.phaseStep, 0.0f);
}

TEST(StyleFrame, OneBarSyncAdvancesOnePerBarWhateverTheSpeed) {
    // Speed 0 would stop a free clock, so a phase that still reaches 1 shows that the speed is
    // left out entirely under sync.
    for (float speed : {0.0f, 0.5f, 0.9f}) {
        StylePlugin p;
        apply(p, {{&StyleIndices::bpmSync, 3}, {&StyleIndices::speed, speed}});
        // 17 frames hold 16 intervals, and one bar divided by 16 gives the step of 0.0625.
        const StyleSnapshot& s = run(p, 17);  // 2 s at 120 BPM: one bar
        EXPECT_FLOAT_EQ(s.phase, 1.0f) << speed;
        EXPECT_FLOAT_EQ(s.phaseStep, 0.0625f) << speed;
    }
}

TEST(StyleFrame, RestartZeroesPhaseSpinAndStepForOneFrame) {
    StylePlugin p;
    // Spin at its end makes 2 turns a second, a quarter turn or pi / 2 per frame. The angle can
    // then be seen to return to 0 along with the phase.
    p.set(p.style.spin, 1.0f);
    run(p, 4);
    EXPECT_GT(p.snapshot.phase, 0.0f);
    // Restart is an event, not a value that stays set. It acts on the next frame, and the frame
    // after that has to run normally.
    p.press(p.style.restart);
    const StyleSnapshot& s = run(p, 1);
    EXPECT_EQ(s.phase, 0.0f);
    // The phase has just jumped back to 0. Reported as a step, that jump would be smeared across
    // the frame.
    EXPECT_EQ(s.phaseStep, 0.0f);
    EXPECT_EQ(s.angle, 0.0f);
    run(p, 1);
    EXPECT_FLOAT_EQ(p.snapshot.phase, 0.125f) << "moves on from 0";
    EXPECT_FLOAT_EQ(p.snapshot.phaseStep, 0.125f);
    EXPECT_FLOAT_EQ(p.snapshot.angle, kPi / 2.0f);
}

TEST(StyleFrame, SyncedRestartStartsAtTheBeatInsideTheLength) {
    StylePlugin p;
    p.set(p.style.bpmSync, 5);  // 1 Beat
    // Five intervals of 0.25 beats. The restart frame itself adds a sixth and falls on beat 1.5,
    // hence a phase of 0.5 and not 0.
    run(p, 6);                  // beat 1.25
    p.press(p.style.restart);
    EXPECT_FLOAT_EQ(run(p, 1).phase, 0.5f);  // beat 1.5
    EXPECT_EQ(p.snapshot.phaseStep, 0.0f);
}

TEST(StyleFrame, SwitchingSyncOnKeepsThePhaseWithinHalfAStep) {
    StylePlugin p;
    run(p, 4);  // free running, phase 0.375
    // Copied, because the snapshot is overwritten by the next frame.
    const float before = p.snapshot.phase;
    p.set(p.style.bpmSync, 5);
    // This frame falls on beat 1.0, so the aligned phase is a whole number, and the one nearest to
    // 0.375 is 0.
    const float entered = run(p, 1).phase;
    EXPECT_LE(std::fabs(entered - before), 0.5f);
    EXPECT_FLOAT_EQ(run(p, 1).phase, entered + 0.25f) << "a quarter beat per frame";
}

// Reverse runs phase and spin backwards; Gradient with a preset runs its phase
// the other way, its spin not.
TEST(StyleFrame, ReverseAndTheGradientPresetInversion) {
    struct Case {
        const char* what;
        int32_t style, direction;
        bool reverse;
        // The phase may go negative, but the spin is kept as a part of one turn: a quarter turn
        // backwards reads 0.75.
        float phase, spin;  // after one frame
    };
    const Case cases[] = {
        {"forward", pw::toInt(pw::Style::ComboSplit), 0, false, 0.125f, 0.25f},
        {"reverse", pw::toInt(pw::Style::ComboSplit), 0, true, -0.125f, 0.75f},
        {"reverse with preset", pw::toInt(pw::Style::ComboSplit), 1, true, -0.125f, 0.75f},
        {"Gradient", pw::toInt(pw::Style::Gradient), 0, false, 0.125f, 0.25f},
        {"Gradient preset", pw::toInt(pw::Style::Gradient), 1, false, -0.125f, 0.25f},
        {"Gradient preset reverse", pw::toInt(pw::Style::Gradient), 1, true, 0.125f, 0.75f},
        {"Gradient reverse", pw::toInt(pw::Style::Gradient), 0, true, -0.125f, 0.75f},
    };
    for (const Case& c : cases) {
        StylePlugin p;
        // Direction 0 is no preset and 1 is Left to Right. A Gradient preset and Reverse each flip
        // the sign of the phase, so together they cancel out, while the spin follows Reverse
        // alone.
        apply(p, {{&StyleIndices::style, float(c.style)}, {&StyleIndices::direction, float(c.direction)},
                  {&StyleIndices::reverse, c.reverse ? 1.0f : 0.0f}, {&StyleIndices::spin, 1.0f}});
        run(p, 2);
        EXPECT_FLOAT_EQ(p.snapshot.phase, c.phase) << c.what;
        EXPECT_DOUBLE_EQ(p.clock.spin, c.spin) << c.what;
    }
}

// ---- updateStyleFrame: spin ----

TEST(StyleFrame, SpinTurnsPerSecondOrPerSyncLength) {
    struct Case {
        float spin;
        int32_t sync;
        // The spin rate times the length of a frame, in seconds when free or in sync lengths when
        // locked. At 0.75 the rate is 0.25 turns a second, and 0.25 * 0.125 = 0.03125.
        double turnsPerFrame;
    };
    const Case cases[] = {
        {1.0f, 0, 0.25},     // two turns per second
        {1.0f, 3, 0.125},    // two turns per bar: a quarter beat is 1/16 bar
        {1.0f, 5, 0.5},      // two turns per beat
        {0.75f, 0, 0.03125},
        {0.504f, 0, 0.0},    // dead zone
    };
    for (const Case& c : cases) {
        StylePlugin p;
        apply(p, {{&StyleIndices::spin, c.spin}, {&StyleIndices::bpmSync, float(c.sync)}});
        run(p, 2);
        EXPECT_DOUBLE_EQ(p.clock.spin, c.turnsPerFrame) << c.spin << " sync " << c.sync;
        // The Angle row is 0 by default, so the angle in the snapshot is the spin alone, converted
        // from turns to radians.
        EXPECT_FLOAT_EQ(p.snapshot.angle, float(kTwoPi * c.turnsPerFrame));
    }
}

TEST(StyleFrame, SpinHoldsItsPositionAtTheCentre) {
    StylePlugin p;
    p.set(p.style.spin, 1.0f);
    run(p, 2);
    // The centre sets the rate to 0 but does not clear what has built up. The quarter turn from
    // the one interval before stays through three more frames.
    p.set(p.style.spin, 0.5f);
    run(p, 3);
    EXPECT_DOUBLE_EQ(p.clock.spin, 0.25);
}

TEST(StyleFrame, SyncedSpinIgnoresBeatsThatRunBackOrJump) {
    struct Case {
        const char* what;
        float barPhase;  // sent before the third frame; 0.125 is on time
        double spin;
    };
    const Case cases[] = {{"on time", 0.125f, 0.25}, {"jumps 2 beats", 0.625f, 0.125}, {"runs back", 0.875f, 0.125}};
    for (const Case& c : cases) {
        StylePlugin p;
        apply(p, {{&StyleIndices::spin, 1.0f}, {&StyleIndices::bpmSync, 3}});
        // The first interval of 1/16 bar gives 2 / 16 = 0.125 turns. The third frame adds as much
        // only if its beat is on time. Otherwise its interval is dropped and the spin keeps 0.125.
        for (float bar : {0.0f, 0.0625f, c.barPhase}) {
            // The beat has to be sent before the frame that reads it.
            p.setBeat(120.0f, bar);
            p.frame(kFrame);
        }
        EXPECT_DOUBLE_EQ(p.clock.spin, c.spin) << c.what;
    }
}

// ---- updateStyleFrame: colours ----

void expectColour(const float (&got)[3], const pw::Rgb& want, const char* what, int32_t i) {
    EXPECT_NEAR(got[0], want.r, 1e-6f) << what << " colour " << i;
    EXPECT_NEAR(got[1], want.g, 1e-6f) << what << " colour " << i;
    EXPECT_NEAR(got[2], want.b, 1e-6f) << what << " colour " << i;
}

TEST(StyleFrame, PaletteComesFromThePaletteOrTheSlots) {
    // Turns 8-bit colour values into the 0 to 1 range of the snapshot.
    const auto byte = [](float r, float g, float b) { return pw::Rgb{r / 255.0f, g / 255.0f, b / 255.0f}; };
    struct Case {
        const char* what;
        std::vector<std::pair<Row, float>> settings;
        int32_t count;
        pw::Rgb first, last;  // palette[0], palette[7]
    };
    const std::vector<Case> cases = {
        {"Space Heart", {{&StyleIndices::palette, 33}}, 3, byte(73, 165, 235), byte(125, 96, 70)},
        {"Space Dwarf", {{&StyleIndices::palette, 31}}, 5, byte(50, 55, 66), byte(134, 57, 93)},
        {"7 Color Fire 7", {{&StyleIndices::style, 6}, {&StyleIndices::colors, 6}}, 7, byte(48, 0, 0),
         byte(255, 245, 192)},
    };
    for (const Case& c : cases) {
        StylePlugin p;
        apply(p, c.settings);
        const StyleSnapshot& s = run(p, 1);
        EXPECT_EQ(s.colourCount, c.count) << c.what;
        expectColour(s.palette[0], c.first, c.what, 0);
        // Starts at the last colour in use. The entries after it must repeat that colour up to
        // index 7, so with a count of 3 the entries 2 to 7 are all checked against it.
        for (int32_t i = c.count - 1; i < 8; ++i) expectColour(s.palette[i], c.last, c.what, i);
    }
}

TEST(StyleFrame, ColorCountDrawsTheSlots) {
    StylePlugin p;
    p.set(p.style.palette, 62);  // Mono White: black, white
    // This frame comes before the count is raised, so the plugin has already drawn Mono White once
    // when the slots take over.
    run(p, 1);
    p.set(p.style.slots.countParam, 5);
    // A slot holds hue, saturation, brightness and alpha in a row, so + 2 is the brightness. Slot
    // C mirrors the palette's black, and raising it to 0.5 makes its red channel read 0.5.
    p.set(p.style.slots.hueParam[2] + 2, 0.5f);  // an edit that the snapshot must show
    const StyleSnapshot& s = run(p, 1);
    EXPECT_EQ(s.colourCount, 5);
    // Five slots are drawn, and the entries after them repeat slot E, which is index 4.
    for (int32_t i = 0; i < 8; ++i)
        expectColour(s.palette[i], pw::slotColor(p, p.block.slots(), std::min(i, 4)), "Color Count 5", i);
    EXPECT_NEAR(s.palette[2][0], 0.5f, 1e-6f) << "edited slot C";
    EXPECT_NEAR(s.palette[1][0], 1.0f, 1e-6f) << "slot B white";
}

TEST(StyleFrame, CustomPaletteDrawsTheFirstThreeSlots) {
    StylePlugin p;
    // Palette 0 has no colours of its own, and Color Count is still at Auto, so the count of 3
    // comes from the rule for custom palettes.
    p.set(p.style.palette, 0);
    const StyleSnapshot& s = run(p, 1);
    EXPECT_EQ(s.colourCount, 3);
    for (int32_t i = 0; i < 8; ++i)
        expectColour(s.palette[i], pw::slotColor(p, p.block.slots(), std::min(i, 2)), "custom", i);
}

// ---- updateStyleFrame: shape ----

TEST(StyleFrame, ShapeFieldsAtDefaults) {
    StylePlugin p;
    // These three belong to whoever calls updateStyleFrame. Values that no default would give show
    // below that a frame leaves them as they were.
    p.snapshot.brightness = 7.0f;
    p.snapshot.saturation = 8.0f;
    p.snapshot.hueShift = 9.0f;
    const StyleSnapshot& s = run(p, 1);
    EXPECT_EQ(s.style, pw::toInt(pw::Style::ComboSplit));
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.layout, 0);
    EXPECT_EQ(s.colourCount, 2);
    EXPECT_EQ(s.phase, 0.0f);
    EXPECT_EQ(s.phaseStep, 0.0f);
    const float expected[][2] = {
        {s.scale, 1.0f}, {s.angle, 0.0f}, {s.softness, 0.5f}, {s.count, 1.0f},      {s.centerX, 0.0f},
        {s.centerY, 0.0f}, {s.bands, 1.0f}, {s.blend, 0.0f},  {s.gap, 0.0f},        {s.tail, 0.5f},
        {s.pixels, 0.0f}, {s.stripPos, 0.5f}, {s.stripSize, 0.12f}, {s.width, 640.0f}, {s.height, 360.0f},
        {s.brightness, 7.0f}, {s.saturation, 8.0f}, {s.hueShift, 9.0f},
    };
    // The pairs are checked in one loop, so a failure names its position in the list above,
    // counted from 0.
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_FLOAT_EQ(expected[i][0], expected[i][1]) << "field " << i;
}

TEST(StyleFrame, ShapeFieldsAtTheEnds) {
    StylePlugin p;
    apply(p, {{&StyleIndices::style, 6},      {&StyleIndices::mode, 9},       {&StyleIndices::layout, 3},
              {&StyleIndices::scale, 1.0f},   {&StyleIndices::count, 1.0f},   {&StyleIndices::centerX, 1.0f},
              {&StyleIndices::centerY, 0.0f}, {&StyleIndices::bands, 0.0f},   {&StyleIndices::gap, 1.0f},
              {&StyleIndices::blend, 0.3f},   {&StyleIndices::tail, 0.8f},    {&StyleIndices::ledPixels, 1.0f},
              {&StyleIndices::stripPos, 0.2f}, {&StyleIndices::stripSize, 0.9f}, {&StyleIndices::softness, 0.1f}});
    // An empty size must reach the snapshot as 1 by 1. The expected count of 1 at full Count is no
    // mistake either: 7 Color does not use that row.
    p.width = 0;
    p.height = 0;
    const StyleSnapshot& s = run(p, 1);
    EXPECT_EQ(s.style, 6);
    EXPECT_EQ(s.mode, 9);
    EXPECT_EQ(s.layout, 3);
    const float expected[][2] = {
        {s.scale, 4.0f},  {s.count, 1.0f},  {s.centerX, 0.5f}, {s.centerY, -0.5f},   {s.bands, 0.125f},
        {s.gap, 0.9f},    {s.blend, 0.3f},  {s.tail, 0.8f},    {s.pixels, 400.0f},   {s.stripPos, 0.2f},
        {s.stripSize, 0.9f}, {s.softness, 0.1f}, {s.width, 1.0f}, {s.height, 1.0f},
    };
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_FLOAT_EQ(expected[i][0], expected[i][1]) << "field " << i;
}

TEST(StyleFrame, AngleIsTheAngleRowOrTheDirectionPreset) {
    struct Case {
        const char* what;
        int32_t style, layout, direction;
        // The first number is the host value of the Angle row, where 0.5 is half a turn or pi. The
        // second is the angle in radians that must come out.
        float angle, expected;
    };
    const Case cases[] = {
        {"Angle row", pw::toInt(pw::Style::ComboSplit), 0, 0, 0.5f, kPi},
        {"Left to Right", pw::toInt(pw::Style::ComboSplit), 0, 1, 0.5f, 0.0f},
        {"Right to Left", pw::toInt(pw::Style::ComboSplit), 0, 2, 0.0f, kPi},
        {"Top to Bottom", pw::toInt(pw::Style::SixtyThirtyTen), 0, 3, 0.0f, -kPi / 2.0f},
        {"Bottom to Top", pw::toInt(pw::Style::Gradient), 0, 4, 0.0f, kPi / 2.0f},
        {"Angular has no presets", pw::toInt(pw::Style::Angular), 0, 2, 0.25f, kPi / 2.0f},
        {"Radial has no presets", pw::toInt(pw::Style::Radial), 0, 2, 0.25f, kPi / 2.0f},
        {"7 Color Full", pw::toInt(pw::Style::SevenColor), 0, 2, 0.25f, kPi},
        {"7 Color Strip H", pw::toInt(pw::Style::SevenColor), 1, 2, 0.25f, kPi / 2.0f},
    };
    for (const Case& c : cases) {
        StylePlugin p;
        // A preset replaces the Angle row only for Combo Split, Gradient, 60-30-10 and 7 Color in
        // its Full layout. Elsewhere it is ignored, and 0.25 from the row gives pi / 2.
        apply(p, {{&StyleIndices::style, float(c.style)}, {&StyleIndices::layout, float(c.layout)},
                  {&StyleIndices::direction, float(c.direction)}, {&StyleIndices::angle, c.angle}});
        // One frame only, so no spin has built up that would add to the angle.
        EXPECT_FLOAT_EQ(run(p, 1).angle, c.expected) << c.what;
    }
}

}  // namespace
