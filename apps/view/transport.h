// Transport: the host clock a viewer plays the plug-ins with. Time runs while
// playing; beats run at the BPM from wherever the last tempo change left
// them, so a tap never makes the bar phase jump. Pure logic, no GL.
#pragma once

#include <cstdint>
#include <vector>

#include "host/frame.h"

namespace pw::view {

class Transport {
public:
    static constexpr double kMinBpm = 20.0, kMaxBpm = 999.0;

    double time() const { return time_; }
    double bpm() const { return bpm_; }
    bool playing() const { return playing_; }
    int64_t frame() const { return frame_; }
    // Beats since the start, and fract(beats / 4): 4 beats to the bar.
    double beats() const;
    double barPhase() const;
    host::BeatInfo beat() const;

    void play() { playing_ = true; }
    void pause() { playing_ = false; }
    // Back to time 0, beat 0.
    void restart();
    void setBpm(double bpm);
    // A tap at a moment of the caller's wall clock (seconds). Taps further
    // apart than kTapGap start a new count; from the second tap on, the BPM is
    // the mean interval of the last few.
    void tap(double now);
    static constexpr double kTapGap = 2.0;

    // The next frame, dt seconds of wall clock later (time runs only while
    // playing; the first frame is at 0).
    void advance(double dt);
    // The next frame of fixed-step time, for scripts: the n-th frame played is
    // at n / fps, as prismwell-render sends it.
    void stepFixed(double fps);
    // Before a script's first frame (after the start or a restart, while
    // playing): the unseen frame a frame interval earlier that prismwell-render
    // runs too, so that the first frame shown moves as every later one does.
    void leadInFixed(double fps) { time_ = -1.0 / fps; }

private:
    double time_ = 0.0;
    int64_t frame_ = -1;   // frames drawn since the start, less one
    int64_t played_ = -1;  // fixed steps played, less one
    double bpm_ = 120.0;
    bool playing_ = true;
    // Beats at the last tempo change, and the time it happened.
    double beatsAtChange_ = 0.0;
    double timeAtChange_ = 0.0;
    std::vector<double> taps_;
};

}  // namespace pw::view
