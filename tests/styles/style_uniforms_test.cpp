// The CPU side of the style uniforms: the values a frame uploads, the
// motion-blur sample count and the hue rotation matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "styles/style_uniforms.h"

namespace {

constexpr float kTau = 6.2831855f;

pw::StyleSnapshot snapshot(int32_t style) {
    pw::StyleSnapshot s{};
    s.style = style;
    s.colourCount = 3;
    s.scale = s.count = s.bands = 1.0f;
    s.softness = 0.5f;
    s.width = 1920.0f;
    s.height = 1080.0f;
    return s;
}

std::array<float, 3> rotate(const pw::Mat3& m, std::array<float, 3> c) {
    return {m[0] * c[0] + m[1] * c[1] + m[2] * c[2], m[3] * c[0] + m[4] * c[1] + m[5] * c[2],
            m[6] * c[0] + m[7] * c[1] + m[8] * c[2]};
}

TEST(HueRotationMatrix, IdentityAtZeroAndAThirdTurnMapsRedToGreen) {
    const pw::Mat3 identity = pw::hueRotationMatrix(0.0f);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(identity[i], i % 4 == 0 ? 1.0f : 0.0f, 1e-7f);
    const auto green = rotate(pw::hueRotationMatrix(kTau / 3.0f), {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(green[0], 0.0f, 1e-6f);
    EXPECT_NEAR(green[1], 1.0f, 1e-6f);
    EXPECT_NEAR(green[2], 0.0f, 1e-6f);
    // Grey stays grey at any angle.
    const auto grey = rotate(pw::hueRotationMatrix(1.234f), {0.5f, 0.5f, 0.5f});
    for (float c : grey) EXPECT_NEAR(c, 0.5f, 1e-6f);
}

// At 1920 x 1080 and angle 0: a Gradient or 60-30-10 period spans the width
// (1920 px), a Radial one the centre-to-corner distance (1101 px), a 7 Color
// Run band 1920 / 7 px. A boundary moving further than about half its soft
// width, or 1.5 px when hard, takes one sample per such distance, up to 6.
TEST(GradeColour, AppliesHueThenSaturationThenBrightness) {
    struct Case {
        pw::Mat3 hue;  // rows
        float sat, bright;
        std::array<float, 3> in, want;
    };
    const pw::Mat3 identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const pw::Mat3 redToGreen = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    const Case cases[] = {
        {redToGreen, 1.0f, 1.0f, {1, 0, 0}, {0, 1, 0}},
        // luma of green is 0.7152: saturation 0.5 halves the distance to it, then brightness halves all.
        {redToGreen, 0.5f, 0.5f, {1, 0, 0}, {0.1788f, 0.4288f, 0.1788f}},
        {identity, 0.0f, 1.0f, {0.2f, 0.6f, 0.9f}, {0.53662f, 0.53662f, 0.53662f}},  // grey: equal channels
        {identity, 2.0f, 1.0f, {1, 0, 0}, {1.7874f, -0.2126f, -0.2126f}},            // linear: no clamp
        {identity, 1.0f, 2.0f, {0.75f, 0.25f, 1.0f}, {1.5f, 0.5f, 2.0f}},
        {identity, 0.0f, 0.0f, {1.0f, 0.5f, 0.25f}, {0, 0, 0}},  // Brightness 0 is exact black
    };
    for (const Case& c : cases) {
        const std::array<float, 3> got = pw::gradeColour(c.in, c.hue, c.bright, c.sat);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-5f) << i;
    }
}

TEST(BlurSampleCount, WorkedCases) {
    struct Case {
        const char* what;
        int32_t style;
        float count, softness, step;
        int32_t samples;
        int32_t colours = 3;
        int32_t mode = 0;
        float blend = 0.0f;
    };
    const Case cases[] = {
        {"Solid never blurs", 0, 1.0f, 0.5f, 0.05f, 1},
        {"Combo Split 8, hard edges", 1, 8.0f, 0.0f, 0.2f, 6},
        {"Combo Split 8, soft edges", 1, 8.0f, 0.5f, 0.2f, 3},
        {"Combo Split of one part", 1, 1.0f, 0.0f, 0.2f, 1},
        {"no movement", 1, 8.0f, 0.0f, 0.0f, 1},
        {"non-finite step", 1, 8.0f, 0.0f, std::numeric_limits<float>::infinity(), 1},
        // Gradient: 480 px per unit of step; a ramp of 2 * softness of the span between two colours.
        {"Gradient, hard edges", 2, 1.0f, 0.0f, 0.2f, 6},
        {"Gradient, soft edges", 2, 1.0f, 0.1f, 0.9f, 5},              // 432 px over 96
        {"Gradient of two colours", 2, 1.0f, 0.1f, 0.9f, 3, 2},        // 432 px over 192
        {"Gradient of two colours, slow", 2, 1.0f, 0.1f, 0.3f, 1, 2},  // 144 px within 192
        {"Gradient of one colour", 2, 1.0f, 0.0f, 0.9f, 1, 1},
        // Radial: a quarter of 1101 px per unit of step at Count 1.
        {"Radial, hard rings, slow", 3, 1.0f, 0.0f, 0.01f, 2},  // 2.75 px over 1.5
        {"Radial, hard rings", 3, 1.0f, 0.0f, 0.02f, 4},        // 5.5 px over 1.5 (3.8 on a square frame)
        {"Radial, soft rings", 3, 4.0f, 0.05f, 0.3f, 5, 4},     // 20.7 px over 4.6
        {"Radial of one colour", 3, 1.0f, 0.0f, 0.9f, 1, 1},
        // Angular: 865 px of the corner circle per unit of step.
        {"Angular, four sectors", 4, 4.0f, 0.1f, 0.25f, 4},  // 216 px over 57.7
        {"Angular, soft", 4, 1.0f, 0.5f, 0.9f, 1},           // 779 px within 1153
        {"Angular of one colour", 4, 4.0f, 0.0f, 0.9f, 1, 1},
        // 60-30-10: 480 px per unit of step; edges as wide as the five taps.
        {"60-30-10, hard edges", 5, 1.0f, 0.0f, 0.01f, 4},     // 4.8 px over 1.5
        {"60-30-10, 8 soft periods", 5, 8.0f, 1.0f, 0.9f, 3},  // 54 px over 24.1
        // 7 Color, Full layout, one band cycle of 7 colours.
        {"7 Color Run, hard steps", 6, 1.0f, 0.0f, 0.01f, 2, 7, 0, 0.0f},             // 2.74 px over 1.5
        {"7 Color Run, blended", 6, 1.0f, 0.0f, 0.9f, 2, 7, 0, 0.5f},                 // 247 px over 137
        {"7 Color Chase keeps its head sharp", 6, 1.0f, 0.0f, 0.01f, 2, 7, 5, 0.5f},  // 2.74 px over 1.5, blend or not
        {"7 Color Rings", 6, 1.0f, 0.0f, 0.9f, 4, 7, 6, 0.25f},                       // 139 px over 38.6
        {"7 Color Spin", 6, 1.0f, 0.0f, 0.9f, 2, 7, 7, 0.5f},                         // 890 px over 494
    };
    for (const Case& c : cases) {
        pw::StyleSnapshot s = snapshot(c.style);
        s.count = c.count;
        s.softness = c.softness;
        s.phaseStep = c.step;
        s.colourCount = c.colours;
        s.mode = c.mode;
        s.blend = c.blend;
        const pw::StyleUniformValues v = pw::styleUniformValues(s);
        EXPECT_EQ(v.blurN, c.samples) << c.what;
        EXPECT_EQ(v.blurT, c.samples > 1 ? c.step : 0.0f) << c.what;
    }
}

TEST(BlurSampleCount, SevenColorBlursOnlyTheMovingModes) {
    for (int32_t mode = 0; mode < 12; ++mode) {
        pw::StyleSnapshot s = snapshot(6);
        s.colourCount = 7;
        s.mode = mode;
        s.phaseStep = 0.5f;
        const bool moving = mode == 0 || mode == 1 || mode == 5 || mode == 6 || mode == 7;
        EXPECT_EQ(pw::styleUniformValues(s).blurN > 1, moving) << "mode " << mode;
    }
}

TEST(StyleUniformValues, ClampsAndDerivedVectors) {
    pw::StyleSnapshot s = snapshot(9);
    s.mode = 40;
    s.layout = -2;
    s.colourCount = 12;
    s.phase = std::numeric_limits<float>::quiet_NaN();
    s.angle = kTau / 4.0f;
    s.centerX = 0.25f;
    s.centerY = -0.5f;
    pw::StyleUniformValues v = pw::styleUniformValues(s);
    EXPECT_EQ(v.style, 6);
    EXPECT_EQ(v.mode, 11);
    EXPECT_EQ(v.layout, 0);
    EXPECT_EQ(v.palN, 8);
    EXPECT_EQ(v.t, 0.0f);
    EXPECT_NEAR(v.center[0], 0.25f * 1920.0f / 1080.0f, 1e-6f);
    EXPECT_EQ(v.center[1], -0.5f);
    EXPECT_NEAR(v.dir[0], 0.0f, 1e-6f);
    EXPECT_NEAR(v.dir[1], 1.0f, 1e-6f);
    EXPECT_NEAR(v.ext, 0.5f, 1e-6f) << "half the height along a vertical direction";

    s.colourCount = 0;
    s.phase = 2.0f;  // a quarter turn of the split line past the angle
    s.angle = 0.0f;
    v = pw::styleUniformValues(s);
    EXPECT_EQ(v.palN, 1);
    EXPECT_NEAR(v.splitDir[0], std::cos(kTau / 4.0f), 1e-6f);
    EXPECT_NEAR(v.splitDir[1], 1.0f, 1e-6f);
    EXPECT_NEAR(v.ext, 0.5f * 1920.0f / 1080.0f, 1e-6f);
    s.width = s.height = 0.0f;
    EXPECT_EQ(pw::styleUniformValues(s).res[0], 1.0f) << "a zero size counts as one pixel";
}

}  // namespace
