// The source's programs: one layout of uniform locations for its generic
// program and every specialised one, and how a specialised one is made.
#pragma once

#include <cstdint>
#include <memory>

#include "core/program_cache.h"
#include "core/row_uniforms.h"
#include "source/source_params.h"
#include "styles/style_uniforms.h"

namespace pw {

struct SourceProgramUniforms : ProgramUniforms {
    StyleUniforms style;
    FinishUniforms finish;
    RowUniforms<SourceParam> rows;
};

std::unique_ptr<const ProgramUniforms> lookupSourceUniforms(uint32_t program);

// Keys are style keys (styles/style_program.h).
extern const ProgramRecipe kSourceProgramRecipe;

}  // namespace pw
