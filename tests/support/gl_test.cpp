/*
 * Keeps one GL context for the whole process, made when the first suite starts and made current
 * again before each test. Loading a module or creating an instance records a failure on the test
 * and hands back null, so callers check the pointer before they use it.
 */
#include "tests/support/gl_test.h"

#include "host/library.h"

namespace pwtest {

std::unique_ptr<pw::host::GlContext> GlTest::context;

std::string sourceModulePath() {
    return PW_SOURCE_MODULE;
}
std::string effectModulePath() {
    return PW_EFFECT_MODULE;
}
std::string fixtureModulePath() {
    return PW_FIXTURE_MODULE;
}

// Only the pointer is kept, so the name must outlive the switch, as a string literal does.
EnvironmentSwitch::EnvironmentSwitch(const char* name) : name_(name) {
    pw::host::library::setEnvironment(name_, "1");
}

EnvironmentSwitch::~EnvironmentSwitch() {
    pw::host::library::setEnvironment(name_, "");
}

void GlTest::SetUpTestSuite() {
    if (context) return;
    auto created = pw::host::GlContext::create();
    ASSERT_TRUE(created) << created.error();
    context = std::move(created.value());
}

// Empty on purpose: the static context stays for the next suite, whose set-up then returns early.
void GlTest::TearDownTestSuite() {}

void GlTest::SetUp() {
    ASSERT_TRUE(context) << "no GL context";
    ASSERT_TRUE(context->makeCurrent());
}

std::shared_ptr<pw::host::Module> GlTest::load(const std::string& path) {
    auto module = pw::host::Module::load(path);
    // EXPECT, because gtest's ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(module) << module.error();
    return module ? module.value() : nullptr;
}

std::unique_ptr<pw::host::Instance> GlTest::instantiate(const std::shared_ptr<pw::host::Module>& module, uint32_t width,
                                                        uint32_t height) {
    pw::host::InstanceOptions options;
    options.checkGlState = true;
    auto instance = pw::host::Instance::create(module, width, height, options);
    EXPECT_TRUE(instance) << instance.error();
    return instance ? std::move(instance.value()) : nullptr;
}

}  // namespace pwtest
