// Whether a clip of whole bars comes back to its first frame: the plug-ins'
// clocks that run free of the beat, read from the settings before rendering,
// and the frame that would follow the clip compared with its first.
#pragma once

#include <string>
#include <vector>

#include "apps/render/image.h"
#include "host/frame.h"
#include "host/module.h"

namespace pw::render {

// A plug-in and the settings it starts with.
struct LoopLayer {
    const host::Module* module = nullptr;
    const std::vector<host::ParamChange>* settings = nullptr;
};

// One line per clock that runs free of the beat, so no number of bars brings
// the picture back: the source's (or the effect's Own Style's) Speed and Spin
// without BPM Sync, the effect's Hue Run, Map Speed without Map BPM Sync.
// followed is the source the effect follows, if any.
std::vector<std::string> freeRunningClocks(const LoopLayer& output, const LoopLayer* followed);

// The largest difference of any channel between two frames of the same size (0..255).
int largestDifference(const Image& a, const Image& b);

}  // namespace pw::render
