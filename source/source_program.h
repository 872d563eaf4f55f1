// The source's programs: its key (the styles unit's fields), one layout of
// uniform locations for its generic program and every specialised one, and
// how a program is made.
#pragma once

#include <cstdint>
#include <memory>

#include "core/program_cache.h"
#include "core/row_uniforms.h"
#include "source/source_params.h"
#include "styles/style_program.h"
#include "styles/style_uniforms.h"

namespace pw {

using SourceProgramKey = ProgramKey<StyleKey>;

struct SourceProgramUniforms : ProgramUniforms {
    SourceProgramKey::Locations key;
    StyleUniforms style;
    RowUniforms<SourceParam> rows;
};

std::unique_ptr<const ProgramUniforms> lookupSourceUniforms(uint32_t program);

extern const ProgramRecipe kSourceProgramRecipe;

}  // namespace pw
