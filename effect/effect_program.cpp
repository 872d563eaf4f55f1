/*
 * Ties the effect's key to a recipe for making its programs: the key yields the shader preamble
 * and a readable description, and the lookup gathers a program's uniform locations for key,
 * effect, style and parameter rows.
 */
#include "effect/effect_program.h"

#include <string>

#include "effect/shaders/effect_fragment.h"

namespace pw {

namespace {

std::string effectPreamble(uint64_t key) {
    return EffectProgramKey::preamble(key);
}

std::string describeEffect(uint64_t key) {
    return EffectProgramKey::describe("effect", key);
}

}  // namespace

// Locations hold only for the program passed in, so each program needs its own set.
std::unique_ptr<const ProgramUniforms> lookupEffectProgramUniforms(uint32_t program) {
    auto u = std::make_unique<EffectProgramUniforms>();
    u->key = EffectProgramKey::lookupUniforms(program);
    u->effect = lookupEffectUniforms(program);
    u->style = lookupStyleUniforms(program);
    u->rows.lookup(kEffectParams, program);
    return u;
}

const ProgramRecipe kEffectProgramRecipe{kEffectFragmentGlsl, effectPreamble, describeEffect,
                                         lookupEffectProgramUniforms};

}  // namespace pw
