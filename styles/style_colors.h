// The colours a style draws: a seven-colour set for 7 Color, a built-in
// palette, or the user's first three colour slots for the custom palette.
// Pure reads of the plug-in's parameter table.
#pragma once

#include <cstdint>

#include "core/color_slots.h"
#include "styles/palettes.h"

namespace pw {

class PWPlugin;

struct StyleColors {
    int32_t identity = 0;  // palette index; 1000 + set index for 7 Color
    bool custom = false;   // the colours come from the slots
    int32_t count = 1;     // 1..8; the first count colours are meaningful
    float colours[kPaletteSlots][3] = {};
};

// Style (0..6), palette option index (0..62) and seven-colour set index
// (0..9); out-of-range indices are clamped.
StyleColors resolveStyleColors(const PWPlugin& plugin, const ColorSlotSet& slots, int32_t style,
                               int32_t paletteIndex, int32_t setIndex);

}  // namespace pw
