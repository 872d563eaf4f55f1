// GL set-up that fails, and set-up on a context that already has the
// programs: failure codes, the log messages, and what stays behind on the
// context afterwards (nothing). Failures are made with the fixture module,
// whose next GL set-up builds whatever fragment source the test hands it; the
// real modules show set-up twice and tear-down on one context.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/log.h"
#include "tests/hardening/gl_objects.h"
#include "tests/support/gl_test.h"

namespace {

using pw::host::HostLog;
using pw::host::Instance;
using pwtest::GlObjects;

const char* const kGoodFragment =
    "#version 410 core\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = vec4(1.0); }\n";
// Compiles, but the linker finds no body for the function.
const char* const kUnlinkableFragment =
    "#version 410 core\n"
    "out vec4 fragColor;\n"
    "vec4 declaredOnly();\n"
    "void main() { fragColor = declaredOnly(); }\n";
const char* const kUncompilableFragment = "#version 410 core\nthis is not a shader\n";

// Each test runs on a context of its own, so whatever a plug-in leaves on it shows.
class HardeningGlFaults : public pwtest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        auto created = pw::host::GlContext::create();
        ASSERT_TRUE(created) << created.error();
        fresh = std::move(created.value());
        ASSERT_TRUE(fresh->makeCurrent());
        HostLog::clear();
    }
    void TearDown() override {
        HostLog::clear();
        ASSERT_TRUE(context->makeCurrent());
    }

    std::unique_ptr<pw::host::GlContext> fresh;
};

// The fixture's test controls, resolved from the loaded module.
struct Fixture {
    void (*configure)(const char* fragment, int32_t variants, int32_t slot) = nullptr;
    size_t (*recordCount)() = nullptr;
    int32_t (*teardownCount)() = nullptr;
};

Fixture resolveFixture() {
    Fixture f;
    void* handle = dlopen(pwtest::fixtureModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return f;
    f.configure = reinterpret_cast<decltype(f.configure)>(dlsym(handle, "PWFixture_Configure"));
    f.recordCount = reinterpret_cast<decltype(f.recordCount)>(dlsym(handle, "PWFixture_RecordCount"));
    f.teardownCount = reinterpret_cast<decltype(f.teardownCount)>(dlsym(handle, "PWFixture_TeardownCount"));
    dlclose(handle);  // the test's Module keeps it loaded
    return f;
}

TEST_F(HardeningGlFaults, FailedSetUpReportsLeavesNothingAndALaterSetUpWorks) {
    auto module = load(pwtest::fixtureModulePath());
    ASSERT_TRUE(module);
    const Fixture fixture = resolveFixture();
    ASSERT_TRUE(fixture.configure && fixture.recordCount);

    struct Case {
        const char* what;
        const char* fragment;
        int32_t variants;
        int32_t slot;
        const char* message;  // each variant's message starts so; null: no message at all
    };
    const Case cases[] = {
        {"link failure", kUnlinkableFragment, 2, 4, "Prismwell: shader link failed: "},
        {"compile failure", kUncompilableFragment, 3, 4, "Prismwell: shader compile failed: "},
        // Set-up fails before it takes anything; its tear-down has nothing to release.
        {"slots outside the cache", kGoodFragment, 2, 7, nullptr},
    };
    const GlObjects none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.configure(c.fragment, c.variants, c.slot);
        auto failed = Instance::create(module, 32, 32);
        EXPECT_FALSE(failed) << "GL set-up must fail";
        const auto messages = HostLog::take();
        ASSERT_EQ(messages.size(), c.message != nullptr ? static_cast<size_t>(c.variants) : 0u);
        for (const std::string& m : messages) {
            EXPECT_EQ(m.rfind(c.message, 0), 0u) << m;
            EXPECT_GT(m.size(), std::string(c.message).size()) << "the info log follows";
        }
        EXPECT_EQ(fixture.recordCount(), 0u) << "no reference stays held";
        EXPECT_EQ(pwtest::countGlObjects(), none);

        // The same context, a good source: set-up works and tear-down takes it all.
        fixture.configure(kGoodFragment, 2, 4);
        {
            auto instance = instantiate(module, 32, 32);
            ASSERT_TRUE(instance);
            EXPECT_EQ(pwtest::countGlObjects().programs, 2);
        }
        EXPECT_EQ(pwtest::countGlObjects(), none);
        EXPECT_TRUE(HostLog::take().empty());
    }
    fixture.configure(nullptr, 2, 4);
}

// A failed set-up on a context where another instance holds the programs:
// it is torn down once, drops only its own reference, and the live instance
// keeps drawing with its programs until its tear-down takes everything.
TEST_F(HardeningGlFaults, FailedSetUpBesideALiveInstanceReleasesOnlyItsOwnReference) {
    auto module = load(pwtest::fixtureModulePath());
    ASSERT_TRUE(module);
    const Fixture fixture = resolveFixture();
    ASSERT_TRUE(fixture.configure && fixture.recordCount && fixture.teardownCount);
    auto target = pw::host::RenderTarget::create(32, 32);
    ASSERT_TRUE(target) << target.error();
    auto picture = pw::host::InputTexture::create(32, 32, nullptr);
    ASSERT_TRUE(picture) << picture.error();
    const std::vector<const FFGLTextureStruct*> inputs{&picture->desc()};

    fixture.configure(kGoodFragment, 2, 4);
    auto live = instantiate(module, 32, 32);
    ASSERT_TRUE(live);
    const GlObjects running = pwtest::countGlObjects();
    ASSERT_EQ(running.programs, 2);
    const auto drawsWhite = [&] {
        target->clear(0.0f, 0.0f, 0.0f, 0.0f);
        if (live->processFrame(*target, inputs) != ffgl::kSuccess) return false;
        const std::vector<uint8_t> pixels = target->readRgba8();
        for (uint8_t channel : pixels)
            if (channel != 255) return false;
        return true;
    };
    ASSERT_TRUE(drawsWhite());

    // Variant 1 of this one fails alone; variant 0 builds and stays in the record.
    const char* const kSecondVariantBroken =
        "#version 410 core\n"
        "out vec4 fragColor;\n"
        "#if FIXTURE_VARIANT == 1\n"
        "this is not a shader\n"
        "#endif\n"
        "void main() { fragColor = vec4(1.0); }\n";
    struct Case {
        const char* what;
        const char* fragment;
        int32_t slot;
        size_t messages;
        int32_t programsLeft;  // built by the failed set-up, kept for the record's last release
    };
    const Case cases[] = {
        {"compile failure", kUncompilableFragment, 0, 2, 0},
        {"link failure", kUnlinkableFragment, 6, 2, 0},
        {"one variant of two", kSecondVariantBroken, 6, 1, 1},
        {"slots outside the cache", kGoodFragment, 7, 0, 0},
    };
    int32_t programsLeft = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.configure(c.fragment, 2, c.slot);
        const int32_t teardownsBefore = fixture.teardownCount();
        EXPECT_FALSE(Instance::create(module, 32, 32)) << "GL set-up must fail";
        EXPECT_EQ(fixture.teardownCount(), teardownsBefore + 1) << "torn down once";
        EXPECT_EQ(HostLog::take().size(), c.messages);
        EXPECT_EQ(fixture.recordCount(), 1u) << "the live instance's reference stays";
        programsLeft += c.programsLeft;
        GlObjects expected = running;
        expected.programs += programsLeft;
        EXPECT_EQ(pwtest::countGlObjects(), expected);
        EXPECT_TRUE(drawsWhite()) << "the live instance's programs are untouched";
    }
    EXPECT_EQ(programsLeft, 1);
    EXPECT_TRUE(live->glStateViolations().empty());
    const int32_t teardownsBefore = fixture.teardownCount();
    EXPECT_EQ(live->deinstantiate(), ffgl::kSuccess);
    EXPECT_EQ(fixture.teardownCount(), teardownsBefore + 1);
    EXPECT_EQ(fixture.recordCount(), 0u);
    EXPECT_EQ(pwtest::countGlObjects(), GlObjects{}) << "the last release takes what the failed set-up built";
    EXPECT_TRUE(HostLog::take().empty());
    fixture.configure(nullptr, 2, 4);
}

TEST_F(HardeningGlFaults, SetUpTwiceOnOneContextBuildsOnceAndTheLastTearDownTakesAll) {
    struct Plugin {
        std::string path;
        int programs;  // variants compiled per context
        bool hasInput;
    };
    const Plugin plugins[] = {{pwtest::sourceModulePath(), 1, false}, {pwtest::effectModulePath(), 2, true}};
    auto target = pw::host::RenderTarget::create(32, 32);
    ASSERT_TRUE(target) << target.error();
    auto picture = pw::host::InputTexture::create(32, 32, nullptr);
    ASSERT_TRUE(picture) << picture.error();
    const GlObjects none;
    for (const Plugin& p : plugins) {
        SCOPED_TRACE(p.path);
        auto module = load(p.path);
        ASSERT_TRUE(module);
        std::vector<const FFGLTextureStruct*> inputs;
        if (p.hasInput) inputs.push_back(&picture->desc());

        auto first = instantiate(module, 32, 32);
        ASSERT_TRUE(first);
        const GlObjects once = pwtest::countGlObjects();
        EXPECT_EQ(once.programs, p.programs);
        auto second = instantiate(module, 32, 32);
        ASSERT_TRUE(second);
        const GlObjects twice = pwtest::countGlObjects();
        EXPECT_EQ(twice.programs, p.programs) << "the second set-up compiles nothing";
        EXPECT_EQ(twice.vertexArrays, 2 * once.vertexArrays) << "each instance has its own quad";

        EXPECT_EQ(first->deinstantiate(), ffgl::kSuccess);
        EXPECT_EQ(pwtest::countGlObjects().programs, p.programs) << "still in use by the second instance";
        EXPECT_EQ(second->processFrame(*target, inputs), ffgl::kSuccess);
        EXPECT_EQ(second->deinstantiate(), ffgl::kSuccess);
        EXPECT_EQ(pwtest::countGlObjects(), none);
        EXPECT_TRUE(HostLog::take().empty()) << "nothing to report";
    }
}

}  // namespace
