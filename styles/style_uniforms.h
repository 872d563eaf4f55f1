// A StyleSnapshot turned into the uniforms of the styles shader unit: the
// locations looked up once per program variant, the values computed once per
// frame on the CPU (direction vectors, extents, motion-blur sample count) and
// uploaded to the current program. Per instance; nothing is shared.
#pragma once

#include <array>
#include <cstdint>

#include "core/style_snapshot.h"
#include "core/uniform_list.h"

// The uniforms of the styles unit (X(glslType, name, arraySize)); the shaders
// declare them from this list. What a program is specialised for (style,
// mode, layout, LED pixels, blur samples, flat) is its key (style_program.h).
// clang-format off
#define PW_UNIFORMS_STYLE(X)    \
    X(vec2, uSRes, 1)           \
    X(float, uT, 1)             \
    X(float, uScale, 1)         \
    X(float, uAngle, 1)         \
    X(float, uSoft, 1)          \
    X(float, uCount, 1)         \
    X(vec2, uCenter, 1)         \
    X(vec3, uPal, 8)            \
    X(int, uPalN, 1)            \
    X(float, uBands, 1)         \
    X(float, uBlend, 1)         \
    X(float, uGap, 1)           \
    X(float, uTail, 1)          \
    X(float, uPixels, 1)        \
    X(float, uStripPos, 1)      \
    X(float, uStripSize, 1)     \
    X(vec2, uDir, 1)            \
    X(float, uExt, 1)           \
    X(vec2, uSplitDir, 1)       \
    X(float, uBlurT, 1)         \
    X(vec3, uFlatColor, 1)      \
    X(vec3, uWhite, 1)

// Motion blur never takes more samples than this.
#define PW_CONSTANTS_STYLE(X) X(MaxBlurSamples, 6)

// clang-format on

namespace pw {

PW_CONSTANTS_STYLE(PW_CONSTANT)

struct StyleUniforms {
    PW_UNIFORMS_STYLE(PW_UNIFORM_LOCATION_FIELD)
};

namespace uniform {
PW_UNIFORMS_STYLE(PW_UNIFORM_NAME)
}  // namespace uniform

// Everything uploadStyleUniforms sends, as values.
struct StyleUniformValues {
    float res[2];
    float t;
    int32_t style, mode, layout, palN;
    float center[2];
    float dir[2];
    float ext;
    float splitDir[2];
    float blurT;
    int32_t blurN;
    std::array<float, 3> flat{};                   // a flat frame's colour (style_program.h)
    std::array<float, 3> white{1.0f, 1.0f, 1.0f};  // white in the palette's colours
};

// Rotation of RGB about the grey axis by `angle` radians, nine floats row by row.
using Mat3 = std::array<float, 9>;
Mat3 hueRotationMatrix(float angle);
// The source's colour controls applied to one colour: the hue rotation
// (hueRotationMatrix of the hue shift), saturation about the luma, brightness.
std::array<float, 3> gradeColour(const std::array<float, 3>& colour, const Mat3& hue, float brightness,
                                 float saturation);

StyleUniforms lookupStyleUniforms(uint32_t program);
// Motion-blur samples (1..6) for the frame; `ext` is half the frame's extent
// along the pattern direction, in height units.
int32_t blurSampleCount(const StyleSnapshot& s, float ext);
StyleUniformValues styleUniformValues(const StyleSnapshot& s);
// Sets the unit's uniforms from one frame's values; the program is current.
void uploadStyleUniforms(const StyleUniforms& u, const StyleSnapshot& s, const StyleUniformValues& v);

}  // namespace pw
