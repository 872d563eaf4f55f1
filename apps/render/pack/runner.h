// prismwell-render pack: every look in every palette as a beat-locked clip
// that loops, each with a thumbnail, a preview and its preset, listed in
// PACK/manifest.json and shown by PACK/index.html.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "apps/common/brand_palette.h"

namespace pw::render {

struct PackRequest {
    std::string looks;     // --looks: a folder of presets, or built-in names; empty: every built-in look
    BrandChoice brand;     // --colors / --palette-from: the brand palette
    std::string palettes;  // --palettes: built-in palettes by name
    double bpm = 120.0;
    int64_t bars = 4;
    std::optional<std::pair<uint32_t, uint32_t>> size;  // default 1280x720
    double fps = 60.0;
    std::string codec;  // .mov codecs as the render takes them; empty: hap
    std::string shard;  // --shard I/N
    std::string out;
    std::string modulesDir;
};

// Renders what the pack lacks, keeps what it has, and (unless a shard)
// writes the manifest and the page. Throws CommandError.
void runPack(const PackRequest& request);

// pack --index PACK/: the manifest and the page from the records there.
void runPackIndex(const std::string& pack);

}  // namespace pw::render
