// Motion blur as the source module decides it: the sample count read back
// from the snapshot a source publishes on Link A, and the Speed that gives a
// chosen sample count, found from one published frame at full Speed.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "core/link_table.h"
#include "host/render_target.h"
#include "styles/style_uniforms.h"

namespace pwbench {

// The source module's link table (the module is loaded already), or null.
pw::LinkTable* sourceLinkTable(const std::string& path);

// Sample count of the last frame `instance` published on Link A; 0 when it
// does not hold the slot (or there is no table).
int publishedBlurSamples(const pw::LinkTable* table, const pw::host::Instance& instance);

// Speed host values by sample count, index 1 to kMaxBlurSamples: the middle
// of the Speed range that gives the count, -1 where none does.
using BlurSpeeds = std::array<float, pw::kMaxBlurSamples + 1>;

// What the blur-by-sample-count rows draw: Gradient, most edges, hard edges.
Settings blurRowSettings();

// The speeds for blurRowSettings(), from a probe instance drawing at full
// Speed into `target` on Link A (the slot must be free). All -1 when the
// probe's frame cannot be read back.
BlurSpeeds findBlurSpeeds(const std::shared_ptr<pw::host::Module>& source, const pw::LinkTable* table,
                          const pw::host::RenderTarget& target);

}  // namespace pwbench
