/*
 * Keeps the playing time and derives the beat from it, counting on from the last tempo change. The
 * caller moves it on once per frame, with advance() or stepFixed().
 */
#include "apps/view/transport.h"

#include <algorithm>
#include <cmath>

namespace pw::view {
namespace {

constexpr size_t kTapsKept = 5;  // four intervals

}  // namespace

double Transport::beats() const {
    return beatsAtChange_ + (time_ - timeAtChange_) * bpm_ / 60.0;
}

double Transport::barPhase() const {
    const double bars = beats() / 4.0;
    // floor also handles the negative lead-in time: -0.25 bars gives 0.75.
    return bars - std::floor(bars);
}

host::BeatInfo Transport::beat() const {
    return {static_cast<float>(bpm_), static_cast<float>(barPhase())};
}

void Transport::restart() {
    time_ = 0.0;
    frame_ = -1;
    played_ = -1;
    beatsAtChange_ = 0.0;
    timeAtChange_ = 0.0;
}

void Transport::setBpm(double bpm) {
    // The beats so far must be taken before bpm_ changes, as beats() uses the old tempo.
    beatsAtChange_ = beats();
    timeAtChange_ = time_;
    bpm_ = std::clamp(bpm, kMinBpm, kMaxBpm);
}

void Transport::tap(double now) {
    // Clearing on a repeated time keeps the interval above zero.
    if (!taps_.empty() && (now - taps_.back() > kTapGap || now <= taps_.back())) taps_.clear();
    taps_.push_back(now);
    if (taps_.size() > kTapsKept) taps_.erase(taps_.begin());
    if (taps_.size() < 2) return;
    const double interval = (taps_.back() - taps_.front()) / static_cast<double>(taps_.size() - 1);
    setBpm(60.0 / interval);
}

void Transport::advance(double dt) {
    if (playing_ && frame_ >= 0) time_ += dt;
    ++frame_;
}

void Transport::stepFixed(double fps) {
    if (playing_) time_ = static_cast<double>(++played_) / fps;
    ++frame_;
}

}  // namespace pw::view
