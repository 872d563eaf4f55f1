// The effect's own clocks as a host drives them: the hue run, the map phase
// free or locked to the beat, and frames that fail without moving either.
// Read back from the uniforms the frame uploads to the generic program.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/effect/effect_fixture.h"

namespace {

constexpr uint32_t kW = 32, kH = 18;
constexpr double kFps = 60.0;

class EffectClocks : public pwtest::EffectTest {
protected:
    pwtest::GenericProgramsOnly generic;

    // Renders frames 0..frames at kFps with the beat at 120 BPM and the bar
    // phase in step with the time; returns the uniform (or, for "uHueM", its
    // hue angle) after each end.
    float runSeconds(pw::host::Instance& instance, int frames, const char* uniform, float* first) {
        const pwtest::Picture picture = pwtest::uniformPicture(kW, kH, {128, 128, 128, 255});
        const uint32_t program = pwtest::findGenericEffectProgram();
        for (int i = 0; i <= frames; ++i) {
            const double t = i / kFps;
            instance.setBeat(120.0f, static_cast<float>(std::fmod(t * 2.0 / 4.0, 1.0)));
            render(instance, picture, t);
            if (i == 0 && first != nullptr) *first = read(program, uniform);
        }
        return read(program, uniform);
    }
    static float read(uint32_t program, const char* uniform) {
        return std::string(uniform) == "uHueM" ? pwtest::uniformHueAngle(program)
                                               : pwtest::uniformFloat(program, uniform);
    }
};

TEST_F(EffectClocks, MapPhaseFollowsTheBeatWhenSynced) {
    struct Case {
        const char* what;
        pwtest::Settings settings;
        double perSecond;
    };
    const Case cases[] = {
        {"free at the middle speed", {{"Map Mode", "7 Color Run"}}, 2.0},
        {"1 Beat at 120 BPM, whatever the speed",
         {{"Map Mode", "7 Color Run"}, {"Map BPM Sync", "1 Beat"}, {"Map Speed", 0.9f}},
         2.0},
        {"1 Bar at 120 BPM", {{"Map Mode", "7 Color Run"}, {"Map BPM Sync", "1 Bar"}}, 0.5},
        {"1 Beat, reversed", {{"Map Mode", "7 Color Run"}, {"Map BPM Sync", "1 Beat"}, {"Map Reverse", 1.0f}}, -2.0},
    };
    for (const Case& c : cases) {
        auto instance = effect(c.settings, kW, kH);
        float start = 0.0f;
        const float end = runSeconds(*instance, 60, "uMapPhase", &start);
        EXPECT_NEAR(end - start, c.perSecond, 0.05) << c.what;
    }
}

TEST_F(EffectClocks, HueRunTurnsAQuarterPerSecondAtTheMiddle) {
    auto instance = effect({{"Hue Run", 0.5f}}, kW, kH);
    float start = 0.0f;
    const float end = runSeconds(*instance, 60, "uHueM", &start);
    EXPECT_NEAR(start, 0.0f, 1e-5f);
    EXPECT_NEAR(end, 0.25f * 6.2831853f, 0.02f);
}

TEST_F(EffectClocks, FramesWithoutAnInputFailAndHoldTheClocks) {
    auto instance = effect({{"Map Mode", "Palette Run"}, {"Hue Run", 0.5f}}, kW, kH);
    runSeconds(*instance, 10, "uMapPhase", nullptr);
    const uint32_t program = pwtest::findGenericEffectProgram();
    const float phase = pwtest::uniformFloat(program, "uMapPhase");
    const float hue = pwtest::uniformHueAngle(program);

    auto target = pw::host::RenderTarget::create(kW, kH);
    ASSERT_TRUE(target) << target.error();
    for (int i = 0; i < 5; ++i) {
        instance->setTime(1.0 + i / kFps);
        EXPECT_EQ(instance->processFrame(*target), ffgl::kFailure) << "no input texture";
    }
    EXPECT_TRUE(instance->glStateViolations().empty());
    // The next good frame moves on from where the clocks stood, by one frame.
    const pwtest::Picture picture = pwtest::uniformPicture(kW, kH, {128, 128, 128, 255});
    render(*instance, picture, 1.0 + 5 / kFps);
    EXPECT_NEAR(pwtest::uniformFloat(program, "uMapPhase") - phase, 2.0 / kFps, 0.01);
    EXPECT_NEAR(pwtest::uniformHueAngle(program) - hue, 0.25 * 6.2831853 / kFps, 0.005);
}

}  // namespace
