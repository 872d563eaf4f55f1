// Time and beat as a host sends them: frame n is at n / fps seconds, and the
// beat info of every frame carries the BPM and the bar phase
// fract(beats / 4) with beats = time * BPM / 60 (4 beats to the bar).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/frame.h"

namespace pw::render {

struct Timing {
    double fps = 60.0;
    double bpm = 120.0;

    double time(int64_t frame) const { return static_cast<double>(frame) / fps; }
    host::BeatInfo beat(int64_t frame) const;
};

// Which frames are written: from the frame at --time for --frames, or for
// --bars (N * 4 * 60 / BPM * fps frames), or one still.
struct FrameSpan {
    int64_t first = 0;
    int64_t count = 1;
    std::string note;         // how a time or a bar length that falls between frames was rounded
    bool barRounded = false;  // the bars' length was rounded to whole frames
};

// A tempo, rate or time as messages show it: 120, 59.94, 0.5.
std::string number(double v);
// "1 bar", "4 bars".
std::string barsText(int64_t bars);

// Throws a usage CommandError for values out of range.
FrameSpan frameSpan(const Timing& timing, double startTime, std::optional<int64_t> frames, std::optional<int64_t> bars);

}  // namespace pw::render
