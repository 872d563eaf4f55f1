// Whether a clip of whole bars comes back to its first frame, decided before
// the clip is rendered: the plug-ins are asked which of their clocks run free
// of the beat (what they show and how they show it), and a stack of their own
// renders the first frame and the frames whole bars later to compare.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/image.h"
#include "apps/render/layer_stack.h"
#include "apps/render/timing.h"
#include "host/instance.h"

namespace pw::render {

// The most bars looked at for the note on which length would loop.
constexpr int64_t kLoopSearchBars = 64;

// One line per clock that runs free of the beat, so that no number of bars
// brings the picture back. output is the rendered instance, followed the
// source an effect follows (or null); both have run their first frame.
std::vector<std::string> freeRunningClocks(host::Instance& output, host::Instance* followed);

struct LoopFrames {
    int difference = 0;               // the frame after the clip against its first, 0..255
    std::optional<int64_t> smallest;  // the fewest bars, up to kLoopSearchBars, that come round
};

// Runs a fresh stack that has run frame 0 (drawn when the clip starts there)
// on to the clip's first frame, then on to
// the frame after the clip (clipFrames long) and to the fewest bars that come
// round; a bar count counts only where it ends on a whole frame.
LoopFrames compareBars(LayerStack& stack, const Timing& timing, int64_t first, int64_t clipFrames);

// Beyond this (of 255) a frame is not the first: a looped clip would jump.
constexpr int kLoopTolerance = 2;

// The largest difference of any channel between two frames of the same size (0..255).
int largestDifference(const Image& a, const Image& b);

}  // namespace pw::render
