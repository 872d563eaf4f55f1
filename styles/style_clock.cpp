#include "styles/style_clock.h"

#include <algorithm>
#include <cmath>

#include "core/color_slots.h"
#include "core/plugin.h"
#include "styles/style_colors.h"

namespace pw {

namespace {

// A multiple of every colour count 1..8, so a wrap by it changes no colour.
constexpr double kWrapPeriod = 840.0;
constexpr double kWrapLimit = 840000.0;

bool isSynced(BpmSync sync) {
    return sync > BpmSync::Off && sync < BpmSync::Count;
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
        const double lengths = beat / traits(sync).beats * sign;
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
    const float factor = traits(style).speed * (style == Style::SevenColor ? traits(mode).speed : 1.0f);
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
    double turns = (isSynced(sync) ? beatDelta / traits(sync).beats : dt) * mapped(StyleParam::Spin);
    if (reverse) turns = -turns;
    if (restart) {
        clock.spin = 0.0;
    } else {
        const double s = clock.spin + turns;
        clock.spin = std::isfinite(s) ? s - std::floor(s) : 0.0;
    }

    const float presetOrAngle = traits(preset).angle.value_or(mapped(StyleParam::Angle));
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
