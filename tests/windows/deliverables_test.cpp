// The two Windows deliverables as a host meets them: loaded by file name from
// one plug-in folder (the test program's), their information, parameters and
// entry points, and their first frames on a WGL context with the GL state left
// as found.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/gl_state.h"
#include "tests/support/gl_test.h"

namespace {

using pwtest::GlTest;

// One row of expected values per module. The looping tests load the module by file name and hold
// what it reports against the row, so a new module needs a row, not a new test.
struct DeliverableCase {
    const char* label;
    // A function rather than a string, so the path is worked out when a test calls it and not
    // while the static table is being built.
    std::string (*fileName)();
    const char* id;
    uint32_t type;
    uint32_t parameters;
    // Used as both the least and the greatest input count, and above zero it makes the first-frame
    // test attach a texture.
    uint32_t inputs;
    std::vector<const char*> exports;
};

// The parameter totals are exact, so adding or removing a parameter in either module means
// changing its row here.
const DeliverableCase kDeliverables[] = {
    {"source",
     pwtest::sourceModulePath,
     "PWLS",
     ffgl::kTypeSource,
     61,
     0,
     {"plugMain", "SetLogCallback", "PW_GetLinkTable"}},
    {"effect", pwtest::effectModulePath, "PWLX", ffgl::kTypeEffect, 126, 1, {"plugMain", "SetLogCallback"}},
};

// A null module stands for the running program. The text is cut at the last separator of either
// kind, so C:\pw\a.dll gives C:\pw; a path without one comes back whole. Callers compare the
// results as plain text, so case counts.
std::wstring folderOf(HMODULE module) {
    wchar_t path[MAX_PATH] = L"";
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L"\\/"));
}

// Returns null when no module of that name is loaded. The handle adds no reference, so the caller
// must keep the module loaded by other means while using it. Widening char by char holds for ASCII
// names.
HMODULE loadedModule(const std::string& fileName) {
    return GetModuleHandleW(std::wstring(fileName.begin(), fileName.end()).c_str());
}

class WindowsDeliverables : public GlTest {
protected:
    static constexpr uint32_t kW = 64, kH = 36;

    // One frame into a fresh target, cleared to transparent black first.
    static std::vector<uint8_t> render(pw::host::Instance& instance, const FFGLTextureStruct* input = nullptr) {
        auto target = pw::host::RenderTarget::create(kW, kH);
        EXPECT_TRUE(target) << target.error();
        // ASSERT macros need a function returning void, so this helper reports the failure and
        // returns an empty vector, which expectBytes then rejects by its size.
        if (!target) return {};
        // Clearing alpha to 0 lets a test tell pixels the plug-in never drew from opaque ones.
        target->clear(0.0f, 0.0f, 0.0f, 0.0f);
        pw::host::FrameRequest request;
        request.time = 0.0;
        // The request holds the caller's pointer, so the texture behind it must outlive this call.
        if (input != nullptr) request.inputs.push_back(input);
        EXPECT_TRUE(pw::host::runFrame(instance, *target, request).ok());
        // The streamed message is evaluated only when the check fails, so front() is not reached
        // on an empty list.
        EXPECT_TRUE(instance.glStateViolations().empty()) << instance.glStateViolations().front();
        return target->readRgba8();
    }

    // Every byte of `out` within `tolerance` of the same byte of `expected`.
    static void expectBytes(const std::vector<uint8_t>& out, const std::vector<uint8_t>& expected, int tolerance) {
        // Guards the indexing below; the assertion leaves this helper only, not the calling test.
        ASSERT_EQ(out.size(), expected.size());
        for (size_t i = 0; i < out.size(); ++i) {
            if (std::abs(int(out[i]) - int(expected[i])) > tolerance) {
                // Stops at the first mismatch, so a wholly wrong 64 by 36 frame gives one failure
                // instead of up to 9216.
                ADD_FAILURE() << "byte " << i << " is " << int(out[i]) << ", expected " << int(expected[i]);
                return;
            }
        }
    }
};

TEST_F(WindowsDeliverables, BothLoadByFileNameFromTheProgramsFolder) {
    // Both modules are held in locals until the test ends, because the lookups in the loop take no
    // reference of their own.
    auto source = load(pwtest::sourceModulePath());
    auto effect = load(pwtest::effectModulePath());
    ASSERT_TRUE(source && effect);
    for (const DeliverableCase& d : kDeliverables) {
        HMODULE module = loadedModule(d.fileName());
        ASSERT_NE(module, nullptr) << d.label;
        EXPECT_EQ(folderOf(module), folderOf(nullptr)) << d.label;
    }
}

TEST_F(WindowsDeliverables, InformationParametersAndEntryPoints) {
    for (const DeliverableCase& d : kDeliverables) {
        SCOPED_TRACE(d.label);
        auto module = load(d.fileName());
        ASSERT_TRUE(module);
        auto info = module->info();
        ASSERT_TRUE(info) << info.error();
        EXPECT_EQ(info->apiMajor, 2u);
        EXPECT_EQ(info->apiMinor, 1u);
        EXPECT_EQ(info->id, d.id);
        EXPECT_EQ(info->name, "Prismwell");
        EXPECT_EQ(info->type, d.type);
        auto extended = module->extendedInfo();
        ASSERT_TRUE(extended) << extended.error();
        EXPECT_EQ(extended->versionMajor, 1u);
        EXPECT_EQ(extended->versionMinor, 2u);
        EXPECT_EQ(module->parameterCount(), d.parameters);
        EXPECT_EQ(module->params().size(), d.parameters);
        // Equal minimum and maximum mean the module takes exactly that many inputs: none for the
        // source, one for the effect.
        EXPECT_EQ(module->capability(ffgl::kCapMinInputs), d.inputs);
        EXPECT_EQ(module->capability(ffgl::kCapMaxInputs), d.inputs);
        EXPECT_TRUE(module->hasLogCallbackExport());
        for (const char* name : d.exports) {
            // Exported names are matched exactly, case included, and the lookup relies on the
            // module loaded above still being held.
            EXPECT_NE(GetProcAddress(loadedModule(d.fileName()), name), nullptr) << name;
        }
    }
}

TEST_F(WindowsDeliverables, FirstFramesSucceedAndLeaveTheGlStateAsFound) {
    // Created once, outside the loop, and attached only for a row that declares inputs.
    auto input = pw::host::InputTexture::create(64, 36, nullptr, 0, 0, {40, 80, 120, 255});
    ASSERT_TRUE(input) << input.error();
    for (const DeliverableCase& d : kDeliverables) {
        SCOPED_TRACE(d.label);
        auto module = load(d.fileName());
        ASSERT_TRUE(module);
        auto instance = instantiate(module);
        ASSERT_TRUE(instance);
        auto target = pw::host::RenderTarget::create(64, 36);
        ASSERT_TRUE(target) << target.error();
        pw::host::FrameRequest request;
        request.time = 0.0;
        request.beat = pw::host::BeatInfo{};
        if (d.inputs > 0) request.inputs.push_back(&input->desc());
        const pw::host::FrameResult result = pw::host::runFrame(*instance, *target, request);
        EXPECT_EQ(result.processCode, ffgl::kSuccess);
        EXPECT_TRUE(result.ok());
        EXPECT_TRUE(instance->glStateViolations().empty()) << instance->glStateViolations().front();
        EXPECT_EQ(pw::host::drainGlErrors(), "");
    }
}

TEST_F(WindowsDeliverables, SourceFillsItsFirstFrameWithOpaqueColour) {
    auto module = load(pwtest::sourceModulePath());
    ASSERT_TRUE(module);
    auto instance = instantiate(module, kW, kH);
    ASSERT_TRUE(instance);
    const std::vector<uint8_t> pixels = render(*instance);
    size_t transparent = 0;
    size_t black = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // Each comparison adds 0 or 1, so this counts pixels whose alpha is not exactly 255.
        transparent += pixels[i + 3] != 255;
        black += pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0;
    }
    EXPECT_EQ(transparent, 0u) << "pixels the first frame did not cover";
    // A quarter of the byte count is the pixel count, 2304 here, so one pixel that is not black is
    // enough. An empty frame fails too, since 0 is not less than 0.
    EXPECT_LT(black, pixels.size() / 4) << "the default style draws colour, not black";
}

TEST_F(WindowsDeliverables, EffectAtItsDefaultsReturnsItsInput) {
    std::vector<uint8_t> picture(kW * kH * 4);
    for (uint32_t y = 0; y < kH; ++y) {
        for (uint32_t x = 0; x < kW; ++x) {
            uint8_t* p = &picture[(y * kW + x) * 4];
            // Red follows x and green follows y, so a shifted or flipped picture shows up: one
            // column changes red by 4, beyond the tolerance of 1. The factors keep the values in a
            // byte: 63 * 4 is 252, 35 * 7 is 245 and 255 - 63 * 3 is 66.
            p[0] = static_cast<uint8_t>(x * 4);
            p[1] = static_cast<uint8_t>(y * 7);
            p[2] = static_cast<uint8_t>(255 - x * 3);
            p[3] = 255;
        }
    }
    auto input = pw::host::InputTexture::create(kW, kH, picture.data());
    ASSERT_TRUE(input) << input.error();
    auto module = load(pwtest::effectModulePath());
    ASSERT_TRUE(module);
    auto instance = instantiate(module, kW, kH);
    ASSERT_TRUE(instance);
    expectBytes(render(*instance, &input->desc()), picture, 1);
}

// The effect finds the source module the host loaded, by its file name, and
// paints with exactly the style the source shows on the followed link.
TEST_F(WindowsDeliverables, EffectFollowingTheSourcesLinkPaintsWhatTheSourceShows) {
    // Both modules stay loaded throughout, as the effect has to find the source among the loaded
    // ones.
    auto sourceModule = load(pwtest::sourceModulePath());
    auto effectModule = load(pwtest::effectModulePath());
    ASSERT_TRUE(sourceModule && effectModule);
    auto source = instantiate(sourceModule, kW, kH);
    auto effect = instantiate(effectModule, kW, kH);
    ASSERT_TRUE(source && effect);
    ASSERT_EQ(source->setOptionNamed("Style", "Solid"), ffgl::kSuccess);
    ASSERT_EQ(source->setFloatNamed("Speed", 0.0f), ffgl::kSuccess);
    // The link letter has to match the one the effect is told to follow below.
    ASSERT_EQ(source->setOptionNamed("Link", "C"), ffgl::kSuccess);
    ASSERT_EQ(effect->setOptionNamed("Source Color", "Follow C"), ffgl::kSuccess);
    ASSERT_EQ(effect->setOptionNamed("Apply", "Fill"), ffgl::kSuccess);
    auto input = pw::host::InputTexture::create(kW, kH, nullptr, 0, 0, {90, 160, 40, 255});
    ASSERT_TRUE(input) << input.error();

    // The check on the first pixel keeps the final comparison meaningful. A summed difference
    // above 6 over three channels puts at least one of them 3 or more away from the input, so an
    // effect that merely passed its input through would miss the tolerance of 1.
    const std::vector<uint8_t> shown = render(*source);
    // A follower that found nothing would return its input instead.
    ASSERT_GT(std::abs(shown[0] - 90) + std::abs(shown[1] - 160) + std::abs(shown[2] - 40), 6);
    // The source adds a static dither of under half a step.
    expectBytes(render(*effect, &input->desc()), shown, 1);
}

}  // namespace
