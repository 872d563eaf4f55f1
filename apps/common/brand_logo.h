// A logo the project draws itself: a disc, a block behind it and a bar under
// them, anti-aliased (4x4 samples a pixel), as a flat vector logo looks
// once rasterised. The gallery's brand sheet shows it; the palette tests
// take their pictures from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "apps/common/image.h"
#include "apps/common/oklab.h"

namespace pw::render {

// A shape's paint: top colour to bottom colour (flat when they are equal).
struct LogoFill {
    Rgb8 top;
    Rgb8 bottom;
};

// Fills for the disc, the block and the bar, in that order.
using LogoFills = std::array<LogoFill, 3>;

// background: the colour around the shapes; none leaves it transparent.
Image brandLogo(uint32_t width, uint32_t height, const LogoFills& fills, std::optional<Rgb8> background);

}  // namespace pw::render
