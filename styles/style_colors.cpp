#include "styles/style_colors.h"

#include <algorithm>

#include "styles/style_params.h"

namespace pw {

namespace {

constexpr int32_t kSevenColorIdentity = 1000;  // apart from every palette index
constexpr int32_t kCustomSlotsDrawn = 3;

void copyColour(const float (&from)[3], float (&to)[3]) { std::copy(from, from + 3, to); }

}  // namespace

StyleColors resolveStyleColors(const PWPlugin& plugin, const ColorSlotSet& slots, int32_t style,
                               int32_t paletteIndex, int32_t setIndex) {
    StyleColors out;
    if (style == kStyle7Color) {
        const int32_t s = std::clamp(setIndex, 0, kSevenColorSetCount - 1);
        out.identity = kSevenColorIdentity + s;
        out.count = kSevenColors;
        for (int32_t i = 0; i < kSevenColors; ++i) copyColour(sevenColorSets[s].colours[i], out.colours[i]);
        return out;
    }
    const int32_t p = std::clamp(paletteIndex, 0, kPaletteCount - 1);
    out.identity = p;
    const PaletteSet& palette = builtinPalettes[p];
    if (p != 0 && palette.count > 0) {
        out.count = std::min(palette.count, kPaletteSlots);
        for (int32_t i = 0; i < out.count; ++i) copyColour(palette.colours[i], out.colours[i]);
        return out;
    }
    out.custom = true;
    out.count = kCustomSlotsDrawn;
    for (int32_t i = 0; i < kCustomSlotsDrawn; ++i) {
        const Rgb c = slotColor(plugin, slots, i);
        out.colours[i][0] = c.r;
        out.colours[i][1] = c.g;
        out.colours[i][2] = c.b;
    }
    return out;
}

}  // namespace pw
