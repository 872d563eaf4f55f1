#include "styles/style_clock.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/color_slots.h"
#include "core/plugin.h"
#include "styles/style_colors.h"

namespace pw {

namespace {

// Phase units per second at Speed x1: per style (Solid runs at half pace), and
// per mode for 7 Color, where one unit is one colour step.
constexpr std::array<float, kStyle7Color> kStyleSpeed{0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::array<float, kModeCount> kModeSpeed{2, 2, 2, 1, 4, 4, 2, 1, 1, 2, 2, 2};
// Beats per sync length for BPM Sync 1..7 (4 beats to the bar).
constexpr std::array<double, kBpmSyncCount - 1> kSyncBeats{16, 8, 4, 2, 1, 0.5, 0.25};
// Direction presets 1..4: Left to Right, Right to Left, Top to Bottom, Bottom to Top.
constexpr std::array<float, kDirectionCount - 1> kPresetAngles{0.0f, 3.14159265f, -1.57079633f, 1.57079633f};
// A short initialiser would leave trailing zeros.
static_assert(kStyleSpeed.back() > 0.0f && kModeSpeed.back() > 0.0f && kSyncBeats.back() > 0.0);

// A multiple of every colour count 1..8, so a wrap by it changes no colour.
constexpr double kWrapPeriod = 840.0;
constexpr double kWrapLimit = 840000.0;
constexpr double kTwoPi = 6.283185307179586;

bool isSynced(int32_t sync) { return sync >= 1 && sync < kBpmSyncCount; }
double syncBeats(int32_t sync) { return kSyncBeats[static_cast<size_t>(sync - 1)]; }

}  // namespace

void advancePhaseClock(PhaseClock& clock, double dt, double speed, int32_t sync, double beat, bool reverse,
                       bool restart) {
    const int32_t sign = reverse ? -1 : 1;
    if (!isSynced(sync)) {
        clock.lastSync = 0;
        clock.lastSign = sign;
        if (restart) {
            clock.phase = 0.0;
            return;
        }
        clock.phase += dt * speed * sign;
    } else {
        const double lengths = beat / syncBeats(sync) * sign;
        // Entering sync, or changing its length or direction, keeps the phase
        // where it was (within half a step) instead of jumping to the beat.
        if (clock.lastSync != sync || clock.lastSign != sign) {
            clock.offset = std::floor(clock.phase - lengths + 0.5);
            clock.lastSync = sync;
            clock.lastSign = sign;
        }
        if (restart) clock.offset = -std::floor(lengths);
        clock.phase = lengths + clock.offset;
    }
    // Keeps the phase small enough to stay precise.
    if (clock.phase > kWrapLimit || clock.phase < -kWrapLimit) {
        const double m = std::floor(clock.phase / kWrapPeriod);
        clock.phase -= kWrapPeriod * m;
        clock.offset -= kWrapPeriod * m;
    }
}

void updateStyleFrame(PWPlugin& plugin, const StyleParams& params, StyleClock& clock, double dt, uint32_t width,
                      uint32_t height, StyleSnapshot& out) {
    const auto option = [&](int32_t index) { return plugin.optionIndex(static_cast<uint32_t>(index)); };
    const auto value = [&](int32_t index) { return plugin.value(static_cast<uint32_t>(index)); };

    const int32_t style = option(params.style);
    const int32_t mode = option(params.mode);
    const int32_t layout = option(params.layout);
    const int32_t sync = option(params.bpmSync);
    const bool reverse = value(params.reverse) > 0.5f;
    const float factor = style == kStyle7Color ? kModeSpeed[static_cast<size_t>(mode)]
                                               : kStyleSpeed[static_cast<size_t>(style)];
    const float speed = speedCurve(value(params.speed)) * factor;
    const bool restart = plugin.takeEvent(static_cast<uint32_t>(params.restart));

    const int32_t rel = styleRelevance(style, mode, layout);
    const int32_t preset = (rel & kRelevDirection) != 0 ? option(params.direction) : 0;
    // Gradient runs towards -direction; inverting the clock makes a preset move
    // its colours the way the preset names, as in the other styles.
    const bool clockReverse = reverse != (style == kStyleGradient && preset != 0);

    const double before = clock.phase;
    advancePhaseClock(clock, dt, speed, sync, plugin.beatPosition(), clockReverse, restart);
    const double step = clock.phase - before;

    out.style = style;
    out.mode = mode;
    out.layout = layout;
    out.phase = static_cast<float>(clock.phase);
    out.phaseStep = restart || !(std::fabs(step) < 1.0) ? 0.0f : static_cast<float>(step);

    // A number in Color Count, or the custom palette, draws the colour slots.
    const StyleColors resolved =
        resolveStyleColors(plugin, params.slots, style, option(params.palette), option(params.colors));
    int32_t n = 0;
    if (option(params.slots.countParam) != 0 || resolved.custom) {
        n = colorCount(plugin, params.slots, resolved.count);
        for (int32_t i = 0; i < n; ++i) {
            const Rgb c = slotColor(plugin, params.slots, i);
            out.palette[i][0] = c.r;
            out.palette[i][1] = c.g;
            out.palette[i][2] = c.b;
        }
    } else {
        n = std::clamp(resolved.count, 1, kPaletteSlots);
        for (int32_t i = 0; i < n; ++i) std::copy_n(resolved.colours[i], 3, out.palette[i]);
    }
    for (int32_t i = n; i < kPaletteSlots; ++i) std::copy(out.palette[n - 1], out.palette[n - 1] + 3, out.palette[i]);
    out.colourCount = n;

    // The spin follows the beat while synced; a beat that runs backwards or
    // jumps by 2 or more adds nothing that frame.
    const double beat = plugin.beatPosition();
    if (!clock.hasPrev) {
        clock.prevBeat = beat;
        clock.hasPrev = true;
    }
    double beatDelta = beat - clock.prevBeat;
    clock.prevBeat = beat;
    if (!(beatDelta >= 0.0 && beatDelta < 2.0)) beatDelta = 0.0;
    double turns = (isSynced(sync) ? beatDelta / syncBeats(sync) : dt) * spinRate(value(params.spin));
    if (reverse) turns = -turns;
    if (restart) {
        clock.spin = 0.0;
    } else {
        const double s = clock.spin + turns;
        clock.spin = std::isfinite(s) ? s - std::floor(s) : 0.0;
    }

    const float presetOrAngle =
        preset >= 1 ? kPresetAngles[static_cast<size_t>(preset - 1)] : angleRadians(value(params.angle));
    out.scale = scaleFactor(value(params.scale));
    out.angle = static_cast<float>(kTwoPi * clock.spin) + presetOrAngle;
    out.softness = value(params.softness);
    out.count = countForStyle(style, value(params.count));
    out.centerX = centerOffset(value(params.centerX));
    out.centerY = centerOffset(value(params.centerY));
    out.bands = bandsFactor(value(params.bands));
    out.blend = value(params.blend);
    out.gap = gapAmount(value(params.gap));
    out.tail = value(params.tail);
    out.pixels = ledPixelCount(value(params.ledPixels));
    out.stripPos = value(params.stripPos);
    out.stripSize = value(params.stripSize);
    out.width = static_cast<float>(std::max(width, 1u));
    out.height = static_cast<float>(std::max(height, 1u));
}

}  // namespace pw
