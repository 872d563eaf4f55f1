#include "effect/map_palette.h"

#include <algorithm>

namespace pw {

namespace {

constexpr int32_t kSevenColorIdentity = 1000;

float luma(const float* c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

void store(float (&dst)[3], const Rgb& c) {
    dst[0] = c.r;
    dst[1] = c.g;
    dst[2] = c.b;
}

}  // namespace

MapPalette buildMapPalette(int32_t mode, int32_t paletteIndex, int32_t setIndex, const Rgb& color,
                           const Rgb& colorize) {
    MapPalette out;
    if (mode == kMapSevenColorRun) {
        const int32_t set = std::clamp(setIndex, 0, kSevenColorSetCount - 1);
        out.identity = kSevenColorIdentity + set;
        out.count = kSevenColors;
        const SevenColorSet& source = sevenColorSets[static_cast<size_t>(set)];
        std::copy(&source.colours[0][0], &source.colours[0][0] + kSevenColors * 3, &out.colours[0][0]);
        return out;  // a run plays the set in its own order
    }

    const int32_t index = std::clamp(paletteIndex, 0, kPaletteCount - 1);
    const PaletteSet& palette = builtinPalettes[static_cast<size_t>(index)];
    out.identity = index;
    if (index != 0 && palette.count > 0) {
        out.count = std::min(palette.count, kPaletteSlots);
        std::copy(&palette.colours[0][0], &palette.colours[0][0] + out.count * 3, &out.colours[0][0]);
    } else {
        out.count = 2;
        store(out.colours[0], color);
        store(out.colours[1], colorize);
    }
    // Duotone, Gradient Map and Posterize read the first colour as the darkest.
    if (mode != kMapPaletteRun) sortByLuma(out.colours, out.count);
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
