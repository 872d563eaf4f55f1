// GL set-up that fails, and set-up on a context that already has the
// programs: failure codes, the log messages, and what stays behind on the
// context afterwards (nothing). Failures are made with the fixture module,
// whose next GL set-up builds whatever fragment source the test hands it; the
// real modules show set-up twice and tear-down on one context.
#include <GL/glew.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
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
    void (*configure)(const char* fragment) = nullptr;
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
        const char* message;  // the message starts so, naming the program
    };
    const Case cases[] = {
        {"link failure", kUnlinkableFragment, "Prismwell: shader link failed: fixture: "},
        {"compile failure", kUncompilableFragment, "Prismwell: shader compile failed: fixture: "},
    };
    const GlObjects none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.configure(c.fragment);
        auto failed = Instance::create(module, 32, 32);
        EXPECT_FALSE(failed) << "GL set-up must fail";
        const auto messages = HostLog::take();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
        EXPECT_GT(messages[0].size(), std::string(c.message).size()) << "the info log follows";
        EXPECT_EQ(fixture.recordCount(), 0u) << "no reference stays held";
        EXPECT_EQ(pwtest::countGlObjects(), none);

        // The same context, a good source: set-up works and tear-down takes it all.
        fixture.configure(kGoodFragment);
        {
            auto instance = instantiate(module, 32, 32);
            ASSERT_TRUE(instance);
            EXPECT_EQ(pwtest::countGlObjects().programs, 1);
        }
        EXPECT_EQ(pwtest::countGlObjects(), none);
        EXPECT_TRUE(HostLog::take().empty());
    }
    fixture.configure(nullptr);
}

// A table whose generic program is gone (deleted behind its back, as a
// context that took a dead one's address would show it) builds it again at
// the next set-up. When that build fails, the failed set-up is torn down
// once and drops only its own reference; the live instance fails its frames
// rather than draw with a name that is not its own, until a set-up that
// builds takes over, and its tear-down then takes everything.
TEST_F(HardeningGlFaults, AFailedRebuildBesideALiveInstanceReleasesOnlyItsOwnReference) {
    auto module = load(pwtest::fixtureModulePath());
    ASSERT_TRUE(module);
    const Fixture fixture = resolveFixture();
    ASSERT_TRUE(fixture.configure && fixture.recordCount && fixture.teardownCount);
    auto target = pw::host::RenderTarget::create(32, 32);
    ASSERT_TRUE(target) << target.error();
    auto picture = pw::host::InputTexture::create(32, 32, nullptr);
    ASSERT_TRUE(picture) << picture.error();
    const std::vector<const FFGLTextureStruct*> inputs{&picture->desc()};

    fixture.configure(kGoodFragment);
    auto live = instantiate(module, 32, 32);
    ASSERT_TRUE(live);
    const GlObjects running = pwtest::countGlObjects();
    ASSERT_EQ(running.programs, 1);
    const auto drawsWhite = [&] {
        target->clear(0.0f, 0.0f, 0.0f, 0.0f);
        if (live->processFrame(*target, inputs) != ffgl::kSuccess) return false;
        const std::vector<uint8_t> pixels = target->readRgba8();
        for (uint8_t channel : pixels)
            if (channel != 255) return false;
        return true;
    };
    ASSERT_TRUE(drawsWhite());

    for (GLuint name = 1; name < 64; ++name)
        if (glIsProgram(name) == GL_TRUE) glDeleteProgram(name);
    fixture.configure(kUncompilableFragment);
    const int32_t teardownsBefore = fixture.teardownCount();
    EXPECT_FALSE(Instance::create(module, 32, 32)) << "GL set-up must fail";
    EXPECT_EQ(fixture.teardownCount(), teardownsBefore + 1) << "torn down once";
    EXPECT_EQ(HostLog::take().size(), 1u);
    EXPECT_EQ(fixture.recordCount(), 1u) << "the live instance's reference stays";
    EXPECT_EQ(live->processFrame(*target, inputs), ffgl::kFailure) << "no program to draw with";
    EXPECT_TRUE(live->glStateViolations().empty());

    fixture.configure(kGoodFragment);
    {
        auto next = instantiate(module, 32, 32);
        ASSERT_TRUE(next);
        EXPECT_TRUE(drawsWhite()) << "the table's program is built again";
    }
    EXPECT_TRUE(drawsWhite());
    EXPECT_EQ(live->deinstantiate(), ffgl::kSuccess);
    EXPECT_EQ(fixture.recordCount(), 0u);
    EXPECT_EQ(pwtest::countGlObjects(), GlObjects{}) << "the last release takes everything";
    EXPECT_TRUE(HostLog::take().empty());
    fixture.configure(nullptr);
}

// An instance destroyed while its context is current on another thread is not
// torn down there, nor on anything this thread has current: its programs stay.
TEST_F(HardeningGlFaults, AnInstanceIsNeverTornDownWhileItsContextIsCurrentOnAnotherThread) {
    auto module = load(pwtest::fixtureModulePath());
    ASSERT_TRUE(module);
    const Fixture fixture = resolveFixture();
    ASSERT_TRUE(fixture.configure && fixture.recordCount && fixture.teardownCount);
    fixture.configure(kGoodFragment);
    auto instance = instantiate(module, 32, 32);
    ASSERT_TRUE(instance);
    void* const id = instance->id();

    std::mutex m;
    std::condition_variable changed;
    bool taken = false, release = false;
    ASSERT_TRUE(pw::host::GlContext::doneCurrent());
    std::thread other([&] {
        const bool current = fresh->makeCurrent();
        {
            std::unique_lock<std::mutex> lock(m);
            taken = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
        if (current) pw::host::GlContext::doneCurrent();
    });
    {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [&] { return taken; });
    }
    ASSERT_TRUE(context->makeCurrent());  // this thread holds another context meanwhile
    const int32_t teardownsBefore = fixture.teardownCount();
    instance.reset();
    EXPECT_EQ(fixture.teardownCount(), teardownsBefore) << "not torn down on another thread's context";
    EXPECT_EQ(fixture.recordCount(), 1u);
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
        changed.notify_all();
    }
    other.join();

    // Back on its own context, the plug-in instance is torn down as a host would.
    ASSERT_TRUE(fresh->makeCurrent());
    EXPECT_EQ(module->call(ffgl::kDeinstantiateGL, pw::host::mixedFromUInt(0), id).UIntValue, ffgl::kSuccess);
    EXPECT_EQ(fixture.teardownCount(), teardownsBefore + 1);
    EXPECT_EQ(fixture.recordCount(), 0u);
    EXPECT_EQ(pwtest::countGlObjects(), GlObjects{});
    fixture.configure(nullptr);
}

TEST_F(HardeningGlFaults, SetUpTwiceOnOneContextBuildsOnceAndTheLastTearDownTakesAll) {
    struct Plugin {
        std::string path;
        int programs;  // built per context at set-up: the generic one
        bool hasInput;
    };
    const Plugin plugins[] = {{pwtest::sourceModulePath(), 1, false}, {pwtest::effectModulePath(), 1, true}};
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
