/*
 * Turns a palette or seven-colour set choice into a PaletteColors record, and such a record into
 * the full row of entries a frame draws. resolveStyleColors picks the source: a set for 7 Color,
 * otherwise a built-in palette, whose custom flag sends it on to the user's slots. drawnColors is
 * a separate later step that may replace the colours with the slots.
 */
#include "styles/style_colors.h"

#include <algorithm>

#include "styles/style_params.h"

namespace pw {

namespace {

// The custom entry reports this count whatever the count option says; updateStyleVisibility hands
// it to colorCount as the palette's own count.
constexpr int32_t kCustomSlotsDrawn = 3;

}  // namespace

PaletteColors sevenColorSetColors(int32_t setIndex) {
    const int32_t s = std::clamp(setIndex, 0, kSevenColorSetCount - 1);
    PaletteColors out;
    out.identity = kSevenColorIdentity + s;
    out.count = kSevenColors;
    const SevenColorSet& set = sevenColorSets[static_cast<size_t>(s)];
    std::copy(&set.colours[0][0], &set.colours[0][0] + kSevenColors * 3, &out.colours[0][0]);
    return out;
}

PaletteColors builtinPaletteColors(int32_t paletteIndex) {
    const int32_t p = std::clamp(paletteIndex, 0, kPaletteCount - 1);
    PaletteColors out;
    out.identity = p;
    const PaletteSet& palette = builtinPalettes[static_cast<size_t>(p)];
    // A table entry without colours is treated like entry 0: custom is set, while count stays 1
    // and the colours stay zero until the caller fills them.
    if (p != 0 && palette.count > 0) {
        out.count = std::min(palette.count, kPaletteSlots);
        std::copy(&palette.colours[0][0], &palette.colours[0][0] + out.count * 3, &out.colours[0][0]);
    } else {
        out.custom = true;
    }
    return out;
}

PaletteColors resolveStyleColors(const PWPlugin& plugin, const ColorSlotSet& slots, Style style, int32_t paletteIndex,
                                 int32_t setIndex) {
    if (style == Style::SevenColor) return sevenColorSetColors(setIndex);
    PaletteColors out = builtinPaletteColors(paletteIndex);
    if (!out.custom) return out;
    out.count = kCustomSlotsDrawn;
    for (int32_t i = 0; i < kCustomSlotsDrawn; ++i) storeRgb(out.colours[i], slotColor(plugin, slots, i));
    return out;
}

PaletteColors resolveStyleColors(const PWPlugin& plugin, const StyleBlock& block) {
    return resolveStyleColors(plugin, block.slots(), block.choice<Style>(plugin, StyleParam::Style),
                              block.option(plugin, StyleParam::Palette), block.option(plugin, StyleParam::Colors));
}

PaletteColors drawnColors(const PWPlugin& plugin, const ColorSlotSet& slots, const PaletteColors& palette,
                          bool useSlots) {
    PaletteColors out = palette;
    if (useSlots) {
        out.count = colorCount(plugin, slots, palette.count);
        for (int32_t i = 0; i < out.count; ++i) storeRgb(out.colours[i], slotColor(plugin, slots, i));
    } else {
        out.count = std::clamp(palette.count, 1, kPaletteSlots);
    }
    // With 3 colours in use, entries 3 to 7 copy entry 2. The copy reads entry count - 1, so count
    // must be at least 1 here.
    for (int32_t i = out.count; i < kPaletteSlots; ++i) std::copy_n(out.colours[out.count - 1], 3, out.colours[i]);
    return out;
}

}  // namespace pw
