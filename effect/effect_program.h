// The effect's programs: one layout of uniform locations for its two generic
// variants and every specialised program, the key of a frame (the colour
// stages it keeps, its Map Mode, and the Source Color stage with its Apply
// and style) and how a specialised program is made.
#pragma once

#include <cstdint>
#include <memory>

#include "core/program_cache.h"
#include "core/row_uniforms.h"
#include "effect/effect_enums.h"
#include "effect/effect_params.h"
#include "effect/effect_uniforms.h"
#include "styles/style_uniforms.h"

namespace pw {

struct EffectProgramUniforms : ProgramUniforms {
    EffectUniforms effect;
    StyleUniforms style;
    RowUniforms<EffectParam> rows;
};

std::unique_ptr<const ProgramUniforms> lookupEffectProgramUniforms(uint32_t program);

// What a frame draws. `stages` has bit toInt(Stage) set for every stage that
// changes the picture; `map` is Off when the map leaves it unchanged;
// `apply` and `styleKey` count only with `source`.
struct EffectProgramChoice {
    uint32_t stages = 0;
    MapMode map = MapMode::Off;
    bool source = false;
    Apply apply = Apply::Colorize;
    uint32_t styleKey = 0;
};

uint64_t effectProgramKey(const EffectProgramChoice& choice);

extern const ProgramRecipe kEffectProgramRecipe;

}  // namespace pw
