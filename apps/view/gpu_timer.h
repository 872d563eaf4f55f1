// GpuTimer: how long the GL work between begin() and end() took, read back a
// few frames later from timestamp queries so that measuring never stalls the
// pipeline. Timestamps rather than an elapsed-time query: a query left open
// across a plug-in's call would collide with any the plug-in opens itself.
// Needs the window's context current, from construction to destruction.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pw::view {

class GpuTimer {
public:
    GpuTimer();
    ~GpuTimer();
    GpuTimer(const GpuTimer&) = delete;
    GpuTimer& operator=(const GpuTimer&) = delete;

    void begin();
    void end();
    // The newest measurement that has come back, in milliseconds.
    std::optional<double> latestMs();

private:
    static constexpr size_t kDepth = 4;  // frames in flight
    std::array<uint32_t, kDepth * 2> queries_{};
    size_t next_ = 0;     // the slot begin() writes
    size_t pending_ = 0;  // slots written and not yet read
    std::optional<double> latest_;
};

}  // namespace pw::view
