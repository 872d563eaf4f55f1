// Shared set-up of the GL tests: one EGL context per test process, the
// modules under test by path, and instances with the GL state check on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/gl_context.h"
#include "host/instance.h"
#include "host/module.h"
#include "host/render_target.h"

namespace pwtest {

// Paths of the modules built by this tree.
std::string sourceModulePath();
std::string effectModulePath();
std::string fixtureModulePath();

// While one lives, instances set up from then on draw with the modules'
// generic programs only, never a specialised one.
class GenericProgramsOnly {
public:
    GenericProgramsOnly();
    ~GenericProgramsOnly();
    GenericProgramsOnly(const GenericProgramsOnly&) = delete;
    GenericProgramsOnly& operator=(const GenericProgramsOnly&) = delete;
};

class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Loads a module (initialised, parameters read) or fails the test.
    static std::shared_ptr<pw::host::Module> load(const std::string& path);
    // An instance on the current context with the GL state check on.
    static std::unique_ptr<pw::host::Instance> instantiate(const std::shared_ptr<pw::host::Module>& module,
                                                           uint32_t width = 64, uint32_t height = 36);

    static std::unique_ptr<pw::host::GlContext> context;
};

}  // namespace pwtest
