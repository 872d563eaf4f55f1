// The generic program of a module's table on a context: shared, built,
// failed and rebuilt through the fixture module, whose next GL set-up builds
// whatever source the test hands it.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <dlfcn.h>

#include <string>

#include "host/log.h"
#include "tests/support/gl_test.h"

namespace {

using pw::host::HostLog;

// Checks when an instance's GL set-up builds the generic program, when it reuses the one already
// on the context, and when the last release removes it. Before a set-up, a test may hand the
// fixture module a fragment source through `configure`. It then instantiates the module and judges
// the outcome by `recordCount`, `glIsProgram` and the host log. The log and the configured source
// outlive a single call, so `SetUp` puts both back to a known state before the test body runs.
const char* const kCompileFailed = "Prismwell: shader compile failed: ";
// What the fixture's generic program calls itself in the log.
const char* const kFixtureProgram = "fixture";

// The fixture module's test controls, resolved from the loaded module.
struct FixtureControls {
    // Null goes back to a source that builds. The setting lasts until the next call, so a test
    // that sets a broken source must reset it before it expects a set-up to work.
    void (*configure)(const char* fragment) = nullptr;
    uint32_t (*program)(void* instance) = nullptr;
    size_t (*recordCount)() = nullptr;
    uint32_t (*buildProgram)(const char* vertex, const char* fragment) = nullptr;

    // Call once the test has loaded the module.
    void resolve() {
        // RTLD_NOLOAD gives a handle only if the library is already loaded, so the controls belong
        // to the same copy the test's instances use. If it is not loaded, the pointers stay null
        // and `SetUp` stops at its check of `configure`.
        void* handle = dlopen(pwtest::fixtureModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr) return;
        configure = reinterpret_cast<decltype(configure)>(dlsym(handle, "PWFixture_Configure"));
        program = reinterpret_cast<decltype(program)>(dlsym(handle, "PWFixture_Program"));
        recordCount = reinterpret_cast<decltype(recordCount)>(dlsym(handle, "PWFixture_RecordCount"));
        buildProgram = reinterpret_cast<decltype(buildProgram)>(dlsym(handle, "PWFixture_BuildProgram"));
        dlclose(handle);  // the module stays loaded by the test's Module
    }
};

class ProgramCacheTest : public pwtest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        module = load(pwtest::fixtureModulePath());
        ASSERT_TRUE(module);
        fixture.resolve();
        ASSERT_NE(fixture.configure, nullptr);
        fixture.configure(nullptr);
        HostLog::clear();
    }
    void TearDown() override {
        fixture.configure(nullptr);
        HostLog::clear();
    }

    // Keeps the library loaded, and with it the code that the pointers in `fixture` lead to.
    std::shared_ptr<pw::host::Module> module;
    FixtureControls fixture;
};

TEST_F(ProgramCacheTest, InstancesOnOneContextShareProgramsUntilTheLastRelease) {
    auto first = instantiate(module);
    auto second = instantiate(module);
    ASSERT_TRUE(first && second);
    const uint32_t generic = fixture.program(first->id());
    EXPECT_NE(generic, 0u);
    EXPECT_EQ(fixture.program(second->id()), generic) << "the second set-up builds nothing";
    EXPECT_EQ(fixture.recordCount(), 1u);

    EXPECT_EQ(first->deinstantiate(), ffgl::kSuccess);
    EXPECT_EQ(glIsProgram(generic), GL_TRUE) << "still in use by the second instance";
    EXPECT_EQ(fixture.recordCount(), 1u);
    EXPECT_EQ(second->deinstantiate(), ffgl::kSuccess);
    // GL keeps a deleted program's name valid while the program is current, so this also shows
    // that no tear-down left it in use.
    EXPECT_EQ(glIsProgram(generic), GL_FALSE);
    EXPECT_EQ(fixture.recordCount(), 0u);
    EXPECT_TRUE(HostLog::messages().empty());
}

TEST_F(ProgramCacheTest, EachContextHasItsOwnRecord) {
    auto here = instantiate(module);
    ASSERT_TRUE(here);
    auto otherContext = pw::host::GlContext::create();
    ASSERT_TRUE(otherContext) << otherContext.error();
    ASSERT_TRUE((*otherContext)->makeCurrent());
    {
        auto there = instantiate(module);
        ASSERT_TRUE(there);
        EXPECT_EQ(fixture.recordCount(), 2u);
        EXPECT_EQ(glIsProgram(fixture.program(there->id())), GL_TRUE);
        EXPECT_EQ(there->deinstantiate(), ffgl::kSuccess);
    }
    EXPECT_EQ(fixture.recordCount(), 1u);
    // `glIsProgram` answers for the current context, so the first context has to be current again
    // before its program is looked up.
    ASSERT_TRUE(context->makeCurrent());
    EXPECT_EQ(glIsProgram(fixture.program(here->id())), GL_TRUE);
}

TEST_F(ProgramCacheTest, BrokenFragmentFailsNamingTheProgramAndHoldsNoReference) {
    fixture.configure("#version 410 core\nthis is not a shader\n");
    auto instance = pw::host::Instance::create(module, 32, 32);
    EXPECT_FALSE(instance) << "GL set-up must fail";
    const auto messages = HostLog::take();
    ASSERT_EQ(messages.size(), 1u);
    // `rfind` with position 0 can match only at the start, so a result of 0 means the message
    // begins with "Prismwell: shader compile failed: fixture: ".
    EXPECT_EQ(messages[0].rfind(std::string(kCompileFailed) + kFixtureProgram + ": ", 0), 0u) << messages[0];
    EXPECT_EQ(fixture.recordCount(), 0u);

    // A later set-up with a good source works.
    fixture.configure(nullptr);
    EXPECT_TRUE(instantiate(module));
}

TEST_F(ProgramCacheTest, FailingVertexStageReportsOnce) {
    auto instance = instantiate(module);  // loads the module's GL entry points
    ASSERT_TRUE(instance);
    // The fragment source is valid, so the one message expected below can only come from the
    // vertex stage. This control takes no program name, which is why only the common prefix is
    // compared.
    EXPECT_EQ(fixture.buildProgram("#version 410 core\nnot a vertex shader\n",
                                   "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"),
              0u);
    const auto messages = HostLog::take();
    ASSERT_EQ(messages.size(), 1u) << "the fragment stage is never compiled";
    EXPECT_EQ(messages[0].rfind(kCompileFailed, 0), 0u);
}

TEST_F(ProgramCacheTest, InfoLogIsCutAt2047Characters) {
    std::string source = "#version 410 core\nout vec4 c;\nvoid main() {\n";
    // The 400 names alone come to 6690 characters, so a log that mentions each of them is far
    // longer than the cut.
    for (int i = 0; i < 400; ++i) source += "    undeclaredName" + std::to_string(i) + " = 1.0;\n";
    source += "}\n";
    fixture.configure(source.c_str());
    EXPECT_FALSE(pw::host::Instance::create(module, 32, 32));
    const auto messages = HostLog::take();
    ASSERT_EQ(messages.size(), 1u);
    // The 2 stands for the ": " after the program name: 34 + 7 + 2 + 2047 = 2090 characters.
    EXPECT_EQ(messages[0].size(), std::string(kCompileFailed).size() + std::string(kFixtureProgram).size() + 2 + 2047);
}

TEST_F(ProgramCacheTest, DeletedProgramIsRebuiltAtTheNextSetUp) {
    auto first = instantiate(module);
    ASSERT_TRUE(first);
    const uint32_t original = fixture.program(first->id());
    // The table is not told. It still holds the old name and the first instance's reference when
    // the second set-up starts.
    glDeleteProgram(original);
    ASSERT_EQ(glIsProgram(original), GL_FALSE);
    auto second = instantiate(module);
    ASSERT_TRUE(second);
    const uint32_t rebuilt = fixture.program(second->id());
    // The test asks whether the name is a live program and does not compare it with `original`,
    // because GL may give a new program a freed name.
    EXPECT_EQ(glIsProgram(rebuilt), GL_TRUE);
    EXPECT_EQ(fixture.program(first->id()), rebuilt) << "one table serves both";
}

TEST_F(ProgramCacheTest, FrameCoversTheWholeTargetAndLeavesStateClean) {
    auto instance = instantiate(module, 48, 27);
    ASSERT_TRUE(instance);
    auto target = pw::host::RenderTarget::create(48, 27);
    ASSERT_TRUE(target) << target.error();
    target->clear(0.0f, 0.0f, 0.0f, 0.0f);
    // The fixture paints (Level, Percent, Degrees, 1): 0.5 grey by default.
    EXPECT_EQ(instance->processFrame(*target), ffgl::kSuccess);
    const std::vector<uint8_t> pixels = target->readRgba8();
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // 0.5 * 255 is 127.5, which may be stored as 127 or 128. The target was cleared to 0, so a
        // pixel the quad missed fails here and on its alpha.
        ASSERT_NEAR(pixels[i], 128, 1) << "pixel " << i / 4;
        ASSERT_EQ(pixels[i + 3], 255);
    }
    EXPECT_TRUE(instance->glStateViolations().empty());
}

}  // namespace
