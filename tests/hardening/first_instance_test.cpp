// The first instantiation a module sees comes without a current GL context
// (a host that scans its plug-ins before it has made one current): that
// instantiation fails, and the next, with a context, works. Each module loads
// its GL entry points at its first successful instantiation in a process, so
// this test has a process of its own.
#include <gtest/gtest.h>

#include "host/gl_context.h"
#include "host/instance.h"
#include "host/module.h"
#include "tests/support/gl_test.h"

namespace {

TEST(HardeningFirstInstance, WithoutAContextFailsAndTheNextWithOneWorks) {
    auto context = pw::host::GlContext::create();
    ASSERT_TRUE(context) << context.error();
    ASSERT_FALSE(pw::host::GlContext::hasCurrent());

    for (const std::string& path : {pwtest::sourceModulePath(), pwtest::effectModulePath()}) {
        SCOPED_TRACE(path);
        auto module = pw::host::Module::load(path);
        ASSERT_TRUE(module) << module.error();
        const FFGLViewportStruct viewport{0, 0, 16, 16};
        ASSERT_TRUE(pw::host::GlContext::doneCurrent());
        const FFMixed early = (*module)->call(ffgl::kInstantiateGL, pw::host::mixedFromPointer(&viewport));
        EXPECT_TRUE(pw::host::isFailurePointer(early)) << "no context, no instance";

        ASSERT_TRUE((*context)->makeCurrent());
        auto instance = pw::host::Instance::create(*module, viewport);
        ASSERT_TRUE(instance) << "an instantiation with a context works after one without";
    }
}

}  // namespace
