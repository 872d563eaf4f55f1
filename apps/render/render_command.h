// prismwell-render source|effect: renders stills, numbered PNGs or clips of
// one plug-in, optionally an effect following a source in the same process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/brand_palette.h"
#include "apps/common/module_paths.h"
#include "apps/render/timing.h"

namespace pw::render {

// The size rendered when none is given (an effect's --input gives its own).
constexpr uint32_t kDefaultWidth = 1280, kDefaultHeight = 720;

struct RenderRequest {
    Plugin plugin = Plugin::Source;
    std::vector<std::string> settings;                  // --set
    std::string preset;                                 // --preset, applied before --colors and --set
    BrandChoice brand;                                  // --colors / --palette-from
    std::string savePreset;                             // --save-preset
    std::vector<std::string> sourceSettings;            // --source-set (with --follow)
    std::optional<std::pair<uint32_t, uint32_t>> size;  // --size; default 1280x720, or the --input picture's
    std::string input;                                  // --input (effect)
    bool follow = false;
    Timing timing;
    double time = 0.0;
    std::optional<int64_t> frames;
    std::optional<int64_t> bars;
    std::string out;
    std::string codec;       // --codec, for .mov (empty: hap)
    bool loop = false;       // --loop: refuse a clip that would not loop
    bool overwrite = false;  // --overwrite: render frames into a folder that holds files
    std::string modulesDir;
};

// Renders and prints what was written. Throws CommandError.
void runRender(const RenderRequest& request);

}  // namespace pw::render
