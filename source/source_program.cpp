/*
 * Supplies the recipe through which the source's shader programs are built, named and given their
 * uniform locations.
 */
#include "source/source_program.h"

#include <string>

#include "source/shaders/source_fragment.h"

namespace pw {

namespace {

std::string sourcePreamble(uint64_t key) {
    return SourceProgramKey::preamble(key);
}

std::string describeSource(uint64_t key) {
    return SourceProgramKey::describe("source", key);
}

}  // namespace

std::unique_ptr<const ProgramUniforms> lookupSourceUniforms(uint32_t program) {
    auto u = std::make_unique<SourceProgramUniforms>();
    u->key = SourceProgramKey::lookupUniforms(program);
    u->style = lookupStyleUniforms(program);
    // Must use the table that processFrame passes to rows.upload, and the returned object must
    // stay a SourceProgramUniforms because processFrame downcasts to it.
    u->rows.lookup(kSourceParams, program);
    return u;
}

const ProgramRecipe kSourceProgramRecipe{kSourceFragmentGlsl, sourcePreamble, describeSource, lookupSourceUniforms};

}  // namespace pw
