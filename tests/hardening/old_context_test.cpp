// Both plug-ins on a context that has no OpenGL 4.1: a host from before the
// core profile era, imitated by capping Mesa at 3.3 before this process
// makes its first context (the cap holds for every context of the process,
// which is why this test has one of its own). GL set-up must fail with the
// compile message and leave nothing behind; nothing may crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/gl_context.h"
#include "host/instance.h"
#include "host/log.h"
#include "host/module.h"
#include "tests/hardening/gl_objects.h"
#include "tests/support/gl_test.h"

namespace {

using pw::host::HostLog;

// Before main, so before any context exists: the GL version and the GLSL
// versions its compiler accepts, as a 3.3 driver has them. Without its disk
// cache Mesa compiles when asked, not at link time, as most drivers do.
const bool kCapped = setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 1) == 0 &&
                     setenv("MESA_GLSL_VERSION_OVERRIDE", "330", 1) == 0 &&
                     setenv("MESA_SHADER_CACHE_DISABLE", "true", 1) == 0;

TEST(HardeningOldContext, SetUpFailsWithTheCompileMessageAndLeavesNothing) {
    ASSERT_TRUE(kCapped);
    pw::host::GlContextOptions options;
    options.major = 3;
    options.minor = 3;
    auto context = pw::host::GlContext::create(options);
    ASSERT_TRUE(context) << context.error();
    ASSERT_TRUE((*context)->makeCurrent());
    ASSERT_LT((*context)->majorVersion() * 10 + (*context)->minorVersion(), 41) << (*context)->versionString();

    struct Plugin {
        std::string path;
        const char* program;  // what the one message names: the generic program, failing at its vertex stage
    };
    for (const Plugin& p : {Plugin{pwtest::sourceModulePath(), "source: generic: "},
                            Plugin{pwtest::effectModulePath(), "effect: generic: "}}) {
        SCOPED_TRACE(p.path);
        auto module = pw::host::Module::load(p.path);
        ASSERT_TRUE(module) << module.error();
        HostLog::clear();
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto instance = pw::host::Instance::create(*module, 32, 32);
            EXPECT_FALSE(instance) << "attempt " << attempt;
            const auto messages = HostLog::take();
            ASSERT_EQ(messages.size(), 1u) << "attempt " << attempt;
            EXPECT_EQ(messages[0].rfind(std::string("Prismwell: shader compile failed: ") + p.program, 0), 0u)
                << messages[0];
        }
        EXPECT_EQ(pwtest::countGlObjects(), pwtest::GlObjects{});
        EXPECT_GT((*module)->parameterCount(), 0u) << "global queries still answer";
    }
}

}  // namespace
