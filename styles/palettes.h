// Built-in colour data of both plug-ins: the palettes, the seven-colour sets of the
// 7 Color style and the option labels built from them. An option index is a table index.
// All of it is constant-initialised (safe to use from static constructors) and read-only on any thread.
#pragma once

#include <array>
#include <cstdint>

namespace pw {

constexpr int32_t kPaletteCount = 63;  // entry 0 is the custom placeholder
constexpr int32_t kSevenColorSetCount = 10;
constexpr int32_t kPaletteSlots = 8;
constexpr int32_t kSevenColors = 7;

struct PaletteSet {
    const char* name;
    int32_t count;                    // colours in use, 0 only for the custom entry
    float colours[kPaletteSlots][3];  // RGB 0..1; slots from count on repeat the last one in use
};

struct SevenColorSet {
    const char* name;
    float colours[kSevenColors][3];
};

extern const std::array<PaletteSet, kPaletteCount> builtinPalettes;
extern const std::array<SevenColorSet, kSevenColorSetCount> sevenColorSets;

using PaletteLabels = std::array<const char*, kPaletteCount>;

// The label of entry 0 differs per parameter ("Custom (own colors)", "Custom (Color + Colorize)");
// the other 62 are the palette names.
PaletteLabels paletteLabels(const char* customLabel);

extern const std::array<const char*, kSevenColorSetCount> sevenColorSetNames;

// Index of "Combo Royal x Peach" in labels, 1 when it is missing.
int32_t defaultPaletteIndex(const PaletteLabels& labels);

// Where the families of palette names begin, handed to the host with the labels.
inline constexpr std::array<int32_t, 7> paletteGroupStarts{1, 17, 26, 31, 37, 44, 49};

}  // namespace pw
