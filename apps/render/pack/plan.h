// The plan of a pack: every look in every palette (or in its own), a clip
// each, with the preset that renders it, and which of them a shard renders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "apps/render/pack/looks.h"
#include "apps/render/pack/manifest.h"
#include "apps/render/pack/palettes.h"

namespace pw::render {

// What a look's own settings leave it at, as the plug-in reads them.
struct LookFacts {
    std::string style;       // the Style label
    std::string ownPalette;  // the palette it paints with untouched (7 Color: its seven-colour set)
};

struct ClipPlan {
    std::string id;  // LOOK--PALETTE, the stem of its files
    const Look* look = nullptr;
    std::string style;
    std::string palette;  // the palette's name
    PackJson preset;      // the preset file: the look's settings, then the palette's
};

// Looks in the order given, each in every palette in order; with no palette,
// each look once in its own.
std::vector<ClipPlan> planClips(const std::vector<Look>& looks, const std::vector<PaletteEntry>& palettes,
                                const std::function<LookFacts(const Look&)>& factsOf);

// --shard I/N: the I-th of N shares, 1 <= I <= N.
struct Shard {
    int64_t index = 1;
    int64_t count = 1;
    // Clip k of the plan (from 0) goes to share k % N + 1: shares alike in size and mix of looks.
    bool has(size_t position) const { return static_cast<int64_t>(position % static_cast<size_t>(count)) + 1 == index; }
};
// Throws a usage CommandError unless text is I/N.
Shard parseShard(const std::string& text);

}  // namespace pw::render
