// The picture an effect recolours when no --input is given: a grey ramp, a hue
// sweep, red/green/blue ramps, skin-like tones, and a transparent corner (fully
// clear, then half clear) to show how alpha passes through.
#pragma once

#include <cstdint>

#include "apps/common/image.h"

namespace pw::render {

Image testCard(uint32_t width, uint32_t height);

}  // namespace pw::render
