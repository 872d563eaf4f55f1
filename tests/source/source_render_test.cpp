// The source as a host runs it: pixels read back from its frames, and what it
// publishes on its link.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/link_table.h"
#include "styles/style_uniforms.h"
#include "tests/support/gl_test.h"

namespace {

using pw::host::Instance;

// At 64 by 36 a frame reads back as 64 * 36 * 4 = 9216 bytes. The motion blur cases name distances
// in pixels of this width, so another size can change which of them blur.
constexpr uint32_t kW = 64, kH = 36;

struct Rgb8 {
    int r, g, b;
};

// Loads the plugin module for each test, gives it one small render target and finds the link table
// inside the same loaded library. Tests can then compare what an instance drew with what it
// published.
class SourceRenderTest : public pwtest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        module = load(pwtest::sourceModulePath());
        ASSERT_TRUE(module);
        auto t = pw::host::RenderTarget::create(kW, kH);
        ASSERT_TRUE(t) << t.error();
        target = std::move(*t);
        // RTLD_NOLOAD yields a handle only when the library is already in memory, so this must
        // follow load(). It reaches the very copy the instances run in, and so the table they
        // write to.
        void* handle = dlopen(pwtest::sourceModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        auto get = reinterpret_cast<pw::LinkTable* (*)()>(dlsym(handle, "PW_GetLinkTable"));
        ASSERT_NE(get, nullptr);
        table = get();
        // Drops only the reference taken by the dlopen above. The table pointer leads into the
        // library and is good only while that stays loaded.
        dlclose(handle);
    }

    // Checks with EXPECT rather than ASSERT because a fatal gtest assertion needs a function that
    // returns void. The palette is chosen by its label, which must match the option text.
    std::unique_ptr<Instance> solid(const char* palette = "Combo Royal x Peach") {
        auto instance = instantiate(module, kW, kH);
        EXPECT_EQ(instance->setOptionNamed("Style", "Solid"), ffgl::kSuccess);
        EXPECT_EQ(instance->setOptionNamed("Palette", palette), ffgl::kSuccess);
        return instance;
    }

    // Renders one frame and checks every pixel is the same opaque colour, give
    // or take the static dither (less than half a step, so at most one step
    // where a colour lies close to the middle of two).
    Rgb8 renderUniform(Instance& instance) {
        // Pixel 0 is the reference for the whole frame. With 84 there, 83 and 85 both pass
        // elsewhere, although those two differ by 2 from each other.
        EXPECT_EQ(instance.processFrame(target), ffgl::kSuccess);
        EXPECT_TRUE(instance.glStateViolations().empty());
        const std::vector<uint8_t> px = target.readRgba8();
        for (size_t i = 0; i < px.size(); i += 4) {
            EXPECT_EQ(px[i + 3], 255) << "alpha at pixel " << i / 4;
            if (std::abs(px[i] - px[0]) > 1 || std::abs(px[i + 1] - px[1]) > 1 || std::abs(px[i + 2] - px[2]) > 1) {
                ADD_FAILURE() << "pixel " << i / 4 << " differs";
                // One colour mismatch ends the scan, so a wrong frame does not report up to 2304
                // failures.
                break;
            }
        }
        return {px[0], px[1], px[2]};
    }

    // One frame at host time `seconds`, read back.
    std::vector<uint8_t> frameAt(Instance& instance, double seconds) {
        // The time has to be set before the frame that uses it. Calling this twice with the same
        // seconds draws a frame in which no time has passed, which the motion blur test relies on.
        EXPECT_EQ(instance.setTime(seconds), ffgl::kSuccess);
        EXPECT_EQ(instance.processFrame(target), ffgl::kSuccess);
        EXPECT_TRUE(instance.glStateViolations().empty());
        return target.readRgba8();
    }

    // Compares the colour bytes exactly and leaves alpha out. The scan stops at the shorter
    // buffer, so an empty one gives 0 differences, which a caller could mistake for equal
    // pictures.
    static int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the target goes before the module. The instances
    // are locals of the test bodies and go before both.
    std::shared_ptr<pw::host::Module> module;
    pw::host::RenderTarget target;
    // Not owned. Slot 0 is link A, which a new instance uses, and slots 1, 2 and 3 are B, C and D.
    pw::LinkTable* table = nullptr;
};

TEST_F(SourceRenderTest, SolidShowsTheFirstPaletteColourOpaque) {
    auto instance = solid();
    const Rgb8 c = renderUniform(*instance);
    EXPECT_EQ(c.r, 84);
    EXPECT_EQ(c.g, 42);
    EXPECT_EQ(c.b, 82);
}

TEST_F(SourceRenderTest, ColorOutControls) {
    struct Case {
        const char* what;
        // Host values from 0 to 1. For brightness and saturation 0.5 is neutral: brightness 1.0
        // doubles 84 to 168, while saturation 0 leaves only grey.
        float brightness, saturation, hueShift;
        Rgb8 expected;
        int tolerance;
    };
    // Royal (84, 42, 82): its luma grey, doubled and clamped, a full hue turn.
    const float luma = 0.2126f * 84 + 0.7152f * 42 + 0.0722f * 82;
    // 17.86 + 30.04 + 5.92 = 53.82, which rounds to 54.
    const int grey = static_cast<int>(std::lround(luma));
    const Case cases[] = {
        {"defaults leave the colour", 0.5f, 0.5f, 0.0f, {84, 42, 82}, 0},
        {"brightness 0 is exact black", 0.0f, 0.5f, 0.0f, {0, 0, 0}, 0},
        {"brightness doubled", 1.0f, 0.5f, 0.0f, {168, 84, 164}, 1},
        {"saturation 0 is the luma grey", 0.5f, 0.0f, 0.0f, {grey, grey, grey}, 1},
        {"a full hue turn changes nothing", 0.5f, 0.5f, 1.0f, {84, 42, 82}, 1},
    };
    for (const Case& c : cases) {
        auto instance = solid();
        instance->setFloatNamed("Brightness", c.brightness);
        instance->setFloatNamed("Saturation", c.saturation);
        instance->setFloatNamed("Hue Shift", c.hueShift);
        const Rgb8 got = renderUniform(*instance);
        EXPECT_NEAR(got.r, c.expected.r, c.tolerance) << c.what;
        EXPECT_NEAR(got.g, c.expected.g, c.tolerance) << c.what;
        EXPECT_NEAR(got.b, c.expected.b, c.tolerance) << c.what;
        // The tolerance of 1 would let 53, 54, 55 through as grey, so the channels are also
        // compared with each other exactly.
        if (c.saturation == 0.0f) {
            EXPECT_EQ(got.r, got.g) << "the dither is the same in every channel";
            EXPECT_EQ(got.g, got.b);
        }
    }
}

TEST_F(SourceRenderTest, EveryStyleIsOpaque) {
    const char* styles[] = {"Solid", "Combo Split", "Gradient", "Radial", "Angular", "60-30-10", "7 Color"};
    for (const char* style : styles) {
        auto instance = instantiate(module, kW, kH);
        instance->setOptionNamed("Style", style);
        // Full brightness doubles the colours, so this also shows that alpha is not scaled along
        // with them.
        instance->setFloatNamed("Brightness", 1.0f);
        // Only the frame at 0.5 s is read back. The two before it let the clock run, so the
        // picture checked is one in motion.
        for (double t : {0.0, 0.25, 0.5}) {
            instance->setTime(t);
            ASSERT_EQ(instance->processFrame(target), ffgl::kSuccess) << style;
        }
        const std::vector<uint8_t> px = target.readRgba8();
        for (size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 255) << style;
        EXPECT_TRUE(instance->glStateViolations().empty()) << style;
    }
}

// The beat-locked clock moves the phase by the beat alone, whatever the mode,
// so it measures each 7 Color mode's pace: at Speed x1 a mode running f colour
// steps a second draws, frame for frame, what it draws locked to 2 / f beats
// (120 BPM without beat information).
TEST_F(SourceRenderTest, SevenColorModesKeepTheirPaceAgainstTheBeat) {
    struct Case {
        const char* mode;
        const char* sync;  // 1/2 Bar: 1 step a second, 1 Beat: 2, 1/2 Beat: 4
    };
    const Case cases[] = {
        {"Run", "1 Beat"},      {"Wave", "1 Beat"},     {"Jump", "1 Beat"},    {"Fade", "1/2 Bar"},
        {"Strobe", "1/2 Beat"}, {"Chase", "1/2 Beat"},  {"Rings", "1 Beat"},   {"Spin", "1/2 Bar"},
        {"Breath", "1/2 Bar"},  {"Segments", "1 Beat"}, {"Twinkle", "1 Beat"}, {"Fill", "1 Beat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both instances stay on the default link, so they compete for one slot. That does not
        // disturb the pictures, because a source whose publish is refused still draws.
        std::unique_ptr<Instance> free = instantiate(module, kW, kH), synced = instantiate(module, kW, kH);
        for (Instance* instance : {free.get(), synced.get()}) {
            EXPECT_EQ(instance->setOptionNamed("Style", "7 Color"), ffgl::kSuccess);
            EXPECT_EQ(instance->setOptionNamed("Mode", c.mode), ffgl::kSuccess);
        }
        EXPECT_EQ(synced->setOptionNamed("BPM Sync", c.sync), ffgl::kSuccess);
        std::vector<uint8_t> start, freePx, syncedPx;
        // Multiples of 0.125 are exact in binary, so the free and the locked phase can agree to
        // the last bit. At most 3 steps pass, short of a full round of seven colours.
        for (int i = 0; i <= 6; ++i) {  // 0.75 s: 0.75, 1.5 or 3 steps
            freePx = frameAt(*free, i * 0.125);
            syncedPx = frameAt(*synced, i * 0.125);
            // Keeps the first picture. Without the check against it below, two clocks that both
            // stood still would pass as equal.
            if (i == 0) start = freePx;
        }
        EXPECT_GT(differingPixels(start, freePx), 0) << "the picture moved";
        EXPECT_EQ(differingPixels(freePx, syncedPx), 0);
    }
}

// A frame that moved the phase blurs wherever the sample count asks for more
// than one sample; the same phase drawn again with no time passed is sharp.
// At Speed x4.47 a 1/16 s frame moves 0.28 units (0.56 for 7 Color Run).
TEST_F(SourceRenderTest, MotionBlurDrawsWhereTheSampleCountAsksForIt) {
    struct Case {
        const char* what;
        const char* style;
        const char* mode;
        // Count 0.0 gives a single band for the styles that use it. For Combo Split 0.6 gives 1 +
        // 0.2 * 15 = 4 bands, since the count climbs from 1 at 0.5 to 16 at 1.0.
        float count, softness;
        int32_t colours;  // of the style's default palette
        bool blurs;
    };
    const Case cases[] = {
        {"Solid never blurs", "Solid", "Run", 0.0f, 0.0f, 2, false},
        {"Combo Split, one turning line", "Combo Split", "Run", 0.0f, 0.0f, 2, false},
        {"Combo Split, 4 hard bands", "Combo Split", "Run", 0.6f, 0.0f, 2, true},
        {"Gradient of two colours, hard", "Gradient", "Run", 0.0f, 0.0f, 2, true},
        {"Gradient, 4.5 px within a 64 px ramp", "Gradient", "Run", 0.0f, 0.5f, 2, false},
        {"Radial, hard", "Radial", "Run", 0.0f, 0.0f, 2, true},
        {"Angular, hard", "Angular", "Run", 0.0f, 0.0f, 2, true},
        {"60-30-10, hard", "60-30-10", "Run", 0.0f, 0.0f, 2, true},
        {"7 Color Run", "7 Color", "Run", 0.0f, 0.0f, 7, true},
        {"7 Color Fade never blurs", "7 Color", "Fade", 0.0f, 0.0f, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto instance = instantiate(module, kW, kH);
        EXPECT_EQ(instance->setOptionNamed("Style", c.style), ffgl::kSuccess);
        EXPECT_EQ(instance->setOptionNamed("Mode", c.mode), ffgl::kSuccess);
        EXPECT_EQ(instance->setFloatNamed("Count", c.count), ffgl::kSuccess);
        EXPECT_EQ(instance->setFloatNamed("Softness", c.softness), ffgl::kSuccess);
        // 0.75 lies halfway between x1 and x20 on a geometric curve, hence sqrt(20) = 4.47. The
        // steps stay below one unit, as larger ones count as jumps and publish a step of 0.
        EXPECT_EQ(instance->setFloatNamed("Speed", 0.75f), ffgl::kSuccess);
        // The first frame has no interval before it, so it only starts the clock and its pixels
        // are dropped.
        frameAt(*instance, 0.0);
        const std::vector<uint8_t> moved = frameAt(*instance, 0.0625);
        // A copy, not a reference, because the next frame writes the same slot again.
        const pw::StyleSnapshot published = table->slots[0].snapshot;
        ASSERT_EQ(table->slots[0].owner, reinterpret_cast<uint64_t>(instance->id()));
        ASSERT_GT(published.phaseStep, 0.0f);
        EXPECT_EQ(published.colourCount, c.colours);
        // Asks the function that turns a snapshot into uniforms for its sample count, so a failure
        // here separates a wrong count from wrong drawing.
        EXPECT_EQ(pw::styleUniformValues(published).blurN > 1, c.blurs) << "sample count";

        // The same host time again gives a step of 0 at an unchanged phase. Blur is then the one
        // thing that can set this picture apart from the one before.
        const std::vector<uint8_t> still = frameAt(*instance, 0.0625);
        ASSERT_EQ(table->slots[0].snapshot.phaseStep, 0.0f);
        ASSERT_EQ(table->slots[0].snapshot.phase, published.phase);
        if (c.blurs) {
            EXPECT_GT(differingPixels(moved, still), 0) << "the moving frame is blurred";
        } else {
            EXPECT_EQ(differingPixels(moved, still), 0) << "one sample draws the phase itself";
        }
    }
}

TEST_F(SourceRenderTest, PublishesOnItsLinkAndFreesTheOldOne) {
    auto instance = solid();
    ASSERT_EQ(instance->processFrame(target), ffgl::kSuccess);
    // References into the live table, so each later check sees what the latest frame wrote. The
    // sequence is copied below so that it can be compared afterwards.
    pw::LinkSlot& a = table->slots[0];
    pw::LinkSlot& b = table->slots[1];
    EXPECT_EQ(a.owner, reinterpret_cast<uint64_t>(instance->id()));
    const uint32_t sequence = a.sequence;
    EXPECT_GE(sequence, 1u);
    EXPECT_EQ(a.snapshot.style, 0);
    EXPECT_EQ(a.snapshot.width, static_cast<float>(kW));
    // The snapshot carries the brightness factor and not the host value: the untouched 0.5 arrives
    // as 1.0.
    EXPECT_EQ(a.snapshot.brightness, 1.0f);

    instance->setOptionNamed("Link", "B");
    ASSERT_EQ(instance->processFrame(target), ffgl::kSuccess);
    EXPECT_EQ(a.owner, 0u) << "the old link is freed in the same frame";
    EXPECT_EQ(a.sequence, sequence) << "freeing keeps the sequence";
    EXPECT_EQ(b.owner, reinterpret_cast<uint64_t>(instance->id()));

    ASSERT_EQ(instance->deinstantiate(), ffgl::kSuccess);
    EXPECT_EQ(b.owner, 0u) << "tear-down frees every slot";
}

TEST_F(SourceRenderTest, TheFirstSourceOnALinkKeepsIt) {
    auto first = solid();
    auto second = solid("Mono White");
    first->setOptionNamed("Link", "C");
    second->setOptionNamed("Link", "C");
    pw::LinkSlot& c = table->slots[2];
    // The first source draws first in each round, so it holds the slot when the second tries to
    // publish. Three rounds show that the second is refused again each time and does not take over
    // later.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(first->processFrame(target), ffgl::kSuccess);
        ASSERT_EQ(second->processFrame(target), ffgl::kSuccess) << "a refused publish still draws";
        EXPECT_EQ(c.owner, reinterpret_cast<uint64_t>(first->id()));
        // The red of Royal is 84 / 255 = 0.329. Mono White begins with black, so a snapshot from
        // the second source would show 0 here.
        EXPECT_NEAR(c.snapshot.palette[0][0], 84.0f / 255.0f, 1e-5f) << "the first source's palette";
    }
}

TEST_F(SourceRenderTest, ZeroSizedViewportCountsAsOnePixel) {
    // Created directly to pass an empty viewport. The render target keeps its 64 by 36 pixels, so
    // the size in the snapshot can be seen to come from the viewport.
    auto created = Instance::create(module, FFGLViewportStruct{0, 0, 0, 0});
    ASSERT_TRUE(created) << created.error();
    auto& instance = *created;
    instance->setOptionNamed("Link", "D");
    ASSERT_EQ(instance->processFrame(target), ffgl::kSuccess);
    EXPECT_EQ(table->slots[3].snapshot.width, 1.0f);
    EXPECT_EQ(table->slots[3].snapshot.height, 1.0f);
    // A later resize must replace the substituted 1 by 1 size, and the next frame must publish it.
    ASSERT_EQ(instance->resize(FFGLViewportStruct{0, 0, 320, 180}), ffgl::kSuccess);
    ASSERT_EQ(instance->processFrame(target), ffgl::kSuccess);
    EXPECT_EQ(table->slots[3].snapshot.width, 320.0f);
}

}  // namespace
