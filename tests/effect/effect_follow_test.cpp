// The effect following a source: both modules loaded into this process under
// their real file names, as a host loads them. The source module is loaded
// before any effect frame follows a link, so the first lookup finds it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/link_table.h"
#include "tests/effect/effect_fixture.h"

namespace {

using pw::host::Instance;
using pwtest::Colour;
using pwtest::Picture;

constexpr uint32_t kW = 64, kH = 36;
// The source adds a static dither of under half a step.
constexpr double kDitherTolerance = 1.0;

class EffectFollowTest : public pwtest::EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        sourceModule = load(pwtest::sourceModulePath());
        ASSERT_TRUE(sourceModule);
        void* handle = dlopen(pwtest::sourceModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        auto get = reinterpret_cast<pw::LinkTable* (*)()>(dlsym(handle, "PW_GetLinkTable"));
        ASSERT_NE(get, nullptr);
        table = get();
        dlclose(handle);
        auto t = pw::host::RenderTarget::create(kW, kH);
        ASSERT_TRUE(t) << t.error();
        sourceTarget = std::move(*t);
    }

    // A still Solid source on a link, with its Color Out controls.
    std::unique_ptr<Instance> source(const char* link, const char* palette, pwtest::Settings colorOut = {}) {
        auto instance = instantiate(sourceModule, kW, kH);
        colorOut.insert(colorOut.end(), {{"Style", "Solid"}, {"Speed", 0.0f}, {"Palette", palette}, {"Link", link}});
        apply(*instance, colorOut);
        return instance;
    }

    std::vector<uint8_t> show(Instance& instance, double time = -1.0) {
        if (time >= 0.0) {
            EXPECT_EQ(instance.setTime(time), ffgl::kSuccess);
        }
        EXPECT_EQ(instance.processFrame(sourceTarget), ffgl::kSuccess);
        return sourceTarget.readRgba8();
    }

    std::unique_ptr<Instance> follower(const char* follow) {
        return effect({{"Source Color", follow}, {"Apply", "Fill"}});
    }

    // Every output pixel within the tolerance of the same pixel of `shown`.
    static void expectShows(const std::vector<uint8_t>& out, const std::vector<uint8_t>& shown, double tolerance,
                            const char* what) {
        ASSERT_EQ(out.size(), shown.size());
        for (size_t i = 0; i < out.size(); ++i) {
            if (std::fabs(double(out[i]) - double(shown[i])) > tolerance) {
                ADD_FAILURE() << what << ": byte " << i << " is " << int(out[i]) << ", shown " << int(shown[i]);
                return;
            }
        }
    }

    std::shared_ptr<pw::host::Module> sourceModule;
    pw::LinkTable* table = nullptr;
    pw::host::RenderTarget sourceTarget;
    const Picture input = pwtest::uniformPicture(kW, kH, {90, 160, 40, 255});
};

TEST_F(EffectFollowTest, PaintsExactlyWhatTheSourceShowsAndAnEmptyLinkLooksAsOff) {
    auto src = source("A", "Combo Royal x Peach", {{"Brightness", 0.75f}, {"Saturation", 0.25f}, {"Hue Shift", 0.25f}});
    const auto shown = show(*src);
    auto fx = follower("Follow A");
    expectShows(render(*fx, input), shown, kDitherTolerance, "Follow A");

    // Nothing publishes on B: the stage is off at once, as with "Off".
    apply(*fx, {{"Source Color", "Follow B"}});
    expectPixels(
        render(*fx, input), input, [](const Colour& c, uint32_t, uint32_t) { return c; }, 0.0, "Follow B");
    // Back to A reads A's current snapshot.
    show(*src);
    apply(*fx, {{"Source Color", "Follow A"}});
    expectShows(render(*fx, input), shown, kDitherTolerance, "Follow A again");
}

TEST_F(EffectFollowTest, FollowsTheLinkTheSourceMovesTo) {
    auto src = source("A", "Combo Royal x Peach");
    const auto onA = show(*src);
    auto fxA = follower("Follow A");
    auto fxC = follower("Follow C");
    expectShows(render(*fxA, input), onA, kDitherTolerance, "A while the source is on A");
    expectPixels(
        render(*fxC, input), input, [](const Colour& c, uint32_t, uint32_t) { return c; }, 0.0,
        "C while the source is on A");

    apply(*src, {{"Link", "C"}, {"Palette", "Mono White"}});
    const auto onC = show(*src);
    expectShows(render(*fxC, input), onC, kDitherTolerance, "C after the move");
    expectShows(render(*fxA, input), onA, kDitherTolerance, "A keeps the last style it read");
}

TEST_F(EffectFollowTest, OwnStyleIgnoresTheColorOutOfASourceFollowedBefore) {
    auto src = source("D", "Combo Royal x Peach", {{"Brightness", 0.25f}, {"Saturation", 0.0f}, {"Hue Shift", 0.5f}});
    const auto shown = show(*src);
    auto fx = follower("Follow D");
    expectShows(render(*fx, input), shown, kDitherTolerance, "a dim grey followed");

    // Own Style: a Solid of pure green, drawn at brightness 1, saturation 1, no hue shift.
    apply(*fx, {{"Source Color", "Own Style"},
                {"Style", "Solid"},
                {"Color Count", "1"},
                {"Color A", 1.0f / 3.0f},
                {"Color A_Sat", 1.0f},
                {"Color A_Bri", 1.0f}});
    const Colour green = pwtest::hsv(1.0 / 3.0, 1.0, 1.0);
    expectPixels(
        render(*fx, input), input, [&](const Colour&, uint32_t, uint32_t) { return green; }, 1.0, "own style");
}

TEST_F(EffectFollowTest, ARemovedSourceLeavesItsLastStyleWhosePhaseStopsAfterSixFrames) {
    // A moving Solid: half a phase unit a second, 1/16 per 0.125 s frame, each
    // phase blending linearly (Softness 0.5) from one palette colour to the next.
    auto src = source("B", "Combo Royal x Peach");
    apply(*src, {{"Speed", 0.5f}});
    for (double t : {0.0, 0.125, 0.25}) show(*src, t);
    const pw::StyleSnapshot published = table->slots[1].snapshot;
    ASSERT_GT(published.phaseStep, 0.0f);

    auto fx = follower("Follow B");
    render(*fx, input);
    ASSERT_EQ(src->deinstantiate(), ffgl::kSuccess);

    // Long enough for more than six of the effect's frame intervals.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double phase = double(published.phase) + 6.0 * double(published.phaseStep);
    const int n = published.colourCount;
    const auto k = static_cast<int>(std::floor(phase));
    const Colour from{published.palette[k % n][0], published.palette[k % n][1], published.palette[k % n][2]};
    const Colour to{published.palette[(k + 1) % n][0], published.palette[(k + 1) % n][1],
                    published.palette[(k + 1) % n][2]};
    const Colour held = pwtest::mix(from, to, phase - k);
    for (int frame = 0; frame < 2; ++frame) {
        expectPixels(
            render(*fx, input), input, [&](const Colour&, uint32_t, uint32_t) { return held; }, 1.0,
            "held style, frame " + std::to_string(frame));
    }
}

TEST_F(EffectFollowTest, ANewLetterIsReadWhateverTheOldLettersSequence) {
    auto srcA = source("A", "Combo Royal x Peach");
    const auto onA = show(*srcA);
    auto srcB = source("B", "Mono White");
    const auto onB = show(*srcB);
    // Both slots at the same sequence: only forgetting the old letter's lets B be read.
    table->slots[1].sequence = table->slots[0].sequence;
    auto fx = follower("Follow A");
    expectShows(render(*fx, input), onA, kDitherTolerance, "Follow A");
    apply(*fx, {{"Source Color", "Follow B"}});
    expectShows(render(*fx, input), onB, kDitherTolerance, "Follow B");
}

// By the host's time, a follower sent the source's time shows the source's
// frame exactly; sent a later time, it carries the phase by the frame
// intervals since the publish, rounded: 0.6 of one is one step.
TEST_F(EffectFollowTest, ByTheHostClockThePhaseIsCarriedByRoundedFrameIntervals) {
    const pwtest::HostClock hostClock;
    // A fast Solid: a sixth of a phase unit a frame, blending palette colours linearly.
    auto src = source("B", "Combo Royal x Peach");
    apply(*src, {{"Speed", 1.0f}});
    auto fx = follower("Follow B");
    constexpr double kStep = 1.0 / 60.0;
    std::vector<uint8_t> shown;
    for (int frame = 0; frame < 4; ++frame) {
        shown = show(*src, frame * kStep);
        expectShows(render(*fx, input, frame * kStep), shown, kDitherTolerance,
                    ("same time, frame " + std::to_string(frame)).c_str());
    }
    show(*src, 4 * kStep);
    const pw::StyleSnapshot published = table->slots[1].snapshot;
    ASSERT_GT(published.phaseStep, 0.1f);
    const double phase = double(published.phase) + double(published.phaseStep);
    const int n = published.colourCount;
    const auto k = static_cast<int>(std::floor(phase));
    const Colour from{published.palette[k % n][0], published.palette[k % n][1], published.palette[k % n][2]};
    const Colour to{published.palette[(k + 1) % n][0], published.palette[(k + 1) % n][1],
                    published.palette[(k + 1) % n][2]};
    const Colour carried = pwtest::mix(from, to, phase - k);
    expectPixels(
        render(*fx, input, 4.6 * kStep), input, [&](const Colour&, uint32_t, uint32_t) { return carried; }, 1.0,
        "one step on");
}

}  // namespace
