/*
 * Checks the built-in colour tables at compile time and supplies option labels taken from them.
 * The constexpr predicates feed the static_asserts, so a malformed row stops the build and costs
 * nothing at run time. Labels keep table order, so an option index also selects the matching row.
 */
#include "styles/palettes.h"

#include <cstddef>

namespace pw {

namespace {

template <typename Row, std::size_t N>
constexpr std::array<const char*, N> namesOf(const std::array<Row, N>& rows) {
    std::array<const char*, N> names{};
    for (std::size_t i = 0; i < N; ++i) names[i] = rows[i].name;
    return names;
}

constexpr PaletteLabels paletteNames = namesOf(builtinPalettes);

constexpr bool sameColour(const float (&a)[3], const float (&b)[3]) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

template <std::size_t N>
constexpr bool inUnitRange(const float (&colours)[N][3]) {
    // The negated test also rejects NaN, which fails both comparisons.
    for (const auto& colour : colours)
        for (float channel : colour)
            if (!(channel >= 0.0f && channel <= 1.0f)) return false;
    return true;
}

// Shaders read all eight slots, so the unused ones must hold a real colour: the last in use,
// or white for the custom entry.
constexpr bool wellFormed(const PaletteSet& p, bool custom) {
    // Runs first, so count - 1 is a valid index for a built-in palette below.
    if (custom ? p.count != 0 : (p.count < 2 || p.count > kPaletteSlots)) return false;
    constexpr float white[3] = {1.0f, 1.0f, 1.0f};
    const float(&fill)[3] = custom ? white : p.colours[p.count - 1];
    // With 3 colours in use, slots 3 to 7 must equal slot 2; with all 8 in use the loop does
    // nothing.
    for (int32_t i = p.count; i < kPaletteSlots; ++i)
        if (!sameColour(p.colours[i], fill)) return false;
    return inUnitRange(p.colours);
}

constexpr bool palettesWellFormed() {
    for (std::size_t i = 0; i < builtinPalettes.size(); ++i)
        if (!wellFormed(builtinPalettes[i], i == 0)) return false;
    return true;
}

constexpr bool sevenColorSetsInRange() {
    for (const SevenColorSet& set : sevenColorSets)
        if (!inUnitRange(set.colours)) return false;
    return true;
}

// Palettes 49 and 50 offer the first two seven-colour sets to the other styles.
constexpr bool mirrorsSevenColorSet(int32_t palette, int32_t set) {
    const PaletteSet& p = builtinPalettes[palette];
    // Only seven slots are compared; wellFormed covers the eighth, a repeat of the seventh.
    if (p.count != kSevenColors) return false;
    for (int32_t i = 0; i < kSevenColors; ++i)
        if (!sameColour(p.colours[i], sevenColorSets[set].colours[i])) return false;
    return true;
}

constexpr bool groupStartsAscendInRange() {
    // Starting from 0 keeps the custom entry out of every group, and the strict comparison rules
    // out empty or repeated groups.
    int32_t previous = 0;
    for (int32_t start : paletteGroupStarts) {
        if (start <= previous || start >= kPaletteCount) return false;
        previous = start;
    }
    return true;
}

static_assert(palettesWellFormed(), "palette count out of range, tail slot not a copy, or channel outside 0..1");
static_assert(sevenColorSetsInRange(), "seven-colour channel outside 0..1");
static_assert(mirrorsSevenColorSet(49, 0) && mirrorsSevenColorSet(50, 1));
static_assert(paletteGroupStarts.front() == 1 && groupStartsAscendInRange());

}  // namespace

// The header's extern declaration gives this constant external linkage.
constexpr std::array<const char*, kSevenColorSetCount> sevenColorSetNames = namesOf(sevenColorSets);

PaletteLabels paletteLabels(const char* customLabel) {
    // Works on a copy, so each parameter can label entry 0 differently. Only the pointer is
    // stored: customLabel must outlive the labels.
    PaletteLabels labels = paletteNames;
    labels[0] = customLabel;
    return labels;
}

}  // namespace pw
