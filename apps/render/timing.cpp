/*
 * Does the arithmetic between frames, seconds, beats and bars, and words the numbers for messages.
 * frameSpan checks the timing before it divides by the tempo, and collects any rounding as a note
 * in the span for the caller to show.
 */
#include "apps/render/timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "apps/common/command_error.h"

namespace pw::render {

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string barsText(int64_t bars) {
    return std::to_string(bars) + (bars == 1 ? " bar" : " bars");
}

host::BeatInfo Timing::beat(int64_t frame) const {
    const double beats = time(frame) * bpm / 60.0;
    // Frame 150 at 60 fps and 120 BPM is 2.5 seconds, 5 beats or 1.25 bars, so the phase sent is
    // 0.25.
    const double bars = beats / 4.0;
    return {static_cast<float>(bpm), static_cast<float>(bars - std::floor(bars))};
}

FrameSpan frameSpan(const Timing& timing, double startTime, std::optional<int64_t> frames,
                    std::optional<int64_t> bars) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(timing.fps > 0.0 && timing.fps <= 1000.0)) throw usageError("--fps must be above 0 and at most 1000");
    if (!(timing.bpm > 1.0 && timing.bpm < 1000.0)) throw usageError("--bpm must be above 1 and below 1000");
    if (!(startTime >= 0.0 && startTime <= 86400.0)) throw usageError("--time must be from 0 to 86400 seconds");
    FrameSpan span;
    const double firstExact = startTime * timing.fps;
    span.first = std::llround(firstExact);
    // The margin absorbs floating-point error, so only a time really between frames is noted.
    if (std::fabs(firstExact - static_cast<double>(span.first)) > 1e-6) {
        span.note = "--time " + number(startTime) + " falls between frames at " + number(timing.fps) +
                    " fps: starting at frame " + std::to_string(span.first) + " (" + number(timing.time(span.first)) +
                    " s)";
    }
    // A frame count takes precedence over bars; with neither, the span stays one still.
    if (frames) {
        if (*frames < 1 || *frames > 1000000) throw usageError("--frames must be from 1 to 1000000");
        span.count = *frames;
    } else if (bars) {
        if (*bars < 1 || *bars > 10000) throw usageError("--bars must be from 1 to 10000");
        const double exact = static_cast<double>(*bars) * 4.0 * 60.0 / timing.bpm * timing.fps;
        // One bar at 128 BPM and 60 fps is 112.5 frames and becomes 113. At least one frame is
        // kept when a bar is shorter than half a frame.
        span.count = std::max<int64_t>(1, std::llround(exact));
        if (std::fabs(exact - static_cast<double>(span.count)) > 1e-6) {
            // The nearest whole frame count keeps a looped clip within half a frame of the bar.
            span.barRounded = true;
            if (!span.note.empty()) span.note += "\n";
            span.note += std::to_string(*bars) + (*bars == 1 ? " bar" : " bars") + " at " + number(timing.bpm) +
                         " BPM is " + number(exact) + " frames at " + number(timing.fps) + " fps: writing " +
                         std::to_string(span.count) + " frames, the nearest whole number";
        }
    }
    return span;
}

}  // namespace pw::render
