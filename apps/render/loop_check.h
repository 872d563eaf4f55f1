// Whether a clip of whole bars comes back to its first frame, decided before
// the clip is rendered: the plug-ins are asked which of their clocks run free
// of the beat (what they show and how they show it), and a stack of their own
// renders the first frames and those whole bars later to compare.
#pragma once

#include <cstdint>
#include <functional>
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

// The width the search for a length that loops renders at: a small picture
// shows when a pattern comes round as well as a large one, much sooner.
constexpr uint32_t kTrialWidth = 64;

// One line per clock that runs free of the beat, so that no number of bars
// brings the picture back. output is the rendered instance, followed the
// source an effect follows (or null); both have run their first frame.
std::vector<std::string> freeRunningClocks(host::Instance& output, host::Instance* followed);

struct LoopFrames {
    int difference = 0;               // the frames after the clip against its first ones, 0..255
    std::optional<int64_t> smallest;  // the fewest bars, up to the search's limit, that come round
};

// How many frames at the start of a clip are compared with those after its
// end: one frame can match by chance (a seam the pattern crosses) where the
// motion around it does not.
constexpr int64_t kComparedFrames = 3;

// The frames a check from frame 0 runs through: up to the last compared after
// the clip (clipFrames long from first) or after searchBars bars.
int64_t checkedFrames(const Timing& timing, int64_t first, int64_t clipFrames, int64_t searchBars);

// Runs a fresh stack that has run frame 0 (drawn when the clip starts there)
// on through the clip's first kComparedFrames frames, then on to as many after
// the clip (clipFrames long) and after whole bars, up to searchBars, until the
// fewest that come round are found; a bar count counts only where it ends on a
// whole frame. frameDone is called once a frame.
LoopFrames compareBars(LayerStack& stack, const Timing& timing, int64_t first, int64_t clipFrames, int64_t searchBars,
                       const std::function<void()>& frameDone);

// An option of the output plug-in that a clip could loop with, and the
// choices of it that would: {"BPM Sync", {"1/2 Bar", "2 Bars"}}.
struct LoopingChoice {
    std::string param;
    std::vector<std::string> labels;
};

// Asks loops, for each option in turn that can change a pattern's period (the
// BPM Syncs and Color Count) and that the output shows, whether the clip would
// loop with each of its other choices (but the first: Off, Auto).
std::vector<LoopingChoice> loopingChoices(host::Instance& output,
                                          const std::function<bool(const host::ParamChange&)>& loops);

// "with BPM Sync 1/2 Bar or 2 Bars, or Color Count 2"; empty when none.
std::string choicesText(const std::vector<LoopingChoice>& choices);

// Beyond this (of 255) a frame is not the first: a looped clip would jump.
constexpr int kLoopTolerance = 2;

// The largest difference of any channel between two frames of the same size (0..255).
int largestDifference(const Image& a, const Image& b);

}  // namespace pw::render
