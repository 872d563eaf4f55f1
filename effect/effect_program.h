// The effect's programs: its key (the colour stages it keeps, its Map Mode,
// the Source Color stage with its Apply, and the styles unit's fields for
// that stage), one layout of uniform locations for the generic program and
// every specialised one, and how a program is made.
#pragma once

#include <cstdint>
#include <memory>

#include "core/program_cache.h"
#include "core/program_key.h"
#include "core/row_uniforms.h"
#include "effect/effect_enums.h"
#include "effect/effect_params.h"
#include "effect/effect_uniforms.h"
#include "styles/style_program.h"
#include "styles/style_uniforms.h"

// clang-format off
// The effect's own key fields (X(Name, generic program's uniform, values)):
// Stages has bit toInt(Stage) set for every stage that changes the picture;
// MapMode is Off when the map leaves it unchanged; Apply counts only with Source.
#define PW_KEY_EFFECT(X)                                  \
    X(Stages, uStages, pw::setDomain<pw::Stage>())        \
    X(MapMode, uMapMode, pw::choiceDomain<pw::MapMode>()) \
    X(Source, uSrcOn, pw::flagDomain())                   \
    X(Apply, uApply, pw::choiceDomain<pw::Apply>())
// clang-format on
#define PW_EFFECT_KEY_FIELDS(X) PW_KEY_EFFECT(X) PW_KEY_STYLE(X)

namespace pw {

PW_DEFINE_KEY(EffectKey, PW_EFFECT_KEY_FIELDS)
using EffectProgramKey = ProgramKey<EffectKey>;

struct EffectProgramUniforms : ProgramUniforms {
    EffectProgramKey::Locations key;
    EffectUniforms effect;
    StyleUniforms style;
    RowUniforms<EffectParam> rows;
};

std::unique_ptr<const ProgramUniforms> lookupEffectProgramUniforms(uint32_t program);

extern const ProgramRecipe kEffectProgramRecipe;

}  // namespace pw
