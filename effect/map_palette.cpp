#include "effect/map_palette.h"

#include <algorithm>

namespace pw {

namespace {

float luma(const float* c) {
    return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
}

}  // namespace

PaletteColors buildMapPalette(MapMode mode, int32_t paletteIndex, int32_t setIndex, const Rgb& color,
                              const Rgb& colorize) {
    if (mode == MapMode::SevenColorRun) return sevenColorSetColors(setIndex);  // a run plays the set in its own order

    PaletteColors out = builtinPaletteColors(paletteIndex);
    if (out.custom) {
        out.custom = false;  // Color and Colorize are colours of the effect's own, not slots
        out.count = 2;
        storeRgb(out.colours[0], color);
        storeRgb(out.colours[1], colorize);
    }
    // Duotone, Gradient Map and Posterize read the first colour as the darkest.
    if (mode != MapMode::PaletteRun) sortByLuma(out.colours, out.count);
    return out;
}

void sortByLuma(float (*colours)[3], int32_t n) {
    // Insertion sort: stable, allocation-free, and a palette has at most eight colours.
    for (int32_t i = 1; i < n; ++i) {
        const float moving[3] = {colours[i][0], colours[i][1], colours[i][2]};
        const float key = luma(moving);
        int32_t j = i;
        for (; j > 0 && key < luma(colours[j - 1]); --j) std::copy(colours[j - 1], colours[j - 1] + 3, colours[j]);
        std::copy(moving, moving + 3, colours[j]);
    }
}

}  // namespace pw
