// The colours the Palette Map draws with: a built-in palette, a seven-colour
// set, or "Color" and "Colorize" for the custom entry, in the order the map
// mode reads them. Pure functions of values read from the parameter table.
#pragma once

#include <cstdint>

#include "core/color_slots.h"
#include "effect/effect_enums.h"
#include "styles/style_colors.h"

namespace pw {

// paletteIndex (0..62) and setIndex (0..9) are option indices; color and
// colorize are the two colours of the custom entry.
PaletteColors buildMapPalette(MapMode mode, int32_t paletteIndex, int32_t setIndex, const Rgb& color,
                              const Rgb& colorize);

// Stable sort of the first n colours, darkest (Rec. 709 luma) first.
void sortByLuma(float (*colours)[3], int32_t n);

}  // namespace pw
