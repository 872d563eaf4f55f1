// Style 6, "7 Color", on llvmpipe: layouts, LED cells, gaps and the twelve
// modes at known phases, against the definitions evaluated on the CPU.
#include <functional>
#include <set>
#include <vector>

#include "tests/shaders/units_fixture.h"

namespace pwtest {
namespace {

constexpr float kTau = 6.28318530717959f;
constexpr float kTolerance = 1e-4f;  // float geometry (atan, length, sin) on the GPU
const Vec3 kWhite{1, 1, 1};

float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

class SevenColorTest : public UnitsTest {
protected:
    void SetUp() override {
        UnitsTest::SetUp();
        u.style = 6;
        u.palN = 7;
        u.sRes = {96, 54};
        // aim derives the half extent from the aspect ratio, so sRes must be set before it. Here
        // ext = 0.5 * 96 / 54, about 0.889.
        u.aim(0.0f);
    }
    // Colour of step k and the blend between steps, over the first n7 colours.
    Vec3 col7(float k) const {
        const float n = static_cast<float>(u.palN);
        // A floored modulo, so negative steps wrap upwards: k = -1 gives -1 + 7 = 6, and k = 13.9
        // gives 13 - 7 = 6. It reads kPal and not u.pal, so it fits only tests that leave the
        // palette alone, and palN must be at least 1.
        return kPal[static_cast<size_t>(std::floor(k) - n * std::floor(std::floor(k) / n))];
    }
    Vec3 col7s(float x, float soft) const {
        float f = fract(x);
        soft = clamp01(soft);
        // Up to softness 0.5 the blend is a linear ramp 2 * soft wide around the middle of the
        // step, and the 0.002 floor avoids a division by zero. Above 0.5 the line bends towards a
        // smoothstep: f = 0.25 at softness 1 gives 0.0625 * 2.5 = 0.15625.
        f = soft <= 0.5f ? clamp01((f - 0.5f) / std::max(soft * 2.0f, 0.002f) + 0.5f)
                         : mix(f, f * f * (3.0f - 2.0f * f), (soft - 0.5f) * 2.0f);
        return mix(col7(std::floor(x)), col7(std::floor(x) + 1.0f), f);
    }
};

// ---- Layouts and LED cells, read through a palette that shows s itself:
// black and white with Run over one band per strip and a linear blend give
// the grey level 1 - |fract(s / 2) * 2 - 1| (= s on 0..1), times mask and LED.

struct StripPoint {
    // s runs along the strip, 0 to 1 over its length. a is the offset across it, with the edges at
    // -0.5 and 0.5, except in the full layout, where it is in frame heights. mask is the coverage,
    // and slen is the length in frame heights, needed to make LED cells round.
    float s = 0, a = 0, mask = 1, slen = 1;
    bool onTie = false;  // on a border corner's diagonal, where rounding picks the edge
};

// Works out on the CPU where a pixel falls on the strip, one branch per layout. Distances are in
// frame heights except for the two straight strips, which measure in uv along their own axis.
StripPoint layoutAt(const UnitUniforms& u, Vec2 uv) {
    const float aspect = u.aspect();
    const float px = 1.0f / u.sRes.y;
    const Vec2 pc{(uv.x - 0.5f) * aspect - u.center.x, uv.y - 0.5f - u.center.y};
    // The floor keeps the thickness above zero, as the branches below divide by it.
    const float size = std::max(u.stripSize, 0.002f);
    StripPoint r;
    switch (u.layout) {
        case 0:
            // 2 * ext is the length of the frame projected onto dir, so with a centred strip the
            // outermost corners land on 0 and 1. With aspect 7 and angle 0, ext is 3.5 and s is
            // simply uv.x. A moved centre shifts s outside 0..1.
            r.s = dot(pc, u.dir) / (2 * u.ext) + 0.5f;
            r.a = dot(pc, {-u.dir.y, u.dir.x});
            r.slen = 2 * u.ext;
            break;
        case 1:
        case 2: {
            const bool h = u.layout == 1;
            const float across = h ? uv.y : uv.x;
            const float hw = size * 0.5f;
            // One pixel in the uv of the axis being measured: a vertical strip is measured in
            // uv.x, so its edge is smoothed over 1 / width and not 1 / height.
            const float aau = 1.0f / (h ? u.sRes.y : u.sRes.x);
            r.s = h ? uv.x : uv.y;
            r.a = (across - u.stripPos) / (2 * hw);
            r.mask = 1 - smoothstep(hw - aau, hw + aau, std::fabs(across - u.stripPos));
            r.slen = h ? aspect : 1.0f;
            break;
        }
        case 3: {
            const float t = size * 0.25f;
            const float bx = uv.x * aspect, by = uv.y;
            std::array<float, 4> d = {1 - by, aspect - bx, by, bx};  // top, right, bottom, left
            // Perimeter distance, clockwise from the top-left corner: right along the top, down
            // the right side, left along the bottom and up the left side. The order has to match
            // d, as the same index reads both arrays.
            const std::array<float, 4> along = {bx, aspect + (1 - by), aspect + 1 + (aspect - bx), 2 * aspect + 1 + by};
            size_t edge = 0;
            // The strict comparison keeps the lower index when two distances are equal, so a tie
            // goes to the edge listed first.
            for (size_t i = 1; i < 4; ++i)
                if (d[i] < d[edge]) edge = i;
            for (size_t i = 0; i < 4; ++i)
                if (i != edge && std::fabs(d[i] - d[edge]) < 1e-4f) r.onTie = true;
            r.s = along[edge] / (2 * (aspect + 1));
            // A depth of 0 to t into the frame becomes -0.5 to 0.5, the same range as the straight
            // strips use.
            r.a = d[edge] / t - 0.5f;
            r.mask = 1 - smoothstep(t - px, t + px, d[edge]);
            r.slen = 2 * (aspect + 1);
            break;
        }
        default: {
            // stripPos 0 to 1 gives a radius of 0.05 to 0.5 frame heights; the default 0.5 gives
            // 0.275.
            const float rad = 0.05f + u.stripPos * 0.45f;
            const float t = size * 0.25f;
            const float dist = std::hypot(pc.x, pc.y);
            // atan2 returns -pi to pi, so s is 0.5 towards positive x, and the seam between 1 and
            // 0 lies on the negative x side.
            r.s = std::atan2(pc.y, pc.x) / kTau + 0.5f;
            r.a = (dist - rad) / t;
            r.mask = 1 - smoothstep(0.5f * t - px, 0.5f * t + px, std::fabs(dist - rad));
            r.slen = kTau * rad;
        }
    }
    return r;
}

// The grey level the s-showing palette draws at uv; nullopt on a seam or tie.
std::optional<float> stripGrey(const UnitUniforms& u, Vec2 uv) {
    StripPoint r = layoutAt(u, uv);
    // Leaves out s within 0.005 of a whole number: 0.997 + 0.005 has the fraction 0.002 and is
    // dropped. Rounding on the GPU could put such a pixel at either end of the palette.
    if (r.onTie || fract(r.s + 0.005f) < 0.01f) return std::nullopt;  // where s wraps from 1 to 0
    float led = 1;
    if (u.pixels >= 1) {
        const float n = std::floor(u.pixels);
        // The position inside the cell has to be taken before s is overwritten with the cell's
        // centre. With n = 8, s = 0.3 gives 2.4, so fs = 0.4 and s becomes 2.5 / 8 = 0.3125.
        const float fs = fract(r.s * n);
        r.s = (std::floor(r.s * n) + 0.5f) / n;
        if (u.layout == 0) {
            // On the full frame a cell is dimmed only along the strip: fully lit up to 0.38 from
            // its middle and dark at its border, 0.5 away.
            led = 1 - smoothstep(0.38f, 0.5f, std::fabs(fs - 0.5f));
        } else {
            const float size = std::max(u.stripSize, 0.002f);
            // The thickness in frame heights. The vertical strip's size is a share of the width,
            // so it is multiplied by the aspect; the border and the circle use a quarter of the
            // size.
            const float across = u.layout == 1 ? size : u.layout == 2 ? size * u.aspect() : size * 0.25f;
            const float cell = r.slen / n;
            // The shorter side of the cell sets the radius, so the dot fits in both directions.
            // For the horizontal strip with 10 LEDs and size 0.3, the cell is 1.778 / 10 = 0.178
            // long, and the radius is 0.42 * 0.178 = 0.075.
            const float rad = 0.42f * std::min(cell, across);
            led = 1 - smoothstep(rad - 1 / u.sRes.y, rad + 1 / u.sRes.y, std::hypot((fs - 0.5f) * cell, r.a * across));
        }
    }
    // The triangle wave also covers s outside 0..1, which a moved centre produces: s = 1.2 gives 1
    // - 0.2 = 0.8, a mirrored return towards black.
    return (1 - std::fabs(fract(r.s * 0.5f) * 2 - 1)) * r.mask * led;
}

TEST_F(SevenColorTest, LayoutsAndLedCellsPlaceTheStripAsDefined) {
    struct Case {
        const char* name;
        int32_t layout;
        float angle, pixels, stripPos, stripSize;
        Vec2 center;
    };
    const std::vector<Case> cases = {
        {"full", 0, 0, 0, 0.5f, 0.2f, {}},
        {"full, turned a quarter", 0, kTau / 4, 0, 0.5f, 0.2f, {}},
        {"full, turned and moved", 0, 2.5f, 0, 0.5f, 0.2f, {0.3f, -0.1f}},
        {"strip h", 1, 0, 0, 0.3f, 0.2f, {}},
        {"strip v", 2, 0, 0, 0.6f, 0.1f, {}},
        {"border", 3, 0, 0, 0.5f, 0.5f, {}},
        {"circle", 4, 0, 0, 0.5f, 0.4f, {-0.1f, 0.05f}},
        {"layout 9 is a circle", 9, 0, 0, 0.2f, 0.6f, {}},
        {"full, 8 leds", 0, 0, 8, 0.5f, 0.2f, {}},
        {"full, turned, 13 leds", 0, 1.0f, 13.7f, 0.5f, 0.2f, {}},
        {"strip h, 10 leds", 1, 0, 10, 0.5f, 0.3f, {}},
        {"strip v, 6 leds", 2, 0, 6, 0.4f, 0.5f, {}},
        {"border, 16 leds", 3, 0, 16, 0.5f, 0.6f, {}},
        {"circle, 12 leds", 4, 0, 12, 0.6f, 0.5f, {0.2f, 0}},
    };
    u.pal[0] = kBlack;
    u.pal[1] = kWhite;
    u.palN = 2;
    // Half a cycle of two colours spans one step over the strip, so the phase between black and
    // white equals s.
    u.bands = 0.5f;
    u.blend = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        u.layout = c.layout;
        // The angle changes the half extent as well as the direction, so each case has to aim
        // again.
        u.aim(c.angle);
        u.pixels = c.pixels;
        u.stripPos = c.stripPos;
        u.stripSize = c.stripSize;
        u.center = c.center;
        const Image image = probe->renderStyle(u);
        expectImage(
            image,
            [&](int x, int y) -> std::optional<Vec3> {
                const std::optional<float> g = stripGrey(u, image.uv(x, y));
                if (!g) return std::nullopt;
                return Vec3{*g, *g, *g};
            },
            kTolerance);
        // Off the strip the result is exactly black.
        if (c.layout != 0) {
            // Checked with tolerance 0, because the comparison above would let through a glow of
            // up to 1e-4. It also covers masked pixels that were left out there as seams or ties.
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    if (layoutAt(u, image.uv(x, y)).mask == 0.0f) {
                        ASSERT_TRUE(near(image.at(x, y), kBlack, 0.0f)) << "pixel (" << x << ", " << y << ")";
                    }
        }
    }
}

TEST_F(SevenColorTest, BorderCornerDiagonalsTakeTheEdgeThatComesFirstClockwiseFromTheTop) {
    // 64 x 32: pixel centres on the corner diagonals are exactly equidistant
    // from both edges. s = perimeter position / (2 * (aspect + 1)) = / 6.
    struct Case {
        int x, y;
        float perimeter;
    };
    const std::vector<Case> cases = {
        {0, 31, 1.0f / 64},         // top-left: top, not left (which would be near 6)
        {63, 31, 127.0f / 64},      // top-right: top, not right
        {63, 0, 3.0f - 1.0f / 64},  // bottom-right: right, not bottom
        {0, 0, 5.0f - 1.0f / 64},   // bottom-left: bottom, not left
    };
    u.sRes = {64, 32};
    u.layout = 3;
    // The border is 0.5 * 0.25 = 0.125 thick and its edge is smoothed over 1/32 on either side.
    // The corner pixels lie 1/64 deep, where the mask is 1, so the grey read back is s alone.
    u.stripSize = 0.5f;
    u.pal[0] = kBlack;
    u.pal[1] = kWhite;
    u.palN = 2;
    u.bands = 0.5f;
    u.blend = 0.5f;
    const Image image = probe->renderStyle(u);
    for (const Case& c : cases) {
        const float s = c.perimeter / 6.0f;
        EXPECT_TRUE(near(image.at(c.x, c.y), Vec3{s, s, s}, 1e-5f)) << "pixel (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(SevenColorTest, StripSizeZeroActsAsTheMinimum) {
    u.mode = 0;
    u.bands = 1.3f;
    for (int32_t layout : {1, 2, 3, 4}) {
        // The size sets both the strip's mask and the radius of the LED dots, so the minimum is
        // tested with the cells off and on.
        for (float pixels : {0.0f, 12.0f}) {
            u.layout = layout;
            u.pixels = pixels;
            u.stripSize = 0.0f;
            const Image zero = probe->renderStyle(u);
            u.stripSize = 0.002f;
            EXPECT_EQ(zero.rgba, probe->renderStyle(u).rgba) << "layout " << layout << ", pixels " << pixels;
        }
    }
}

TEST_F(SevenColorTest, StepColoursWrapBothWaysAndBlendIntoTheNext) {
    struct Case {
        Probe probe;
        int32_t palN;
        float x, soft;
        int from, to;
        float w;
    };
    // Traced example: x = -15.5 floors to -16, and -16 + 3 * 7 = 5. With softness 0 the change
    // sits in the middle of the step, so x = -0.25, three quarters through step -1, already shows
    // colour 0.
    const std::vector<Case> cases = {
        {Probe::Col7, 7, -1.0f, 0, 6, 6, 0},     {Probe::Col7, 7, 7.0f, 0, 0, 0, 0},
        {Probe::Col7, 7, 21.0f, 0, 0, 0, 0},     {Probe::Col7, 7, 13.9f, 0, 6, 6, 0},
        {Probe::Col7, 7, -15.5f, 0, 5, 5, 0},    {Probe::Col7, 12, 9.0f, 0, 1, 1, 0},  // count clamped to 8
        {Probe::Col7, 0, 5.0f, 0, 0, 0, 0},      {Probe::Col7s, 7, 6.5f, 0.5f, 6, 0, 0.5f},
        {Probe::Col7s, 7, -0.25f, 0, 0, 0, 0},   {Probe::Col7s, 7, 2.25f, 1, 2, 3, 0.15625f},
        {Probe::Col7s, 1, 2.25f, 0.5f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        u.palN = c.palN;
        const Vec3 got = probe->evaluate(c.probe, u, {{c.x, c.soft}})[0];
        EXPECT_TRUE(near(got, mix(kPal[c.from], kPal[c.to], c.w), 1e-6f))
            << "probe " << static_cast<int>(c.probe) << ", " << c.palN << " colours, x " << c.x;
    }
}

TEST_F(SevenColorTest, GapBlacksOutTheEndOfEveryBand) {
    struct Case {
        float f, gap, aaf, want;
    };
    // The expected values follow 1 - smoothstep(1 - gap - aaf, 1 - gap + aaf, f). For f = 0.45,
    // gap 0.5 and aaf 0.1, the edge runs from 0.4 to 0.6; f is a quarter of the way, where
    // smoothstep is 0.15625, leaving 0.84375. Exactly on the edge the result is 0.5.
    const std::vector<Case> cases = {
        {0.95f, 0.001f, 0.01f, 1},  // up to 0.001 there is no gap at all
        {0.999f, 0.0f, 0.01f, 1},  {0.05f, 0.9f, 0.01f, 1},  {0.2f, 0.9f, 0.01f, 0},  // 0.9: the first tenth lit
        {0.1f, 0.9f, 0.01f, 0.5f}, {0.5f, 0.5f, 0.1f, 0.5f}, {0.62f, 0.5f, 0.1f, 0}, {0.45f, 0.5f, 0.1f, 0.84375f},
    };
    for (const Case& c : cases) {
        const float got = probe->evaluate(Probe::GapMask, u, {{c.f, c.gap, c.aaf}})[0].r;
        EXPECT_NEAR(got, c.want, 1e-5f) << "gapMask(" << c.f << ", " << c.gap << ", " << c.aaf << ")";
    }
}

// Modes on the Full layout at angle 0 over a 140 x 20 frame: s = uv.x, the
// position across the strip a = uv.y - 0.5, N = 7 colours, one band cycle.
TEST_F(SevenColorTest, ModesShowTheirColourAndBrightnessAtKnownPhases) {
    using Expect = std::function<Vec3(float s, Vec2 p)>;
    // Wraps a plain colour as a function, so cases with a constant result and cases that depend on
    // position share one table.
    auto fixed = [](Vec3 c) { return Expect([c](float, Vec2) { return c; }); };
    struct Case {
        const char* name;
        int32_t mode;
        float t;
        int x, y;
        Expect want;
        float gap = 0, tail = 0, blend = 0;
        Vec2 center{};
    };
    // Each colour is 20 pixels wide, so pixel x sits at (x + 0.5) / 20 in colour units; pixel 70
    // is at 3.525. Segments therefore adds segment 3 to step 2 and shows colour 5, and pixel 75,
    // at 3.775, falls in a gap of 0.5. Fill compares s with the fraction of the phase: at t = 1.6,
    // pixel 70 has s = 0.504, below 0.6, and shows the new colour 1, while pixel 112 has s = 0.804
    // and still shows colour 0.
    const std::vector<Case> cases = {
        {"run", 0, 0.5f, 34, 10, fixed(kPal[1])},           // x = 7 s - t = 1.225
        {"run behind", 0, 3.2f, 10, 10, fixed(kPal[4])},    // x = -2.675
        {"run gap", 0, 0.0f, 15, 10, fixed(kBlack), 0.5f},  // fract 0.775 in the gap
        {"run lit", 0, 0.0f, 5, 10, fixed(kPal[0]), 0.5f},
        // fract 0.525 inside the gap's edge, smoothed over 1.5 pixels: 1.5 / 20 / 7 of a band per colour, times 7
        {"run gap edge", 0, 0.0f, 10, 10, fixed(kPal[1] * (1 - smoothstep(0.425f, 0.575f, 0.525f))), 0.5f},
        {"run blended", 0, 0.3f, 50, 10, fixed(mix(kPal[2], kPal[3], 0.225f)), 0, 0, 0.5f},
        {"wave", 1, 0.7f, 60, 3,
         [this](float s, Vec2 p) { return col7s(7 * s + 0.9f * std::sin(p.y * kTau * 1.3f + 0.42f) - 0.7f, 0.5f); }, 0,
         0, 0.5f},
        {"jump", 2, 2.3f, 70, 10, fixed(kPal[2])},
        {"jump back", 2, -0.5f, 70, 10, fixed(kPal[6])},
        {"jump gap", 2, 2.8f, 70, 10, fixed(kBlack), 0.25f},
        {"jump before gap", 2, 2.7f, 70, 10, fixed(kPal[2]), 0.25f},
        {"fade", 3, 1.25f, 70, 10, fixed(mix(kPal[1], kPal[2], 0.15625f))},
        {"fade wraps", 3, 6.5f, 70, 10, fixed(mix(kPal[6], kPal[0], 0.5f))},
        {"strobe lit", 4, 3.05f, 70, 10, fixed(kPal[3])},
        {"strobe end of flash", 4, 3.075f, 70, 10, fixed(kPal[3])},  // the flash lasts 0.08 of a step
        {"strobe dark", 4, 3.1f, 70, 10, fixed(kBlack)},
        {"strobe long duty", 4, 3.6f, 70, 10, fixed(kPal[3]), 0, 1},
        {"strobe after duty", 4, 3.7f, 70, 10, fixed(kBlack), 0, 1},
        {"chase head", 5, 7.0f, 138, 10,
         [this](float s, Vec2) {
             const float u1 = fract(s - 1);  // x = s - t / 7 lies in band -1 of pass 1: colour -3 + 1
             // At pixel 138, u1 is about 0.989: the head is mixed about 43 % towards white, then
             // dimmed to about 0.73 by the tail. Step -2 wraps to colour 5. With no tail the light
             // starts at 0.96, so pixel 70 stays black; with tail 1 it starts at 0.06.
             return mix(col7(-2), kWhite, smoothstep(0.97f, 1, u1) * 0.6f) * std::pow(smoothstep(0.96f, 1, u1), 1.6f);
         }},
        {"chase dark", 5, 7.0f, 70, 10, fixed(kBlack)},
        {"chase long tail", 5, 7.0f, 70, 10,
         [this](float s, Vec2) { return col7(-2) * std::pow(smoothstep(0.06f, 1, fract(s - 1)), 1.6f); }, 0, 1},
        {"rings",
         6,
         0.4f,
         90,
         15,
         [this](float, Vec2 p) { return col7s(std::hypot(p.x - 0.1f, p.y) * 7 - 0.4f, 0.5f); },
         0,
         0,
         0.5f,
         {0.1f, 0}},
        {"spin",
         7,
         1.3f,
         40,
         4,
         [this](float, Vec2 p) { return col7s((std::atan2(p.y, p.x - 0.1f) / kTau + 0.5f) * 7 + 1.3f, 0.5f); },
         0,
         0,
         0.5f,
         {0.1f, 0}},
        {"breath full", 8, 4.5f, 70, 10, fixed(kPal[4])},
        {"breath half", 8, 4.25f, 70, 10, fixed(kPal[4] * 0.5f)},
        {"breath dark", 8, 4.0f, 70, 10, fixed(kBlack)},
        {"segments", 9, 2.5f, 70, 10, fixed(kPal[5])},  // segment 3 at step 2
        {"segments gap", 9, 2.5f, 75, 10, fixed(kBlack), 0.5f},
        {"fill new colour", 11, 0.3f, 10, 10, fixed(kPal[0])},
        {"fill not yet filled wraps to the last", 11, 0.3f, 70, 10, fixed(kPal[6])},
        {"fill second step", 11, 1.6f, 70, 10, fixed(kPal[1])},
        {"fill second step ahead", 11, 1.6f, 112, 10, fixed(kPal[0])},
    };
    u.sRes = {140, 20};
    u.aim(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        u.mode = c.mode;
        u.t = c.t;
        u.gap = c.gap;
        u.tail = c.tail;
        u.blend = c.blend;
        u.center = c.center;
        const Image image = probe->renderStyle(u);
        const Vec2 uv = image.uv(c.x, c.y);
        // The point is passed relative to the frame's middle, without u.center, so the ring and
        // spin cases subtract their 0.1 themselves.
        const Vec3 want = c.want(uv.x, {(uv.x - 0.5f) * u.aspect(), uv.y - 0.5f});
        EXPECT_TRUE(near(image.at(c.x, c.y), want, kTolerance));
    }
}

TEST_F(SevenColorTest, WholeStripModesKeepTheirLedCells) {
    // Jump, Fade, Strobe and Breath light the whole strip in one colour, yet
    // with LED Pixels on the full frame each of the 7 cells still shows dark edges.
    struct Case {
        const char* name;
        int32_t mode;
        float t;
        Vec3 colour;
    };
    const Case cases[] = {
        {"jump", 2, 2.3f, kPal[2]},
        {"fade", 3, 1.25f, mix(kPal[1], kPal[2], 0.15625f)},
        {"strobe", 4, 3.05f, kPal[3]},
        {"breath", 8, 4.5f, kPal[4]},
    };
    u.sRes = {140, 20};
    u.aim(0.0f);
    u.pixels = 7.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        u.mode = c.mode;
        u.t = c.t;
        const Image image = probe->renderStyle(u);
        for (int x = 0; x < 140; ++x) {
            const float fs = fract(image.uv(x, 10).x * 7.0f);
            // Cells are 20 pixels wide. The first pixel of one has fs = 0.025 and is dimmed to
            // about 0.11, while the pixel at fs = 0.525 keeps its full colour.
            const float led = 1.0f - smoothstep(0.38f, 0.5f, std::fabs(fs - 0.5f));
            ASSERT_TRUE(near(image.at(x, 10), c.colour * led, kTolerance)) << "x " << x;
        }
    }
}

TEST_F(SevenColorTest, JumpWithoutGapIsNeverBlack) {
    u.mode = 2;
    u.sRes = {4, 4};
    // A gap would darken the end of a step, so the phases include points just before a whole
    // number. Phase -0.001 belongs to step -1 and must show colour 6.
    for (float t : {0.0f, 0.5f, 0.999f, 5.9999f, -0.001f}) {
        u.t = t;
        EXPECT_TRUE(near(probe->renderStyle(u).at(1, 1), col7(t), 0.0f)) << "phase " << t;
    }
}

TEST_F(SevenColorTest, TwinkleLightsSquareCellsEachWithOneColourAndBrightness) {
    // Full layout, 140 x 20 (aspect 7): 28 cells along the strip, 4 across,
    // each 5 x 5 pixels.
    u.sRes = {140, 20};
    u.aim(0.0f);
    u.mode = 10;
    u.t = 3.7f;
    u.tail = 0.5f;
    const Image image = probe->renderStyle(u);
    std::set<float> brightness;
    int columnsVaryingAcross = 0;
    for (int cx = 0; cx < 28; ++cx) {
        std::set<float> column;
        for (int cy = 0; cy < 4; ++cy) {
            // The corner pixel stands for its cell, and the loop below demands exact equality with
            // it. Only then do the sums in the sets count cells and not rounding differences.
            const Vec3 first = image.at(cx * 5, cy * 5);
            brightness.insert(first.r + first.g + first.b);
            column.insert(first.r + first.g + first.b);
            for (int y = cy * 5; y < cy * 5 + 5; ++y)
                for (int x = cx * 5; x < cx * 5 + 5; ++x)
                    ASSERT_TRUE(near(image.at(x, y), first, 0.0f)) << "cell (" << cx << ", " << cy << ")";
        }
        if (column.size() > 1) ++columnsVaryingAcross;
    }
    EXPECT_GT(brightness.size(), 20u) << "cells should flash independently";
    // A grid with no rows could still give up to 28 different values, one per column, and pass the
    // check above. More than 20 of the 28 columns must therefore differ from row to row.
    EXPECT_GT(columnsVaryingAcross, 20) << "the grid should have rows of its own across the strip";
}

TEST_F(SevenColorTest, OneColourShowsOnlyThatColourDimmedByTheMode) {
    // Chase whitens its head and is left out.
    u.palN = 1;
    // Three different channels, so a change of hue or a mix with white alters their ratio. Red
    // must not be zero, as the dimming factor is worked out from it.
    u.pal[0] = {0.8f, 0.4f, 0.2f};
    u.t = 0.37f;
    u.gap = 0.3f;
    u.blend = 0.5f;
    u.pixels = 9;
    u.layout = 1;
    for (int32_t mode : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}) {
        u.mode = mode;
        const Image image = probe->renderStyle(u);
        expectImage(
            image,
            [&](int x, int y) -> std::optional<Vec3> {
                const float k = image.at(x, y).r / 0.8f;
                // Without this check a pixel brighter than the palette colour, say k = 1.2, would
                // be compared with its own scaled colour and pass. The impossible colour makes it
                // fail.
                if (k < 0 || k > 1) return Vec3{-1, -1, -1};
                return u.pal[0] * k;
            },
            1e-6f);
    }
}

}  // namespace
}  // namespace pwtest
