// The checks of the parameter reference as pure functions of pictures: frames
// with only the partners set, frames with the parameter's value too, and what
// the verdict says measured against what was expected.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/common/parameter_reference.h"

namespace pwtest {

// RGBA8 premultiplied, rows bottom-up (y grows upwards).
struct Frame {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// The first and the last frame of a run over time.
struct Frames {
    Frame first, last;
};

struct Verdict {
    bool ok = false;
    std::string message;  // what was expected and what was measured
};

// base: only the partners set; value: the parameter's value too; defaults:
// nothing set. For OffersLink the runs are of an effect following the link.
Verdict judge(pw::render::Check check, float degrees, const Frames& base, const Frames& value, const Frames& defaults);

}  // namespace pwtest
