// Styles 0 to 5 and the motion-blur average on llvmpipe: each style's
// geometry at known points, compared with its definition evaluated on the CPU.
#include <vector>

#include "tests/shaders/units_fixture.h"

namespace pwtest {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTolerance = 1e-4f;  // float geometry (atan, length) on the GPU

// The palette readers of the common unit, for the blended styles.
float ease(float f, float soft) {
    // The change is centred in the interval: softness 0.25 ramps from f = 0.25 to 0.75, so f = 0.4
    // gives -0.1 / 0.5 + 0.5 = 0.3. Softness 0.5 is a straight line, and higher values bend it
    // towards a smoothstep.
    soft = clamp01(soft);
    if (soft <= 0.5f) return clamp01((f - 0.5f) / std::max(soft * 2.0f, 0.002f) + 0.5f);
    return mix(f, f * f * (3.0f - 2.0f * f), (soft - 0.5f) * 2.0f);
}
// Spreads palN colours over palN - 1 intervals, so t = 0 and t = 1 land on the first and last
// colour. With four colours, t = 0.5 gives x = 1.5, halfway between colours 1 and 2. It needs at
// least two colours.
Vec3 palClamp(const UnitUniforms& u, float t, float soft) {
    const float n = static_cast<float>(u.palN - 1);
    const float x = clamp01(t) * n;
    // At t = 1, x equals n; the min keeps the last interval with a fraction of 1, so i + 1 stays
    // within the palette.
    const float fi = std::min(std::floor(x), n - 1.0f);
    const auto i = static_cast<size_t>(fi);
    return mix(u.pal[i], u.pal[i + 1], ease(x - fi, soft));
}
Vec3 palMirror(const UnitUniforms& u, float t, float soft) {
    // Folds t into a triangle wave with period 2, so the palette runs forwards and then back
    // without a jump: t = 0.25 stays 0.25, and t = 1.25 becomes 0.75.
    return palClamp(u, 1.0f - std::fabs(fract(t * 0.5f) * 2.0f - 1.0f), soft);
}
// Uses palN intervals, one more than palClamp, because the last colour blends back into the first.
// With four colours, t = -0.1 wraps to 0.9 and x = 3.6, which lies between colours 3 and 0.
Vec3 palWrap(const UnitUniforms& u, float t, float soft) {
    const float n = static_cast<float>(u.palN);
    const float x = fract(t) * n;
    const float fi = std::min(std::floor(x), n - 1.0f);
    const auto i = static_cast<size_t>(fi);
    const size_t j = i + 1 < static_cast<size_t>(u.palN) ? i + 1 : 0;
    return mix(u.pal[i], u.pal[j], ease(x - fi, soft));
}

// Height units: centred, y up, frame 1 high.
Vec2 pointOf(const Image& image, const UnitUniforms& u, int x, int y) {
    const Vec2 uv = image.uv(x, y);
    return {(uv.x - 0.5f) * u.aspect(), uv.y - 0.5f};
}
float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
Vec2 minus(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}

class StylesTest : public UnitsTest {
protected:
    void SetUp() override {
        UnitsTest::SetUp();
        u.sRes = {96, 54};
        u.palN = 4;
        // Must come after sRes, from which aim takes the aspect ratio. Tests that turn the
        // direction call it again.
        u.aim(0.0f);
    }
};

TEST_F(StylesTest, SolidHoldsEachColourAndFadesIntoTheNextOverTheStep) {
    struct Case {
        float soft, t;
        int from, to;
        float w;
    };
    // Unlike the palette blends, the fade fills the end of the step: it lasts 2 * soft, up to the
    // whole step. Softness 0.25 holds the colour until 0.5, so 0.4 shows no blend and 0.75 is
    // halfway. Phase -0.5 lies in step -1 and shows colour 3, and phase 3.75 already fades back
    // into colour 0.
    const std::vector<Case> cases = {
        {0.0f, 0.999f, 0, 0, 0.0f},    {0.0f, 1.0f, 1, 1, 0.0f},  {0.0f, 2.5f, 2, 2, 0.0f},
        {0.0f, -0.5f, 3, 3, 0.0f},     {0.0f, 3.5f, 3, 3, 0.0f},  {0.5f, 0.25f, 0, 1, 0.25f},
        {0.5f, 3.75f, 3, 0, 0.75f},    {0.25f, 0.4f, 0, 0, 0.0f}, {0.25f, 0.75f, 0, 1, 0.5f},
        {1.0f, 1.25f, 1, 2, 0.15625f}, {0.75f, 0.5f, 0, 1, 0.5f},
    };
    u.sRes = {8, 4};
    for (const Case& c : cases) {
        u.soft = c.soft;
        u.t = c.t;
        const Vec3 want = mix(kPal[c.from], kPal[c.to], c.w);
        expectImage(
            probe->renderStyle(u), [&](int, int) { return std::optional<Vec3>(want); }, 1e-5f);
    }
}

TEST_F(StylesTest, ComboSplitWithCountOneIsAHardLineThroughTheCentrePerpendicularToTheSplitDirection) {
    u.style = 1;
    u.splitDir = {std::cos(kPi / 6), std::sin(kPi / 6)};
    u.center = {0.2f, -0.1f};
    const Image image = probe->renderStyle(u);
    expectImage(
        image,
        [&](int x, int y) -> std::optional<Vec3> {
            // The signed distance from the line, in frame heights. The negative side takes the
            // first colour.
            const float d = dot(minus(pointOf(image, u, x, y), u.center), u.splitDir);
            if (std::fabs(d) <= 0.0016f) return std::nullopt;  // on the 0.0015 half-width edge
            return d < 0 ? kPal[0] : kPal[1];
        },
        1e-5f);
}

TEST_F(StylesTest, ComboSplitBandsAlternateAlongTheDirectionAndMoveHalfABandPerPhaseUnit) {
    struct Case {
        float count, t, angle, scale;
    };
    u.style = 1;
    const std::vector<Case> cases = {{4, 0, 0, 1}, {4, 1, 0, 1}, {3, 0.5f, kPi / 2, 0.5f}, {6, 2.2f, 2.0f, 1.5f}};
    for (const Case& c : cases) {
        u.count = c.count;
        u.t = c.t;
        u.scale = c.scale;
        u.aim(c.angle);
        const Image image = probe->renderStyle(u);
        expectImage(
            image,
            [&](int x, int y) -> std::optional<Vec3> {
                const float d = dot(pointOf(image, u, x, y), u.dir) / (2 * u.ext) / c.scale;
                // Two bands make one period, so each is 1 / count of the scaled extent wide. At d
                // = 0 and t = 0 the wave is 1, the middle of a band in the second colour. One
                // phase unit subtracts 0.5 from d * count, which is half a band.
                const float tri = std::fabs(fract((d * c.count - c.t * 0.5f) * 0.5f) * 2 - 1);
                // Pixels next to a band edge are left out, as rounding could put them on either
                // side.
                if (std::fabs(tri - 0.5f) < 0.002f) return std::nullopt;
                return tri < 0.5f ? kPal[0] : kPal[1];
            },
            1e-5f);
    }
}

TEST_F(StylesTest, GradientRunsFromTheFirstColourAtMinusDirToTheLastAtPlusDir) {
    u.style = 2;
    // At 45 degrees, dir points up and to the right, so the bottom-left and top-right corners are
    // the two ends of the gradient.
    u.aim(kPi / 4);
    const Image image = probe->renderStyle(u);
    // Hard steps: the corner pixels sit inside the first and last colour.
    EXPECT_TRUE(near(image.at(0, 0), kPal[0], 0.0f));
    EXPECT_TRUE(near(image.at(image.width - 1, image.height - 1), kPal[3], 0.0f));
}

TEST_F(StylesTest, BlendedStylesFollowTheirDefinitionOverTheFrame) {
    // Linear blends (softness 0.5) are continuous, so every pixel is compared.
    struct Case {
        const char* name;
        int32_t style;
        float t, angle, scale, count;
        Vec2 center;
    };
    const std::vector<Case> cases = {
        {"gradient", 2, 0, 0, 1, 1, {}}, {"gradient turned, moved, repeated", 2, 1.3f, 2.0f, 0.7f, 3, {0.1f, 0.2f}},
        {"radial", 3, 0, 0, 1, 1, {}},   {"radial moving out", 3, 0.9f, 0, 0.8f, 2, {-0.3f, 0.1f}},
        {"angular", 4, 0, 0, 1, 1, {}},  {"angular turned and repeated", 4, 2.0f, 0.3f, 1, 3, {0.25f, -0.15f}},
    };
    u.soft = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        u.style = c.style;
        u.t = c.t;
        u.aim(c.angle);
        u.scale = c.scale;
        u.count = c.count;
        u.center = c.center;
        const Image image = probe->renderStyle(u);
        // Half the frame's diagonal, the distance from the middle to a corner. With scale 1 and no
        // shift, a radial gradient reaches the last colour there.
        const float maxd = 0.5f * std::sqrt(u.aspect() * u.aspect() + 1);
        expectImage(
            image,
            [&](int x, int y) -> std::optional<Vec3> {
                const Vec2 q = minus(pointOf(image, u, x, y), c.center);
                if (c.style == 2) {
                    const float d = dot(q, u.dir) / (2 * u.ext);
                    // d runs from -0.5 to 0.5 over the frame, and adding 0.5 puts the first colour
                    // at the start. Four phase units move the pattern by one length of the
                    // palette.
                    return palMirror(u, d / c.scale * c.count + 0.5f + c.t * 0.25f, u.soft);
                }
                if (c.style == 3) {
                    // The phase is subtracted, so a given colour moves to a larger radius as t
                    // grows.
                    const float t = std::hypot(q.x, q.y) / maxd / c.scale * c.count - c.t * 0.25f;
                    return palMirror(u, t, u.soft);
                }
                if (std::hypot(q.x, q.y) < 0.02f) return std::nullopt;  // atan is unsteady at the centre
                // One phase unit is an eighth of a turn. atan2 jumps by a whole turn on the
                // negative x side, but the counts used here are whole numbers, so the jump
                // vanishes in palWrap's fract.
                const float t = (std::atan2(q.y, q.x) - c.angle) / (2 * kPi) + c.t * 0.125f;
                return palWrap(u, t * c.count, u.soft);
            },
            kTolerance);
    }
}

// 60-30-10 with softness 0: dominant, secondary and accent bands over 60, 30
// and 10 % of each period along the direction.
TEST_F(StylesTest, SixtyThirtyTenSplitsEachPeriodIntoThreeBands) {
    struct Case {
        int32_t palN;
        float count, t;
    };
    u.style = 5;
    // The cases cover a still frame, two periods with a phase shift of 0.25, and a palette too
    // short for an accent colour.
    for (const Case& c : std::vector<Case>{{3, 1, 0}, {3, 2, 1.0f}, {2, 1, 0.5f}}) {
        u.palN = c.palN;
        u.count = c.count;
        u.t = c.t;
        const Image image = probe->renderStyle(u);
        const int accent = std::min(2, c.palN - 1);  // two colours: the secondary fills the 10 % too
        expectImage(
            image,
            [&](int x, int) -> std::optional<Vec3> {
                const float f = fract(image.uv(x, 0).x * c.count - c.t * 0.25f);
                // Leaves out a narrow strip around the three band edges, including the one where a
                // period ends and the next starts, because rounding decides the colour there.
                if (std::fabs(f - 0.6f) < 0.002f || std::fabs(f - 0.9f) < 0.002f || f < 0.002f || f > 0.998f)
                    return std::nullopt;
                return f < 0.6f ? kPal[0] : f < 0.9f ? kPal[1] : kPal[static_cast<size_t>(accent)];
            },
            1e-5f);
    }
}

TEST_F(StylesTest, SixtyThirtyTenSoftensEdgesWithAFiveTapBoxFilter) {
    u.style = 5;
    u.palN = 3;
    u.soft = 0.5f;  // taps at x - w, x - w/2, x, x + w/2, x + w with w = 0.5^3 * 0.1 + 0.0004
    const Image image = probe->renderStyle(u);
    expectImage(
        image,
        [&](int x, int) -> std::optional<Vec3> {
            const float s = image.uv(x, 0).x;
            Vec3 sum;
            for (float tap : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
                const float f = fract(s + tap * 0.0129f);
                if (std::fabs(f - 0.6f) < 1e-4f || std::fabs(f - 0.9f) < 1e-4f) return std::nullopt;
                // Each tap has a hard edge and a weight of one fifth. Pixel 57 has s = 0.599, so
                // its two right-hand taps pass 0.6 and the result is 3/5 of the first colour and
                // 2/5 of the second.
                sum = sum + (f < 0.6f ? kPal[0] : f < 0.9f ? kPal[1] : kPal[2]) * 0.2f;
            }
            return sum;
        },
        1e-5f);
}

TEST_F(StylesTest, SplitAndSixtyThirtyTenFillTheFrameWithASingleColour) {
    u.palN = 1;
    for (int32_t style : {1, 5}) {
        // Split draws a single line for count 1 and repeating bands for larger counts, so both
        // ways have to cope with one colour.
        for (float count : {1.0f, 4.0f}) {
            u.style = style;
            u.count = count;
            expectImage(
                probe->renderStyle(u), [](int, int) { return std::optional<Vec3>(kPal[0]); }, 0.0f);
        }
    }
}

TEST_F(StylesTest, ScaleBelowTheMinimumActsAsTheMinimum) {
    u.soft = 0.5f;
    u.t = 0.4f;
    u.center = {0.1f, 0.05f};
    // Solid and angular are left out because their definitions don't use the scale.
    for (int32_t style : {1, 2, 3, 5}) {
        for (float count : {1.0f, 3.0f}) {
            u.style = style;
            u.count = count;
            u.scale = 0.01f;
            const Image tiny = probe->renderStyle(u);
            u.scale = 0.05f;
            const Image floor = probe->renderStyle(u);
            // Exact equality is expected, as both scales should enter the same arithmetic as 0.05.
            EXPECT_EQ(tiny.rgba, floor.rgba) << "style " << style << ", count " << count;
        }
    }
}

TEST_F(StylesTest, StyleNumbersOutsideZeroToFiveDrawSevenColor) {
    u.style = 6;
    u.palN = 7;
    u.bands = 1.5f;
    u.t = 0.6f;
    // The reference image for 7 Color. Phase 0.6 and 1.5 bands make it depend on position, so a
    // flat or default picture wouldn't match.
    const Image seven = probe->renderStyle(u);
    for (int32_t style : {7, -1, 100}) {
        u.style = style;
        EXPECT_EQ(probe->renderStyle(u).rgba, seven.rgba) << "style " << style;
    }
}

// Motion blur with 7 Color's Segments as one segment (the fewest bands) and no
// gap: each sample shows the colour of the whole step its phase falls in, so
// the average counts the samples per step.
TEST_F(StylesTest, MotionBlurAveragesSamplesSpreadEvenlyOverTheFrameAndCentredOnThePhase) {
    struct Case {
        int32_t n;
        float t, step;
        std::array<float, 4> samplesPerColour;
    };
    // Sample i of n sits at t + ((i + 0.5) / n - 0.5) * step. For n = 2, t = 0.9 and step 0.8,
    // that is 0.9 - 0.2 and 0.9 + 0.2, one sample each in steps 0 and 1. The counts in a row add
    // up to n.
    const std::vector<Case> cases = {
        {1, 0.9f, 0.8f, {1, 0, 0, 0}},   // one sample: exactly at uT, whatever the step
        {2, 0.9f, 0.8f, {1, 1, 0, 0}},   // uT +- step/4: 1.1 and 0.7
        {2, 0.9f, 0.3f, {2, 0, 0, 0}},   // 0.975 and 0.825
        {3, 0.9f, 0.9f, {2, 1, 0, 0}},   // 1.2, 0.9, 0.6
        {4, 1.0f, 1.0f, {2, 2, 0, 0}},   // 1.375, 1.125, 0.875, 0.625
        {6, 2.0f, -1.2f, {0, 3, 3, 0}},  // reversed: 1.5 .. 2.5 in steps of 0.2
        {5, 3.5f, 2.4f, {1, 0, 1, 3}},   // 4.46 (wraps to colour 0), 3.98, 3.5, 3.02, 2.54
    };
    u.sRes = {8, 4};
    u.style = 6;
    u.mode = 9;
    u.bands = 0.05f;
    for (const Case& c : cases) {
        u.blurN = c.n;
        u.t = c.t;
        u.blurT = c.step;
        Vec3 want;
        // Each colour is weighted by its share of the samples. The last case gives 0.2 of colour
        // 0, 0.2 of colour 2 and 0.6 of colour 3.
        for (size_t i = 0; i < 4; ++i) want = want + kPal[i] * (c.samplesPerColour[i] / static_cast<float>(c.n));
        expectImage(
            probe->renderStyle(u), [&](int, int) { return std::optional<Vec3>(want); }, 1e-5f);
    }
}

}  // namespace
}  // namespace pwtest
