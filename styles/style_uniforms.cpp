/*
 * Computes a frame's style uniforms and hands them to GL. styleUniformValues clamps the snapshot's
 * choices, derives direction, extent and split angle, then asks blurSampleCount how far colour
 * boundaries travel in this frame. uploadStyleUniforms sends those results together with fields
 * taken straight from the snapshot, so both arguments must describe the same frame. Its locations
 * come from lookupStyleUniforms and hold only for the program they were looked up in. The flat and
 * white colours are not computed here and leave with their defaults.
 */
#include "styles/style_uniforms.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/value_curves.h"
#include "styles/palettes.h"
#include "styles/style_enums.h"

namespace pw {

namespace {

// Width of stepEase's ramp as a fraction of a band.
float rampWidth(float s) {
    if (s < 0.0f) return 0.002f;
    if (s > 0.5f) return 1.0f;
    return std::max(2.0f * s, 0.002f);
}

struct Edge {
    float travel = 0.0f;  // pixels a colour boundary moves this frame
    float width = 0.0f;   // pixels of the soft part of a boundary
};

// The 7 Color modes whose colour boundaries travel across the frame.
bool movesBlur7Color(Mode mode) {
    return traits(mode).edgesMove;
}

// An option index from the snapshot, clamped into its enumeration.
template <class E>
E clampedChoice(int32_t index) {
    // Both ends are pinned, so -3 becomes the first choice and an index past the end the last;
    // this needs enumerators numbered from 0 without holes.
    return static_cast<E>(std::clamp(index, 0, enumCount<E>() - 1));
}

}  // namespace

Mat3 hueRotationMatrix(float a) {
    const float co = std::cos(a), si = std::sin(a);
    // k is the sine over the square root of 3. Each row sums to 3t + co = 1, so greys come through
    // unchanged; a third of a turn gives t = k = 0.5 and a zero diagonal, which sends red to
    // green.
    const float t = (1.0f - co) / 3.0f, k = si * 0.57735026f;
    return {t + co, t - k, t + k, t + k, t + co, t - k, t - k, t + k, t + co};
}

std::array<float, 3> gradeColour(const std::array<float, 3>& colour, const Mat3& hue, float brightness,
                                 float saturation) {
    std::array<float, 3> c{};
    for (int r = 0; r < 3; ++r) c[r] = hue[r * 3] * colour[0] + hue[r * 3 + 1] * colour[1] + hue[r * 3 + 2] * colour[2];
    const float l = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
    // Saturation 0 leaves the luma of the already rotated colour, 1 leaves that colour as it is.
    // Nothing is clamped, so a result can leave 0 to 1.
    for (float& v : c) v = (l * (1.0f - saturation) + v * saturation) * brightness;
    return c;
}

StyleUniforms lookupStyleUniforms(uint32_t program) {
    StyleUniforms locations;
    PW_UNIFORMS_STYLE(PW_UNIFORM_LOOKUP)
    return locations;
}

// Estimates per style how many pixels a boundary travels and how wide its soft part is, then
// divides the travel by half that width or 1.5 pixels, whichever is larger. Travel 6 with width 4
// gives limit 2 and 3 samples.
int32_t blurSampleCount(const StyleSnapshot& s, float ext) {
    const float b = std::fabs(s.phaseStep);
    // Written as a negated comparison so that NaN also ends here with one sample.
    if (!(b > 1e-9f) || !std::isfinite(b)) return 1;

    const float h = std::max(1.0f, s.height);
    const float aspect = std::max(1.0f, s.width) / h;
    const float sc = std::max(0.05f, s.scale);
    const float cnt = std::max(s.count, 1.0f);
    const float nc = std::floor(cnt + 0.5f);
    const int32_t n = std::clamp(s.colourCount, 1, kPaletteSlots);
    const auto nf = static_cast<float>(n);
    const float maxd = 0.5f * std::sqrt(aspect * aspect + 1.0f);
    const float sf = std::clamp(s.softness, 0.0f, 1.0f);

    Edge e;
    bool oneSample = false;
    const Style style = static_cast<Style>(s.style);
    const Mode mode = static_cast<Mode>(s.mode);
    switch (style) {
        case Style::ComboSplit: {
            oneSample = nc <= 1.0f;
            const float u = 2.0f * h * ext * sc / nc;
            // For a 1080 pixel high frame with ext 0.5, scale 1 and 4 counts, u is 270 pixels. A
            // step of 0.1 travels 13.5 and softness 0.5 makes 24.4 soft pixels, so the limit is
            // 12.2 and two samples result.
            e = {0.5f * b * u, 2.0f * (0.0015f + 0.35f * sf * sf * sf) * u};
            break;
        }
        case Style::Gradient: {
            oneSample = s.colourCount <= 1;
            const float u = 2.0f * h * ext * sc / cnt;
            // With one colour nf - 1 is zero, but oneSample returns before this width is read.
            e = {0.25f * b * u, u / (nf - 1.0f) * rampWidth(s.softness)};
            break;
        }
        case Style::Radial: {
            oneSample = s.colourCount <= 1;
            const float u = h * maxd * sc / cnt;
            e = {0.25f * b * u, u / (nf - 1.0f) * rampWidth(s.softness)};
            break;
        }
        case Style::Angular:
            oneSample = s.colourCount <= 1;
            // Measured at half a diagonal from the middle, where a turn moves pixels furthest; one
            // unit of phase is an eighth of a turn.
            e = {b * 0.125f * kTau * maxd * h, kTau * maxd * h / nc / nf * rampWidth(s.softness)};
            break;
        case Style::SixtyThirtyTen: {
            const float u = 2.0f * h * ext * sc / nc;
            e = {0.25f * b * u, 2.0f * (0.0004f + 0.1f * sf * sf * sf) * u};
            break;
        }
        case Style::SevenColor: {
            oneSample = !movesBlur7Color(mode);
            const float bands = std::max(0.05f, s.bands);
            float slen;
            switch (static_cast<Layout>(s.layout)) {
                case Layout::StripH: slen = aspect; break;
                case Layout::StripV: slen = 1.0f; break;
                case Layout::Border: slen = 2.0f * (aspect + 1.0f); break;
                case Layout::Circle: slen = kTau * (0.05f + s.stripPos * 0.45f); break;
                default: slen = 2.0f * ext; break;
            }
            float band;
            if (mode == Mode::Rings)
                band = h / (bands * nf);
            else if (mode == Mode::Spin)
                band = kTau * maxd * h / (nf * std::max(std::floor(bands + 0.5f), 1.0f));
            else
                band = slen * h / (bands * nf);
            // One unit of phase moves the pattern by one band. StripH at 1920 pixels with 2 bands
            // of 4 colours has 240 pixel bands; a step of 0.05 travels 12, which at blend 0 is
            // about eight times the 1.5 limit and hits the cap of 6.
            e = {b * band, band * rampWidth(s.blend)};
            break;
        }
        default: oneSample = true; break;  // Solid
    }
    if (oneSample) return 1;

    float limit = std::max(1.5f, 0.5f * e.width);
    if (style == Style::SevenColor && (s.gap > 0.001f || s.pixels >= 1.0f || mode == Mode::Chase)) limit = 1.5f;
    if (!(e.travel > limit) || !std::isfinite(e.travel)) return 1;
    const float steps = std::ceil(e.travel / limit);
    // Compared as floats first, since converting a huge quotient to int32_t would be undefined.
    return steps < static_cast<float>(kMaxBlurSamples) ? static_cast<int32_t>(steps) : kMaxBlurSamples;
}

StyleUniformValues styleUniformValues(const StyleSnapshot& s) {
    StyleUniformValues v{};
    const float w = std::max(1.0f, s.width), h = std::max(1.0f, s.height);
    const float aspect = w / h;
    v.res[0] = w;
    v.res[1] = h;
    v.t = std::isfinite(s.phase) ? s.phase : 0.0f;
    v.style = toInt(clampedChoice<Style>(s.style));
    v.mode = toInt(clampedChoice<Mode>(s.mode));
    v.layout = toInt(clampedChoice<Layout>(s.layout));
    v.palN = std::clamp(s.colourCount, 1, kPaletteSlots);
    v.center[0] = s.centerX * aspect;
    v.center[1] = s.centerY;
    v.dir[0] = std::cos(s.angle);
    v.dir[1] = std::sin(s.angle);
    // Half the frame's box projected on the direction: at 16:9 it is 0.889 for angle 0 and 0.5 for
    // a quarter turn. blurSampleCount needs it below.
    v.ext = 0.5f * (std::fabs(v.dir[0]) * aspect + std::fabs(v.dir[1]));
    const double theta = static_cast<double>(s.phase) * kTauDouble * 0.125 + static_cast<double>(s.angle);
    v.splitDir[0] = static_cast<float>(std::cos(theta));
    v.splitDir[1] = static_cast<float>(std::sin(theta));
    v.blurN = blurSampleCount(s, v.ext);
    v.blurT = v.blurN > 1 ? s.phaseStep : 0.0f;
    return v;
}

void uploadStyleUniforms(const StyleUniforms& u, const StyleSnapshot& s, const StyleUniformValues& v) {
    glUniform2f(u.uSRes, v.res[0], v.res[1]);
    glUniform1f(u.uT, v.t);
    glUniform1f(u.uScale, s.scale);
    glUniform1f(u.uAngle, s.angle);
    glUniform1f(u.uSoft, s.softness);
    glUniform1f(u.uCount, s.count);
    glUniform2f(u.uCenter, v.center[0], v.center[1]);
    // Reads 24 consecutive floats from the first palette entry on, whatever palN says.
    glUniform3fv(u.uPal, 8, &s.palette[0][0]);
    glUniform1i(u.uPalN, v.palN);
    glUniform1f(u.uBands, s.bands);
    glUniform1f(u.uBlend, s.blend);
    glUniform1f(u.uGap, s.gap);
    glUniform1f(u.uTail, s.tail);
    glUniform1f(u.uPixels, s.pixels);
    glUniform1f(u.uStripPos, s.stripPos);
    glUniform1f(u.uStripSize, s.stripSize);
    glUniform2f(u.uDir, v.dir[0], v.dir[1]);
    glUniform1f(u.uExt, v.ext);
    glUniform2f(u.uSplitDir, v.splitDir[0], v.splitDir[1]);
    if (u.uBlurT >= 0) glUniform1f(u.uBlurT, v.blurT);
    if (u.uFlatColor >= 0) glUniform3f(u.uFlatColor, v.flat[0], v.flat[1], v.flat[2]);
    if (u.uWhite >= 0) glUniform3f(u.uWhite, v.white[0], v.white[1], v.white[2]);
}

}  // namespace pw
