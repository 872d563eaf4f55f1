// The colours the Palette Map draws with: a built-in palette, a seven-colour
// set, or "Color" and "Colorize" for the custom entry, in the order the map
// mode reads them. Pure functions of values read from the parameter table.
#pragma once

#include <cstdint>

#include "core/color_slots.h"
#include "styles/palettes.h"

namespace pw {

// "Map Mode" option indices.
enum MapMode : int32_t {
    kMapOff = 0,
    kMapDuotone = 1,
    kMapGradientMap = 2,
    kMapPosterize = 3,
    kMapSevenColorRun = 4,
    kMapPaletteRun = 5,
};
constexpr int32_t kMapModeCount = 6;

struct MapPalette {
    int32_t identity = 0;  // palette option index; 1000 + set index for 7 Color Run
    int32_t count = 1;     // 1..8; the first count colours are meaningful
    float colours[kPaletteSlots][3] = {};
};

// mode, paletteIndex (0..62) and setIndex (0..9) are option indices; color and
// colorize are the two colours of the custom entry.
MapPalette buildMapPalette(int32_t mode, int32_t paletteIndex, int32_t setIndex, const Rgb& color,
                           const Rgb& colorize);

// Stable sort of the first n colours, darkest (Rec. 709 luma) first.
void sortByLuma(float (*colours)[3], int32_t n);

}  // namespace pw
