// The per-frame step from the style block's host values to a StyleSnapshot:
// the phase clock (free running with Speed, or locked to the host's beat with
// BPM Sync), the spin and the derived shape values. No GL. Each instance owns
// its clocks and uses them from its rendering thread only.
#pragma once

#include <cstdint>

#include "styles/style_params.h"
#include "styles/style_snapshot.h"

namespace pw {

class PWPlugin;

struct PhaseClock {
    double phase = 0.0;
    double offset = 0.0;   // whole steps between the beat-derived and the shown phase while synced
    int32_t lastSync = -1;  // BPM Sync index of the previous advance, 0 when free running
    int32_t lastSign = 0;   // direction of the previous advance, +1 or -1
};

struct StyleClock : PhaseClock {
    double spin = 0.0;  // turns, 0..1
    double prevBeat = 0.0;
    bool hasPrev = false;
};

// speed in phase units per second (unused while synced); sync is the BPM Sync
// index, anything outside 1..7 runs free; beat in beats, 4 to the bar.
void advancePhaseClock(PhaseClock& clock, double dt, double speed, int32_t sync, double beat, bool reverse,
                       bool restart);

// Reads the block (and consumes a pending Restart), advances the clock by dt
// seconds and writes every field of out except brightness, saturation and hueShift.
void updateStyleFrame(PWPlugin& plugin, const StyleParams& params, StyleClock& clock, double dt, uint32_t width,
                      uint32_t height, StyleSnapshot& out);

}  // namespace pw
