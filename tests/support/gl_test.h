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

// While one lives, a switch of the modules' environment is on ("1") for the
// instances set up from then on; it is removed again afterwards.
class EnvironmentSwitch {
public:
    explicit EnvironmentSwitch(const char* name);
    ~EnvironmentSwitch();
    EnvironmentSwitch(const EnvironmentSwitch&) = delete;
    EnvironmentSwitch& operator=(const EnvironmentSwitch&) = delete;

private:
    const char* name_;
};

// Instances draw with the modules' generic programs only, never a specialised one.
class GenericProgramsOnly : public EnvironmentSwitch {
public:
    GenericProgramsOnly() : EnvironmentSwitch("PRISMWELL_GENERIC_PROGRAMS") {}
};

// Instances time their frames and links by the host's time and wait for a
// program being built, as the render command has them do.
class HostClock : public EnvironmentSwitch {
public:
    HostClock() : EnvironmentSwitch("PRISMWELL_HOST_CLOCK") {}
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
