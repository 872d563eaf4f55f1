// The common unit on llvmpipe: blend curve, palette readers and the source's
// final colour controls, against values worked out from their definitions.
#include <vector>

#include "tests/shaders/units_fixture.h"

namespace pwtest {
namespace {

constexpr float kTolerance = 1e-5f;

TEST_F(UnitsTest, StepEaseStepsAtTheMiddleBlendsLinearlyAtHalfAndEasesAtOne) {
    struct Case {
        float f, soft, want;
    };
    const std::vector<Case> cases = {
        {0.3f, 0.0f, 0.0f},
        {0.7f, 0.0f, 1.0f},
        {0.50048828125f, 0.0f, 0.744140625f},  // the ramp never gets narrower than 0.002
        {0.2f, 0.25f, 0.0f},
        {0.6f, 0.25f, 0.7f},
        {0.1f, 0.5f, 0.1f},
        {0.83f, 0.5f, 0.83f},
        {0.5f, 0.0f, 0.5f},
        {0.5f, 0.3f, 0.5f},
        {0.5f, 0.75f, 0.5f},
        {0.5f, 1.0f, 0.5f},
        {0.25f, 1.0f, 0.15625f},
        {0.25f, 0.75f, 0.203125f},
        {0.3f, -1.0f, 0.0f},  // soft clamped to 0..1
        {0.25f, 3.0f, 0.15625f},
    };
    for (const Case& c : cases) {
        const float got = probe->evaluate(Probe::StepEase, u, {{c.f, c.soft}})[0].r;
        EXPECT_NEAR(got, c.want, kTolerance) << "stepEase(" << c.f << ", " << c.soft << ")";
    }
}

TEST_F(UnitsTest, PaletteReadersClampMirrorWrapAndIndexAsDefined) {
    // Expected colour: mix(kPal[from], kPal[to], w).
    struct Case {
        Probe probe;
        int32_t palN;
        float t, soft;
        int from, to;
        float w;
    };
    const std::vector<Case> cases = {
        {Probe::PalClamp, 4, -3.0f, 0.5f, 0, 0, 0.0f},
        {Probe::PalClamp, 4, 7.0f, 0.5f, 3, 3, 0.0f},
        {Probe::PalClamp, 4, 1.0f, 0.0f, 3, 3, 0.0f},  // exactly the last colour at t = 1
        {Probe::PalClamp, 4, 1.0f, 1.0f, 3, 3, 0.0f},
        {Probe::PalClamp, 4, 0.5f, 0.5f, 1, 2, 0.5f},
        {Probe::PalClamp, 4, 0.4f, 0.0f, 1, 1, 0.0f},
        {Probe::PalClamp, 4, 0.6f, 1.0f, 1, 2, 0.896f},
        {Probe::PalMirror, 4, 0.25f, 0.5f, 0, 1, 0.75f},
        {Probe::PalMirror, 4, 1.0f, 0.5f, 3, 3, 0.0f},
        {Probe::PalMirror, 4, 1.25f, 0.5f, 2, 3, 0.25f},  // on its way back
        {Probe::PalMirror, 4, 2.0f, 0.5f, 0, 0, 0.0f},
        {Probe::PalMirror, 4, -0.25f, 0.5f, 0, 1, 0.75f},
        {Probe::PalWrap, 4, 0.999f, 0.0f, 0, 0, 0.0f},  // the last band blends into the first colour
        {Probe::PalWrap, 4, 0.875f, 0.5f, 3, 0, 0.5f},
        {Probe::PalWrap, 4, 0.0f, 0.5f, 0, 0, 0.0f},
        {Probe::PalWrap, 4, 1.0f, 0.5f, 0, 0, 0.0f},
        {Probe::PalWrap, 4, 1.0f, 1.0f, 0, 0, 0.0f},
        {Probe::PalWrap, 4, -0.25f, 0.5f, 3, 3, 0.0f},
        {Probe::PalWrap, 4, 0.3f, 0.5f, 1, 2, 0.2f},
        {Probe::PalIndex, 4, -1.0f, 0.0f, 3, 3, 0.0f},
        {Probe::PalIndex, 4, 4.0f, 0.0f, 0, 0, 0.0f},
        {Probe::PalIndex, 4, 2.7f, 0.0f, 2, 2, 0.0f},
        {Probe::PalIndex, 4, -4.5f, 0.0f, 3, 3, 0.0f},
        {Probe::PalIndex, 4, 9.99f, 0.0f, 1, 1, 0.0f},
        // Whole multiples of the count land on the first colour, not one past the last.
        {Probe::PalIndex, 7, 7.0f, 0.0f, 0, 0, 0.0f},
        {Probe::PalIndex, 7, 14.0f, 0.0f, 0, 0, 0.0f},
        {Probe::PalIndex, 7, 21.0f, 0.0f, 0, 0, 0.0f},
        {Probe::PalIndex, 7, 700.0f, 0.0f, 0, 0, 0.0f},
        {Probe::PalIndex, 7, -7.0f, 0.0f, 0, 0, 0.0f},
        {Probe::PalIndex, 7, -8.0f, 0.0f, 6, 6, 0.0f},
        {Probe::PalIndex, 3, 3e4f, 0.0f, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        u.palN = c.palN;
        const Vec3 got = probe->evaluate(c.probe, u, {{c.t, c.soft}})[0];
        EXPECT_TRUE(near(got, mix(kPal[c.from], kPal[c.to], c.w), kTolerance))
            << "probe " << static_cast<int>(c.probe) << ", " << c.palN << " colours, t " << c.t << ", soft " << c.soft;
    }
}

TEST_F(UnitsTest, EveryPaletteReaderGivesTheFirstColourWithOneColour) {
    u.palN = 1;
    const std::vector<Vec4> args = {{-2.0f, 0.0f}, {0.3f, 0.5f}, {0.99f, 1.0f}, {5.5f, 0.2f}, {-0.5f, 0.7f}};
    for (Probe reader : {Probe::PalClamp, Probe::PalMirror, Probe::PalWrap, Probe::PalIndex}) {
        for (const Vec3& got : probe->evaluate(reader, u, args)) {
            EXPECT_TRUE(near(got, kPal[0], 0.0f)) << "probe " << static_cast<int>(reader);
        }
    }
}

// The hash ends in fract of a product in the thousands, so the GPU's rounding
// moves it by a few thousandths (4e-3 seen on llvmpipe); scaled by 0.9/255
// that stays below this, a hundredth of the dither's amplitude.
constexpr float kDitherTolerance = 2e-5f;

// ditherColor: the same offset in all channels, from the pixel
// position, fading out over the first 4/255 above black.
float dither(int x, int y, float peak) {
    return (hash12(static_cast<float>(x), static_cast<float>(y)) - 0.5f) * (0.9f / 255.0f) *
           smoothstep(0.0f, 4.0f / 255.0f, peak);
}

TEST_F(UnitsTest, DitherKeepsBlackExactlyBlack) {
    const Image image = probe->render(Probe::Dither, u, 32, 8, {{0, 0, 0}});
    for (float v : image.rgba) EXPECT_EQ(v, v == 1.0f ? 1.0f : 0.0f);  // alpha 1, colour exactly 0
}

TEST_F(UnitsTest, DitherFollowsThePixelHashAndFadesOutTowardsBlack) {
    // Columns cycle through these grey levels; each pixel gets level + dither.
    const std::vector<float> levels = {0.5f, 1.0f / 255.0f, 2.0f / 255.0f, 4.0f / 255.0f, 0.9f};
    std::vector<Vec4> args;
    for (float level : levels) args.push_back({level, level, level});
    const Image image = probe->render(Probe::Dither, u, 40, 12, args);
    expectImage(
        image,
        [&](int x, int y) -> std::optional<Vec3> {
            const float level = levels[static_cast<size_t>(x) % levels.size()];
            const float v = level + dither(x, y, level);
            return Vec3{v, v, v};
        },
        kDitherTolerance);
}

}  // namespace
}  // namespace pwtest
