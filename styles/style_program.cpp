#include "styles/style_program.h"

#include <algorithm>
#include <cmath>

#include "core/shader_variant.h"
#include "styles/palettes.h"
#include "styles/style_enums.h"

namespace pw {

namespace {

// Key layout, low bits first.
constexpr uint32_t kStyleShift = 0, kModeShift = 3, kLayoutShift = 7, kLedShift = 10, kBlurShift = 11;
constexpr uint32_t kFlatBit = 1u << 14;
static_assert(enumCount<Style>() <= 8 && enumCount<Mode>() <= 16 && enumCount<Layout>() <= 8);
static_assert(kMaxBlurSamples < 8 && kFlatBit < (1u << kStyleKeyBits));

uint32_t field(uint32_t key, uint32_t shift, uint32_t bits) {
    return (key >> shift) & ((1u << bits) - 1u);
}

// 7 Color modes that light the whole strip in one colour at a time.
bool isWholeStripMode(Mode mode) {
    return traits(mode).wholeStrip;
}

// The shader's helpers, operation for operation, in single precision.
float fract(float x) {
    return x - std::floor(x);
}

float mix(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}

// GLSL step(edge, x).
float step(float edge, float x) {
    return x < edge ? 0.0f : 1.0f;
}

using Colour = std::array<float, 3>;

Colour mix(const float (&a)[3], const float (&b)[3], float t) {
    return {mix(a[0], b[0], t), mix(a[1], b[1], t), mix(a[2], b[2], t)};
}

Colour scaled(const float (&c)[3], float k) {
    return {c[0] * k, c[1] * k, c[2] * k};
}

// rampStep over the palette: colour number floor(k), wrapping both ways.
const float (&palIndex(const StyleSnapshot& s, int32_t palN, float k))[3] {
    const float x = std::floor(k) + 0.5f, n = static_cast<float>(palN);
    const float m = x - n * std::floor(x / n);
    return s.palette[std::clamp(static_cast<int32_t>(m), 0, kPaletteSlots - 1)];
}

Colour solid(const StyleUniformValues& v, const StyleSnapshot& s) {
    const float k = std::floor(v.t), f = v.t - k;
    const float soft = std::clamp(s.softness, 0.0f, 1.0f);
    float e;
    if (soft <= 0.5f)
        e = std::clamp((f - (1.0f - 2.0f * soft)) / std::max(2.0f * soft, 0.001f), 0.0f, 1.0f);
    else
        e = mix(f, f * f * (3.0f - 2.0f * f), (soft - 0.5f) * 2.0f);
    return mix(palIndex(s, v.palN, k), palIndex(s, v.palN, k + 1.0f), e);
}

Colour wholeStrip(const StyleUniformValues& v, const StyleSnapshot& s) {
    constexpr float kPi = 3.14159265359f;
    const float t = v.t;
    const auto& now = palIndex(s, v.palN, t);
    switch (static_cast<Mode>(v.mode)) {
        case Mode::Jump: return scaled(now, 1.0f - step(1.0f - s.gap, fract(t)));
        case Mode::Fade: {
            // stepEase at softness 1: fully eased.
            const float f = fract(t);
            return mix(palIndex(s, v.palN, std::floor(t)), palIndex(s, v.palN, std::floor(t) + 1.0f),
                       mix(f, f * f * (3.0f - 2.0f * f), 1.0f));
        }
        case Mode::Strobe: return scaled(now, step(fract(t), 0.08f + s.tail * 0.6f));
        default: {
            const float b = std::sin(fract(t) * kPi);
            return scaled(now, b * b);
        }
    }
}

}  // namespace

uint32_t styleProgramKey(const StyleUniformValues& v, const StyleSnapshot& s) {
    const auto style = static_cast<Style>(v.style);
    const auto mode = static_cast<Mode>(v.mode);
    const bool led = s.pixels >= 1.0f;
    if (style == Style::Solid) return kFlatBit;
    if (style != Style::SevenColor) return toInt(style) << kStyleShift | static_cast<uint32_t>(v.blurN) << kBlurShift;
    if (isWholeStripMode(mode) && v.layout == toInt(Layout::Full) && !led) return kFlatBit;
    return toInt(style) << kStyleShift | toInt(mode) << kModeShift | static_cast<uint32_t>(v.layout) << kLayoutShift |
           (led ? 1u : 0u) << kLedShift | static_cast<uint32_t>(v.blurN) << kBlurShift;
}

bool isFlatStyleKey(uint32_t key) {
    return (key & kFlatBit) != 0;
}

void appendStylePreamble(std::string& preamble, uint32_t key) {
    appendDefine(preamble, "PW_FLAT", isFlatStyleKey(key) ? 1 : 0);
    appendDefine(preamble, "PW_STYLE", field(key, kStyleShift, 3));
    appendDefine(preamble, "PW_MODE", field(key, kModeShift, 4));
    appendDefine(preamble, "PW_LAYOUT", field(key, kLayoutShift, 3));
    appendDefine(preamble, "PW_LED", field(key, kLedShift, 1));
    appendDefine(preamble, "PW_BLUR_SAMPLES", std::max(field(key, kBlurShift, 3), 1u));
}

StyleSnapshot gradedColours(const StyleSnapshot& s, StyleUniformValues& values) {
    const Mat3 hue = hueRotationMatrix(s.hueShift);
    const auto grade = [&](const std::array<float, 3>& c) { return gradeColour(c, hue, s.brightness, s.saturation); };
    StyleSnapshot graded = s;
    for (auto& colour : graded.palette) {
        const std::array<float, 3> c = grade({colour[0], colour[1], colour[2]});
        std::copy(c.begin(), c.end(), colour);
    }
    values.white = grade({1.0f, 1.0f, 1.0f});
    return graded;
}

std::array<float, 3> flatStyleColour(const StyleUniformValues& v, const StyleSnapshot& s) {
    return v.style == toInt(Style::Solid) ? solid(v, s) : wholeStrip(v, s);
}

}  // namespace pw
