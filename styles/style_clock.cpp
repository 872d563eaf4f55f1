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
constexpr std::array<float, toInt(Style::SevenColor)> kStyleSpeed{0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::array<float, enumCount<Mode>()> kModeSpeed{2, 2, 2, 1, 4, 4, 2, 1, 1, 2, 2, 2};
// Beats per sync length for every BPM Sync but Off (4 beats to the bar).
constexpr std::array<double, enumCount<BpmSync>() - 1> kSyncBeats{16, 8, 4, 2, 1, 0.5, 0.25};
// The angle of every Direction but Angle: Left to Right, Right to Left, Top to Bottom, Bottom to Top.
constexpr std::array<float, enumCount<Direction>() - 1> kPresetAngles{0.0f, kTau / 2.0f, -kTau / 4.0f, kTau / 4.0f};
// A short initialiser would leave trailing zeros.
static_assert(kStyleSpeed.back() > 0.0f && kModeSpeed.back() > 0.0f && kSyncBeats.back() > 0.0);

// A multiple of every colour count 1..8, so a wrap by it changes no colour.
constexpr double kWrapPeriod = 840.0;
constexpr double kWrapLimit = 840000.0;

bool isSynced(BpmSync sync) {
    return sync > BpmSync::Off && sync < BpmSync::Count;
}
double syncBeats(BpmSync sync) {
    return kSyncBeats[static_cast<size_t>(toInt(sync) - 1)];
}

}  // namespace

void advancePhaseClock(PhaseClock& clock, double dt, double speed, BpmSync sync, double beat, bool reverse,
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
        if (clock.lastSync != toInt(sync) || clock.lastSign != sign) {
            clock.offset = std::floor(clock.phase - lengths + 0.5);
            clock.lastSync = toInt(sync);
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

void updateStyleFrame(PWPlugin& plugin, const StyleBlock& block, StyleClock& clock, double dt, uint32_t width,
                      uint32_t height, StyleSnapshot& out) {
    const auto value = [&](StyleParam row) { return block.value(plugin, row); };
    const auto mapped = [&](StyleParam row) { return block.mapped(plugin, row); };

    const Style style = block.choice<Style>(plugin, StyleParam::Style);
    const Mode mode = block.choice<Mode>(plugin, StyleParam::Mode);
    const Layout layout = block.choice<Layout>(plugin, StyleParam::Layout);
    const BpmSync sync = block.choice<BpmSync>(plugin, StyleParam::BpmSync);
    const bool reverse = value(StyleParam::Reverse) > 0.5f;
    const float factor =
        style == Style::SevenColor ? kModeSpeed[static_cast<size_t>(mode)] : kStyleSpeed[static_cast<size_t>(style)];
    const float speed = mapped(StyleParam::Speed) * factor;
    const bool restart = plugin.takeEvent(block.index(StyleParam::Restart));

    const int32_t rel = styleRelevance(style, mode, layout);
    const Direction preset =
        (rel & kRelevDirection) != 0 ? block.choice<Direction>(plugin, StyleParam::Direction) : Direction::Angle;
    // Gradient runs towards -direction; inverting the clock makes a preset move
    // its colours the way the preset names, as in the other styles.
    const bool clockReverse = reverse != (style == Style::Gradient && preset != Direction::Angle);

    const double before = clock.phase;
    advancePhaseClock(clock, dt, speed, sync, plugin.beatPosition(), clockReverse, restart);
    const double step = clock.phase - before;

    out.style = toInt(style);
    out.mode = toInt(mode);
    out.layout = toInt(layout);
    out.phase = static_cast<float>(clock.phase);
    out.phaseStep = restart || !(std::fabs(step) < 1.0) ? 0.0f : static_cast<float>(step);

    // A number in Color Count, or the custom palette, draws the colour slots.
    const PaletteColors resolved = resolveStyleColors(plugin, block);
    const bool countChosen = block.option(plugin, StyleParam::ColorSlots) != 0;
    const PaletteColors drawn = drawnColors(plugin, block.slots(), resolved, countChosen || resolved.custom);
    std::copy(&drawn.colours[0][0], &drawn.colours[0][0] + kPaletteSlots * 3, &out.palette[0][0]);
    out.colourCount = drawn.count;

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
    double turns = (isSynced(sync) ? beatDelta / syncBeats(sync) : dt) * mapped(StyleParam::Spin);
    if (reverse) turns = -turns;
    if (restart) {
        clock.spin = 0.0;
    } else {
        const double s = clock.spin + turns;
        clock.spin = std::isfinite(s) ? s - std::floor(s) : 0.0;
    }

    const float presetOrAngle =
        preset != Direction::Angle ? kPresetAngles[static_cast<size_t>(toInt(preset) - 1)] : mapped(StyleParam::Angle);
    out.scale = mapped(StyleParam::Scale);
    out.angle = static_cast<float>(kTauDouble * clock.spin) + presetOrAngle;
    out.softness = value(StyleParam::Softness);
    out.count = countForStyle(style, value(StyleParam::Count));
    out.centerX = mapped(StyleParam::CenterX);
    out.centerY = mapped(StyleParam::CenterY);
    out.bands = mapped(StyleParam::Bands);
    out.blend = value(StyleParam::Blend);
    out.gap = mapped(StyleParam::Gap);
    out.tail = value(StyleParam::Tail);
    out.pixels = mapped(StyleParam::LedPixels);
    out.stripPos = value(StyleParam::StripPos);
    out.stripSize = value(StyleParam::StripSize);
    out.width = static_cast<float>(std::max(width, 1u));
    out.height = static_cast<float>(std::max(height, 1u));
}

}  // namespace pw
