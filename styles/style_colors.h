// The colours a style or the Palette Map draws: a seven-colour set, a
// built-in palette, or colours of the user's own. Pure reads of the plug-in's
// parameter table.
#pragma once

#include <cstdint>

#include "core/color_slots.h"
#include "styles/palettes.h"
#include "styles/style_enums.h"

namespace pw {

class PWPlugin;
class StyleBlock;

// A seven-colour set's identity is this plus its index, apart from every palette index.
constexpr int32_t kSevenColorIdentity = 1000;

// The colours one palette choice resolves to.
struct PaletteColors {
    int32_t identity = 0;  // palette option index, or kSevenColorIdentity + set index
    bool custom = false;   // the colours come from the user's colours
    int32_t count = 1;     // 1..8; the first count colours are meaningful
    float colours[kPaletteSlots][3] = {};
};

// Seven-colour set `setIndex`, clamped to the table.
PaletteColors sevenColorSetColors(int32_t setIndex);
// Built-in palette `paletteIndex`, clamped to the table; the custom entry (0)
// gives its identity with no colours.
PaletteColors builtinPaletteColors(int32_t paletteIndex);

// Style, palette option index (0..62) and seven-colour set index (0..9);
// out-of-range indices are clamped.
PaletteColors resolveStyleColors(const PWPlugin& plugin, const ColorSlotSet& slots, Style style, int32_t paletteIndex,
                                 int32_t setIndex);
// The same for a declared style block's current settings.
PaletteColors resolveStyleColors(const PWPlugin& plugin, const StyleBlock& block);

// The colours a frame draws: the slots (each times its alpha, as many as the
// count option says, or palette.count at "Auto") when useSlots, else the
// palette's; entries from the count on repeat the last colour in use.
PaletteColors drawnColors(const PWPlugin& plugin, const ColorSlotSet& slots, const PaletteColors& palette,
                          bool useSlots);

}  // namespace pw
