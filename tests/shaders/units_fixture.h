// Fixture of the GLSL unit tests: a probe program on the process's GL
// context, a palette of eight distinct colours and image comparisons against
// values computed on the CPU.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tests/shaders/glsl_math.h"
#include "tests/shaders/shader_probe.h"
#include "tests/support/gl_test.h"

namespace pwtest {

// Eight distinct colours. Tests that use fewer set uPalN below 8 but keep all
// eight entries distinct, so a read past the count shows up.
inline const std::array<Vec3, 8> kPal = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {0.5f, 0.5f, 0.5f}, {0.25f, 0.75f, 0.5f}}};
inline const Vec3 kBlack{0, 0, 0};

inline ::testing::AssertionResult near(Vec3 got, Vec3 want, float tolerance) {
    const float d = std::max({std::fabs(got.r - want.r), std::fabs(got.g - want.g), std::fabs(got.b - want.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

class UnitsTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        std::string error;
        probe = ShaderProbe::create(error);
        ASSERT_TRUE(probe) << error;
        u.pal = kPal;
        u.palN = 8;
    }
    void TearDown() override { probe.reset(); }

    // Compares every pixel with expected(image, x, y); nullopt skips a pixel
    // (one sitting on a hard edge). Fails when fewer than half are compared.
    void expectImage(const Image& image, const std::function<std::optional<Vec3>(int, int)>& expected,
                     float tolerance) {
        int compared = 0;
        int failures = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const std::optional<Vec3> want = expected(x, y);
                if (!want) continue;
                ++compared;
                const auto result = near(image.at(x, y), *want, tolerance);
                if (!result && ++failures <= 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << result.message();
                }
            }
        }
        EXPECT_EQ(failures, 0);
        EXPECT_GE(compared * 2, image.width * image.height) << "too few pixels compared";
    }

    std::unique_ptr<ShaderProbe> probe;
    UnitUniforms u;
};

}  // namespace pwtest
