#include "source/source_program.h"

#include <string>

#include "source/shaders/source_fragment.h"
#include "styles/style_program.h"

namespace pw {

namespace {

std::string sourcePreamble(uint64_t key) {
    std::string preamble = "#define PW_SPECIALISED 1\n";
    appendStylePreamble(preamble, static_cast<uint32_t>(key));
    return preamble;
}

}  // namespace

std::unique_ptr<const ProgramUniforms> lookupSourceUniforms(uint32_t program) {
    auto u = std::make_unique<SourceProgramUniforms>();
    u->style = lookupStyleUniforms(program);
    u->finish = lookupFinishUniforms(program);
    u->rows.lookup(kSourceParams, program);
    return u;
}

const ProgramRecipe kSourceProgramRecipe{kSourceFragmentGlsl, sourcePreamble, lookupSourceUniforms};

}  // namespace pw
