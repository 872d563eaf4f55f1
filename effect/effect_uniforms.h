// The uniforms of the effect's main section (X(glslType, name, arraySize));
// the shader declares them from this list. A colour stage's one float control
// names its uniform with the stage (PW_ENUM_STAGE); what a program is
// specialised for is its key (effect_program.h).
#pragma once

#include "core/uniform_list.h"

// clang-format off
#define PW_UNIFORMS_EFFECT(X)   \
    X(vec2, uMaxUV, 1)          \
    X(vec2, uRes, 1)            \
    X(vec3, uGain, 1)           \
    X(mat3, uHueM, 1)           \
    X(float, uColorizeMix, 1)   \
    X(vec3, uColorize, 1)       \
    X(float, uColorMix, 1)      \
    X(vec3, uColor, 1)          \
    X(float, uMapMix, 1)        \
    X(vec3, uMapPal, 8)         \
    X(int, uMapPalN, 1)         \
    X(float, uMapPhase, 1)      \
    X(vec2, uMapDir, 1)         \
    X(float, uMapSoft, 1)       \
    X(float, uSrcMix, 1)
// clang-format on

namespace pw {

struct EffectUniforms {
    PW_UNIFORMS_EFFECT(PW_UNIFORM_LOCATION_FIELD)
};

namespace uniform {
PW_UNIFORMS_EFFECT(PW_UNIFORM_NAME)
}

EffectUniforms lookupEffectUniforms(uint32_t program);

}  // namespace pw
