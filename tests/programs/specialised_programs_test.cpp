// Every frame a module draws with a program specialised for what it shows
// must look as the generic program draws the same frame. Each case runs two
// instances with the same settings and host times side by side, one of them
// restricted to the generic programs, and compares their last frames; then
// the cache that keeps the specialised programs: shared, bounded, emptied.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/link_table.h"
#include "core/program_cache.h"
#include "styles/style_uniforms.h"
#include "tests/effect/effect_fixture.h"
#include "tests/hardening/gl_objects.h"

namespace {

using pw::host::Instance;
using pwtest::Setting;
using pwtest::Settings;

constexpr uint32_t kW = 96, kH = 54;
constexpr double kFrame = 1.0 / 60.0;
// Where the two programs' arithmetic is folded differently by the compiler.
constexpr int kTolerance = 1;

const char* const kStyles[] = {"Solid", "Combo Split", "Gradient", "Radial", "Angular", "60-30-10", "7 Color"};
const char* const kModes[] = {"Run",   "Wave", "Jump",   "Fade",     "Strobe",  "Chase",
                              "Rings", "Spin", "Breath", "Segments", "Twinkle", "Fill"};
const char* const kLayouts[] = {"Full", "Strip H", "Strip V", "Border", "Circle"};

Settings with(Settings base, const Settings& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// A picture with detail in every channel and some transparency.
std::vector<uint8_t> cardPixels() {
    std::vector<uint8_t> px(size_t{kW} * kH * 4);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            uint8_t* p = &px[(size_t{y} * kW + x) * 4];
            const uint8_t a = x % 16 == 0 ? 128 : 255;
            p[0] = static_cast<uint8_t>(x * 255 / (kW - 1) * a / 255);
            p[1] = static_cast<uint8_t>(y * 255 / (kH - 1) * a / 255);
            p[2] = static_cast<uint8_t>((((x * 7) ^ (y * 13)) & 0xFF) * a / 255);
            p[3] = a;
        }
    return px;
}

class SpecialisedPrograms : public pwtest::EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        source = load(pwtest::sourceModulePath());
        ASSERT_TRUE(source);
        for (auto* t : {&specialisedOut, &genericOut, &sourceOut}) {
            auto created = pw::host::RenderTarget::create(kW, kH);
            ASSERT_TRUE(created) << created.error();
            *t = std::move(*created);
        }
        const std::vector<uint8_t> px = cardPixels();
        auto input = pw::host::InputTexture::create(kW, kH, px.data());
        ASSERT_TRUE(input) << input.error();
        card = std::move(*input);
        void* handle = dlopen(pwtest::sourceModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        links = reinterpret_cast<pw::LinkTable* (*)()>(dlsym(handle, "PW_GetLinkTable"))();
        dlclose(handle);
    }

    std::unique_ptr<Instance> make(const std::shared_ptr<pw::host::Module>& module, const Settings& settings,
                                   bool genericOnly) {
        // Timed by the host's time: a follower's phase never depends on scheduling.
        const pwtest::HostClock hostClock;
        std::unique_ptr<Instance> instance;
        if (genericOnly) {
            const pwtest::GenericProgramsOnly generic;
            instance = instantiate(module, kW, kH);
        } else {
            instance = instantiate(module, kW, kH);
        }
        if (instance) apply(*instance, settings);
        return instance;
    }

    // Runs `frames` frames of a specialised and a generic instance in step
    // (with a followed source first when `follow`, on Link B) and returns the
    // largest channel difference of the last frame. The source cases publish
    // on Link A, whose snapshot tells the blur sample count of the last frame.
    int compare(const std::shared_ptr<pw::host::Module>& module, const Settings& settings, int frames = 3,
                const Settings& followed = {}) {
        const bool isEffect = module == effectModule;
        const bool follow = isEffect && !followed.empty();
        std::unique_ptr<Instance> leader;
        if (follow) {
            leader = make(source, with(followed, {{"Link", "B"}}), false);
            if (!leader) return 256;
        }
        auto specialised = make(module, settings, false);
        auto generic = make(module, isEffect ? settings : with(settings, {{"Link", "C"}}), true);
        if (!specialised || !generic) return 256;
        const std::vector<const FFGLTextureStruct*> inputs = {&card.desc()};
        const std::vector<const FFGLTextureStruct*> none;
        for (int i = 0; i < frames; ++i) {
            const double t = 1.0 + i * kFrame;
            if (leader) {
                leader->setTime(t);
                EXPECT_EQ(leader->processFrame(sourceOut), ffgl::kSuccess);
            }
            for (auto [instance, target] :
                 {std::pair{specialised.get(), &specialisedOut}, {generic.get(), &genericOut}}) {
                instance->setTime(t);
                EXPECT_EQ(instance->processFrame(*target, isEffect ? inputs : none), ffgl::kSuccess);
                EXPECT_TRUE(instance->glStateViolations().empty());
            }
        }
        if (!isEffect) lastBlurSamples = pw::styleUniformValues(links->slots[0].snapshot).blurN;
        const std::vector<uint8_t> a = specialisedOut.readRgba8(), b = genericOut.readRgba8();
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        return worst;
    }

    std::shared_ptr<pw::host::Module> source;
    pw::host::RenderTarget specialisedOut, genericOut, sourceOut;
    pw::host::InputTexture card;
    pw::LinkTable* links = nullptr;
    int32_t lastBlurSamples = 0;
};

std::string describe(const Settings& settings) {
    std::string out;
    for (const Setting& s : settings) {
        out += s.name + "=";
        out += std::holds_alternative<float>(s.value) ? std::to_string(std::get<float>(s.value))
                                                      : std::string(std::get<const char*>(s.value));
        out += "; ";
    }
    return out;
}

TEST_F(SpecialisedPrograms, SourceStylesAndColourControls) {
    std::vector<Settings> cases;
    for (const char* style : kStyles) {
        cases.push_back({{"Style", style}});
        cases.push_back({{"Style", style}, {"Brightness", 0.7f}, {"Saturation", 0.3f}, {"Hue Shift", 0.2f}});
        cases.push_back({{"Style", style}, {"Softness", 0.9f}, {"Count", 0.8f}, {"Palette", "Rainbow 7"}});
    }
    cases.push_back({{"Style", "Solid"}, {"Softness", 0.2f}, {"Speed", 0.8f}});
    for (const Settings& c : cases) EXPECT_LE(compare(source, c), kTolerance) << describe(c);
}

TEST_F(SpecialisedPrograms, SevenColorEveryModeOnEveryLayoutWithAndWithoutLedPixels) {
    for (const char* mode : kModes)
        for (const char* layout : kLayouts)
            for (float led : {0.0f, 0.4f}) {
                const Settings c = {{"Style", "7 Color"}, {"Mode", mode},  {"Layout", layout}, {"LED Pixels", led},
                                    {"Gap", 0.3f},        {"Blend", 0.4f}, {"Speed", 0.62f},   {"Brightness", 0.8f}};
                EXPECT_LE(compare(source, c), kTolerance) << describe(c);
            }
}

TEST_F(SpecialisedPrograms, MotionBlurFromOneToSixSamples) {
    std::set<int32_t> seen;
    for (const char* style : {"Combo Split", "Gradient", "Radial", "Angular", "60-30-10", "7 Color"})
        for (float speed : {0.5f, 0.66f, 0.72f, 0.78f, 0.84f, 0.87f, 0.9f, 0.95f, 1.0f}) {
            // Combo Split moves no edge across the frame at Count 1.
            const float count = std::string(style) == "Combo Split" ? 0.5f : 0.0f;
            const Settings c = {{"Style", style}, {"Speed", speed}, {"Count", count}, {"Softness", 0.0f}};
            EXPECT_LE(compare(source, c), kTolerance) << describe(c);
            seen.insert(lastBlurSamples);
        }
    for (int32_t n = 1; n <= pw::kMaxBlurSamples; ++n) EXPECT_EQ(seen.count(n), 1u) << n << " samples never drawn";
}

TEST_F(SpecialisedPrograms, EffectStagesAloneAndTogetherWithEveryMapMode) {
    const Settings stages = {{"Invert RGB", 1.0f},   {"Exposure", 0.6f},  {"Contrast", 0.7f},   {"Darken", 0.2f},
                             {"Gamma", 0.4f},        {"R", 0.6f},         {"G", 0.45f},         {"B", 0.3f},
                             {"Temperature", 0.7f},  {"Tint", 0.35f},     {"Saturation", 0.8f}, {"Hue Rotate", 0.2f},
                             {"Mix Colorize", 0.5f}, {"Color Mix", 0.5f}, {"Blackout", 0.25f}};
    std::vector<Settings> cases = {{}, stages};
    for (const Setting& s : stages) cases.push_back({s});
    cases.push_back({{"Hue Run", 0.8f}});
    for (const char* map : {"Duotone", "Gradient Map", "Posterize", "7 Color Run", "Palette Run"}) {
        cases.push_back({{"Map Mode", map}, {"Map Speed", 0.7f}, {"Map Angle", 0.3f}});
        cases.push_back(with(stages, {{"Map Mode", map}, {"Map Mix", 0.6f}}));
        cases.push_back({{"Map Mode", map}, {"Map Mix", 0.0f}});
    }
    for (const Settings& c : cases) EXPECT_LE(compare(effectModule, c), kTolerance) << describe(c);
}

TEST_F(SpecialisedPrograms, EffectSourceColorOwnStyleAndFollowing) {
    for (const char* style : kStyles)
        for (const char* apply : {"Colorize", "Multiply", "Hue", "Fill"}) {
            const Settings c = {{"Source Color", "Own Style"}, {"Style", style}, {"Apply", apply},
                                {"Source Mix", 0.7f},          {"Speed", 0.9f},  {"Exposure", 0.6f}};
            EXPECT_LE(compare(effectModule, c), kTolerance) << describe(c);
        }
    EXPECT_LE(compare(effectModule, {{"Source Color", "Own Style"}, {"Source Mix", 0.0f}}), kTolerance);
    EXPECT_LE(compare(effectModule, {{"Source Color", "Own Style"}, {"Style", "7 Color"}, {"Mode", "Strobe"}}),
              kTolerance);
    for (const char* style : {"Solid", "Combo Split", "7 Color"}) {
        const Settings followed = {{"Style", style}, {"Brightness", 0.8f}, {"Hue Shift", 0.1f}};
        const Settings c = {{"Source Color", "Follow B"}, {"Apply", "Fill"}, {"Map Mode", "Duotone"}};
        EXPECT_LE(compare(effectModule, c, 3, followed), kTolerance) << style;
    }
}

// The cache, seen from the host: the GL programs on the context.
class ProgramCacheOnAContext : public SpecialisedPrograms {
protected:
    int programs() const { return pwtest::countGlObjects().programs; }

    void frame(Instance& instance, double t) {
        instance.setTime(t);
        EXPECT_EQ(instance.processFrame(specialisedOut), ffgl::kSuccess);
    }
};

TEST_F(ProgramCacheOnAContext, InstancesShareWhatTheyDrawAndTheLastTearDownEmptiesIt) {
    ASSERT_EQ(programs(), 0);
    const Settings radial = {{"Style", "Radial"}, {"Speed", 0.0f}};
    auto first = make(source, radial, false);
    frame(*first, 1.0);
    EXPECT_EQ(programs(), 2) << "the generic program and the one for Radial";
    auto second = make(source, radial, false);
    frame(*second, 1.0);
    EXPECT_EQ(programs(), 2) << "a second instance builds nothing";
    first.reset();
    frame(*second, 1.1);
    EXPECT_EQ(programs(), 2);
    second.reset();
    EXPECT_EQ(programs(), 0);
}

TEST_F(ProgramCacheOnAContext, AChangeBuildsOneProgramAndTheCacheStaysBounded) {
    auto instance = make(source, {{"Speed", 0.0f}}, false);
    auto other = make(source, {{"Style", "Angular"}, {"Speed", 0.0f}}, false);
    frame(*other, 1.0);
    frame(*instance, 1.0);
    const int start = programs();
    EXPECT_EQ(start, 3);
    // One frame after several changes at once builds one program.
    apply(*instance, {{"Style", "7 Color"}, {"Mode", "Chase"}, {"Layout", "Border"}});
    frame(*instance, 1.1);
    EXPECT_EQ(programs(), start + 1);

    // A session of changes through more programs than the cache keeps.
    int peak = 0;
    double t = 1.2;
    for (const char* mode : kModes)
        for (const char* layout : {"Strip H", "Circle"}) {
            apply(*instance, {{"Mode", mode}, {"Layout", layout}});
            frame(*instance, t += kFrame);
            frame(*other, t);
            peak = std::max(peak, programs());
        }
    EXPECT_LE(peak, 1 + pw::kSpecialisedPrograms) << "the generic program and a full cache";
    const int before = programs();
    frame(*other, t += kFrame);
    frame(*instance, t);
    EXPECT_EQ(programs(), before) << "steady frames build nothing";
}

TEST_F(ProgramCacheOnAContext, AFullCacheMakesRoomByTheProgramLeastRecentlyDrawn) {
    // Radial is built first and drawn steadily for a frame after the first
    // 7 Color program, so the first 7 Color program is the older of the two
    // once both are left: the first to go when the cache is full.
    auto steady = make(source, {{"Style", "Radial"}, {"Speed", 0.0f}}, false);
    auto roving = make(source, {{"Style", "7 Color"}, {"Mode", "Run"}, {"Layout", "Strip H"}}, false);
    double t = 1.0;
    frame(*steady, t);
    frame(*roving, t);
    frame(*steady, t += kFrame);
    apply(*steady, {{"Style", "Angular"}});
    frame(*steady, t += kFrame);

    // The roving instance moves through new programs until one has had to go.
    std::vector<Settings> looks;
    for (const char* layout : {"Strip V", "Border", "Circle"})
        for (const char* mode : {"Run", "Wave", "Chase", "Rings", "Spin", "Segments", "Twinkle", "Fill"})
            looks.push_back({{"Mode", mode}, {"Layout", layout}});
    const int full = 1 + pw::kSpecialisedPrograms;
    size_t next = 0;
    while (programs() < full) {
        ASSERT_LT(next, looks.size());
        apply(*roving, looks[next++]);
        frame(*roving, t += kFrame);
    }
    apply(*roving, looks[next++]);
    frame(*roving, t += kFrame);
    ASSERT_EQ(programs(), full);

    // Both the previous look and Radial are still kept: going back builds nothing.
    const std::set<unsigned> kept = pwtest::programNames();
    apply(*roving, looks[next - 2]);
    frame(*roving, t += kFrame);
    apply(*steady, {{"Style", "Radial"}});
    frame(*steady, t += kFrame);
    EXPECT_EQ(pwtest::programNames(), kept);
}

TEST_F(ProgramCacheOnAContext, InstancesDrawingDifferentProgramsAtOnceAreNeverLeftWithTheGenericOne) {
    std::vector<std::unique_ptr<Instance>> instances;
    // The modes whose colours move along the strip: each mode and layout has a program of its own.
    for (const char* mode : {"Run", "Wave", "Chase", "Rings", "Spin", "Segments", "Twinkle", "Fill"})
        for (const char* layout : {"Strip H", "Border", "Circle"}) {
            instances.push_back(make(source, {{"Style", "7 Color"}, {"Mode", mode}, {"Layout", layout}}, false));
            frame(*instances.back(), 1.0);
        }
    const int all = 1 + static_cast<int>(instances.size());
    ASSERT_GT(all, 1 + pw::kSpecialisedPrograms);
    EXPECT_EQ(programs(), all) << "every instance keeps its own program";
    // Once one of them moves on, its old program makes room for the new one.
    apply(*instances.front(), {{"Layout", "Strip V"}});
    frame(*instances.front(), 1.1);
    EXPECT_EQ(programs(), all);
}

// What a context that took the address of one gone while instances lived
// shows a table: none of its programs. The table builds its generic program
// again and never hands out a specialised one it built before.
TEST_F(ProgramCacheOnAContext, ATableWhoseProgramsAreGoneBuildsAnewAndNeverHandsOutTheOldOnes) {
    const Settings radial = {{"Style", "Radial"}, {"Speed", 0.0f}};
    auto first = make(source, radial, false);
    frame(*first, 1.0);
    ASSERT_EQ(programs(), 2);
    for (GLuint name = 1; name < 512; ++name)
        if (glIsProgram(name) == GL_TRUE) glDeleteProgram(name);
    ASSERT_EQ(programs(), 0);

    auto second = make(source, radial, false);
    frame(*second, 1.0);
    frame(*first, 1.0);
    EXPECT_EQ(programs(), 2) << "the generic program and Radial's, built anew and shared";
    EXPECT_TRUE(first->glStateViolations().empty());
    EXPECT_LE(compare(source, radial), kTolerance);
    first.reset();
    second.reset();
    EXPECT_EQ(programs(), 0);
}

TEST_F(ProgramCacheOnAContext, ALongUnusedProgramIsBuiltAgainWhenAskedFor) {
    auto instance = make(source, {{"Style", "Gradient"}, {"Speed", 0.0f}}, false);
    frame(*instance, 1.0);
    double t = 1.0;
    for (const char* mode : kModes)
        for (const char* layout : {"Strip V", "Border"}) {
            apply(*instance, {{"Style", "7 Color"}, {"Mode", mode}, {"Layout", layout}});
            frame(*instance, t += kFrame);
        }
    apply(*instance, {{"Style", "Gradient"}});
    frame(*instance, t += kFrame);
    EXPECT_LE(programs(), 1 + pw::kSpecialisedPrograms);
    EXPECT_LE(compare(source, {{"Style", "Gradient"}}), kTolerance);
}

}  // namespace
