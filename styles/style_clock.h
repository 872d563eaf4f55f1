// The per-frame step from the style block's host values to a StyleSnapshot:
// the phase clock (free running with Speed, or locked to the host's beat with
// BPM Sync), the spin and the derived shape values. No GL. Each instance owns
// its clocks and uses them from its rendering thread only.
#pragma once

#include <cstdint>

#include "core/style_snapshot.h"
#include "styles/style_params.h"

namespace pw {

class PWPlugin;

struct PhaseClock {
    double phase = 0.0;
    double offset = 0.0;    // whole steps between the beat-derived and the shown phase while synced
    int32_t lastSync = -1;  // BPM Sync index of the previous advance, 0 (Off) when free running
    int32_t lastSign = 0;   // direction of the previous advance, +1 or -1
};

struct StyleClock : PhaseClock {
    double spin = 0.0;  // turns, 0..1
    double prevBeat = 0.0;
    bool hasPrev = false;
};

// speed in phase units per second (unused while synced); Off runs free; beat
// in beats, 4 to the bar.
void advancePhaseClock(PhaseClock& clock, double dt, double speed, BpmSync sync, double beat, bool reverse,
                       bool restart);

// Reads the block (and consumes a pending Restart), advances the clock by dt
// seconds and writes every field of out except brightness, saturation and hueShift.
void updateStyleFrame(PWPlugin& plugin, const StyleBlock& block, StyleClock& clock, double dt, uint32_t width,
                      uint32_t height, StyleSnapshot& out);

// The state before any frame: one colour of a Combo Split at neutral shape
// and colour controls.
constexpr StyleSnapshot initialStyleSnapshot() {
    StyleSnapshot s{};
    s.style = toInt(Style::ComboSplit);
    s.colourCount = 1;
    s.scale = s.count = s.bands = 1.0f;
    s.softness = s.tail = s.stripPos = 0.5f;
    s.stripSize = 0.12f;
    s.brightness = s.saturation = 1.0f;
    s.width = s.height = 1.0f;
    return s;
}

}  // namespace pw
