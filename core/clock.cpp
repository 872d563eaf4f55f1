// The per-frame clock: a smoothed frame interval from the host's time (or the
// steady clock when the host's time never moves) and a beat position locked to
// the host's bar phase.
#include <algorithm>
#include <cmath>

#include "core/monotonic_clock.h"
#include "core/plugin.h"

namespace pw {

namespace {
constexpr double kMaxInterval = 0.25;
constexpr double kDefaultInterval = 1.0 / 60.0;
constexpr double kBeatWrapLimit = 10000000.0;
constexpr double kBeatWrap = 3360.0;  // 4 beats x lcm(1..8): keeps every cycle of 1 to 8 bars in phase

double frac(double x) {
    return x - std::floor(x);
}
}  // namespace

double PWPlugin::advanceClock() {
    return advanceClockAt(monotonicSeconds());
}

// Stands in for an interval that can't be believed: the smoothed one, capped, or 1/60 s while
// nothing has been measured yet.
double PWPlugin::fallbackInterval() const {
    return smoothedDelta > 0.0 ? std::min(smoothedDelta, kMaxInterval) : kDefaultInterval;
}

// An interval within 30% of the average moves it by 5% of the difference, and the average is
// returned. Others are returned as they are, and the sixth in a row becomes the new average. From
// 0.0100, an interval of 0.0120 gives 0.0101, while 0.0200 is an outlier.
double PWPlugin::smooth(double d) {
    if (smoothedDelta <= 0.0) smoothedDelta = d;
    if (std::fabs(d - smoothedDelta) < 0.3 * smoothedDelta) {
        outlierCount = 0;
        smoothedDelta += (d - smoothedDelta) * 0.05;
        return std::max(std::min(smoothedDelta, kMaxInterval), 0.0);
    }
    if (++outlierCount > 5) {
        outlierCount = 0;
        smoothedDelta = d;
    }
    return d;
}

double PWPlugin::advanceClockAt(double now) {
    double dt;
    if (firstFrame) {
        firstFrame = false;
        dt = 0.0;
    } else if (timeSeen && timeMoved) {
        const double d = hostTime() - lastHostTime;
        if (d == 0.0)
            dt = 0.0;
        else if (d > 0.0 && d <= kMaxInterval)
            dt = smooth(d);
        else
            dt = fallbackInterval();
    } else {
        const double d = now - lastClockTime;
        if (d < 0.0 || d > kMaxInterval)
            dt = fallbackInterval();
        else if (d == 0.0)
            dt = 0.0;
        else
            dt = smooth(d);
    }
    // Both times are stored whichever was used, so a later change of source still measures from
    // the previous frame.
    lastHostTime = hostTime();
    lastClockTime = now;
    advanceBeat(dt);
    return dt;
}

void PWPlugin::advanceBeat(double dt) {
    if (beatSeen) {
        const double hostBpm = bpm();
        const double b = hostBpm > 1.0 && hostBpm < 1000.0 ? hostBpm : 120.0;
        const double phase = barPhase();
        double expected = b * dt / 60.0;
        if (beatStarted) {
            expected += beat;
        } else {
            expected += 4.0 * phase;
            beatStarted = true;
        }
        // The error is taken the short way round the bar: phase 0.02 against 0.98 gives -0.96,
        // which becomes 0.04 of a bar, or 0.16 beats forward. At dt = 1/60 the soft pull applies
        // about 0.021 of that.
        double err = phase - frac(expected / 4.0);
        if (err > 0.5)
            err -= 1.0;
        else if (err < -0.5)
            err += 1.0;
        double corr = 4.0 * err;
        if (std::fabs(err) <= 0.2 && 8.0 * dt < 1.0) corr *= 8.0 * dt;  // soft pull; larger drift snaps
        beat = expected + corr;
    } else {
        const double inc = 120.0 * dt / 60.0;
        if (beatStarted) {
            beat += inc;
        } else {
            beat = inc;
            beatStarted = true;
        }
    }
    // Beat 10000001 becomes 641; both are one beat into an 8-bar cycle of 32.
    if (beat > kBeatWrapLimit) beat = std::fmod(beat, kBeatWrap);
}

}  // namespace pw
