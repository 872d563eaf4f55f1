/*
 * Builds the StylePlan for one frame: uniform values first, then the graded palette, then the key
 * fields that select a program. When the frame is flat, its single colour is computed here from
 * the graded palette, so grading has to come before it. The file-local helpers repeat the shader's
 * arithmetic in single precision, so changes to the shader's versions must be made here as well.
 */
#include "styles/style_program.h"

#include <algorithm>
#include <cmath>

#include "styles/palettes.h"
#include "styles/style_enums.h"

namespace pw {

namespace {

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
    // The added 0.5 keeps the value mid-way between whole numbers, so rounding in the division
    // cannot tip it into a neighbouring entry. With palN 3 and k -1.2, x is -1.5 and m is 1.5,
    // giving entry 1.
    const float x = std::floor(k) + 0.5f, n = static_cast<float>(palN);
    const float m = x - n * std::floor(x / n);
    return s.palette[std::clamp(static_cast<int32_t>(m), 0, kPaletteSlots - 1)];
}

Colour solid(const StyleUniformValues& v, const StyleSnapshot& s) {
    const float k = std::floor(v.t), f = v.t - k;
    const float soft = std::clamp(s.softness, 0.0f, 1.0f);
    float e;
    // Up to 0.5 the colour holds, then ramps over the last 2 * soft of the step: at 0.25 it holds
    // until f is 0.5 and is half-way at 0.75. The 0.001 avoids dividing by zero at softness 0.
    // Above 0.5 the straight ramp bends towards a smooth curve; both branches give e = f at 0.5.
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
        // Lit while the fraction is at most the duty, which runs from 0.08 at tail 0 to 0.68 at
        // tail 1.
        case Mode::Strobe: return scaled(now, step(fract(t), 0.08f + s.tail * 0.6f));
        // Breath: the squared sine is 0 at both ends of a step, so the colour changes while dark.
        // A mode added to isWholeStripMode lands here unless it gets its own case.
        default: {
            const float b = std::sin(fract(t) * kPi);
            return scaled(now, b * b);
        }
    }
}

}  // namespace

bool isWholeStripMode(Mode mode) {
    return mode == Mode::Jump || mode == Mode::Fade || mode == Mode::Strobe || mode == Mode::Breath;
}

StylePlan planStyle(const StyleSnapshot& s) {
    StylePlan plan;
    plan.values = styleUniformValues(s);
    plan.drawn = gradedColours(s, plan.values);
    const auto style = static_cast<Style>(plan.values.style);
    const auto mode = static_cast<Mode>(plan.values.mode);
    const auto layout = static_cast<Layout>(plan.values.layout);
    const bool led = s.pixels >= 1.0f;
    const bool wholeStrip = style == Style::SevenColor && isWholeStripMode(mode);

    Flat flat = Flat::Off;
    if (style == Style::Solid || (wholeStrip && layout == Layout::Full && !led))
        flat = Flat::Frame;
    else if (wholeStrip)
        flat = Flat::Strip;
    auto& key = plan.key;
    key.set(StyleKey::Flat, flat);
    if (flat != Flat::Off) plan.values.flat = flatStyleColour(plan.values, plan.drawn);
    // Only the Flat field is set at this point, so Solid and the full-frame 7 Color modes share
    // one key.
    if (flat == Flat::Frame) return plan;

    key.set(StyleKey::Style, style);
    if (style == Style::SevenColor) {
        // A flat strip's colour is already in values.flat, so strips that differ only in mode
        // share a key.
        if (flat == Flat::Off) key.set(StyleKey::Mode, mode);
        key.set(StyleKey::Layout, layout);
        key.set(StyleKey::LedPixels, led ? 1u : 0u);
    }
    if (flat == Flat::Off) key.set(StyleKey::BlurSamples, static_cast<uint32_t>(plan.values.blurN));
    return plan;
}

// The returned copy keeps its brightness, saturation and hue shift fields, so passing it through
// here again would apply them twice.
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

// Any style other than Solid is taken as a whole-strip mode, so call this for flat frames only,
// with the graded snapshot.
std::array<float, 3> flatStyleColour(const StyleUniformValues& v, const StyleSnapshot& s) {
    return v.style == toInt(Style::Solid) ? solid(v, s) : wholeStrip(v, s);
}

}  // namespace pw
