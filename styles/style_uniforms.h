// A StyleSnapshot turned into the uniforms of the styles shader unit: the
// locations looked up once per program variant, the values computed once per
// frame on the CPU (direction vectors, extents, motion-blur sample count) and
// uploaded to the current program. Per instance; nothing is shared.
#pragma once

#include <array>
#include <cstdint>

#include "styles/style_snapshot.h"

namespace pw {

struct StyleUniforms {
    int32_t uSRes = -1, uT = -1, uStyle = -1, uScale = -1, uAngle = -1, uSoft = -1, uCount = -1, uCenter = -1,
            uPal = -1, uPalN = -1, uMode = -1, uLayout = -1, uBands = -1, uBlend = -1, uGap = -1, uTail = -1,
            uPixels = -1, uStripPos = -1, uStripSize = -1, uDir = -1, uExt = -1, uSplitDir = -1, uBlurT = -1,
            uBlurN = -1;
};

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
};

// Rotation of RGB about the grey axis by `angle` radians, nine floats row by row.
using Mat3 = std::array<float, 9>;
Mat3 hueRotationMatrix(float angle);

StyleUniforms lookupStyleUniforms(uint32_t program);
// Motion-blur samples (1..6) for the frame; `ext` is half the frame's extent
// along the pattern direction, in height units.
int32_t blurSampleCount(const StyleSnapshot& s, float ext);
StyleUniformValues styleUniformValues(const StyleSnapshot& s);
// Sets all 24 uniforms; the program is current.
void uploadStyleUniforms(const StyleUniforms& u, const StyleSnapshot& s);

}  // namespace pw
