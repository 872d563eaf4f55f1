// The modules' environment switches at every value a user might leave in a
// host's environment: unset, empty or "0" is off, any other value is on.
// Seen from the host: the programs an instance builds on the context, and
// the time its link publishes carry.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/link_table.h"
#include "tests/effect/effect_fixture.h"
#include "tests/hardening/gl_objects.h"
#include "tests/support/gl_test.h"

namespace {

struct SwitchValue {
    const char* value;  // nullptr: unset
    bool on;
};

const SwitchValue kValues[] = {
    {nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"2", true}, {"yes", true}, {" 1", true},
};

std::string describe(const SwitchValue& v) {
    return v.value == nullptr ? "unset" : "\"" + std::string(v.value) + "\"";
}

void setSwitch(const char* name, const SwitchValue& v) {
    if (v.value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, v.value, 1);
    }
}

class EnvironmentSwitches : public pwtest::EffectTest {
protected:
    void TearDown() override {
        unsetenv("PRISMWELL_GENERIC_PROGRAMS");
        unsetenv("PRISMWELL_HOST_CLOCK");
    }
};

TEST_F(EnvironmentSwitches, GenericProgramsKeepsAnInstanceToTheGenericProgramOnlyWhenOn) {
    const auto source = load(pwtest::sourceModulePath());
    ASSERT_TRUE(source);
    auto target = pw::host::RenderTarget::create(64, 36);
    ASSERT_TRUE(target) << target.error();
    for (const SwitchValue& v : kValues) {
        SCOPED_TRACE(describe(v));
        setSwitch("PRISMWELL_GENERIC_PROGRAMS", v);
        const pwtest::HostClock waitsForBuilds;
        auto instance = instantiate(source);
        ASSERT_TRUE(instance);
        apply(*instance, {{"Style", "Radial"}, {"Speed", 0.0f}});
        instance->setTime(1.0);
        ASSERT_EQ(instance->processFrame(*target), ffgl::kSuccess);
        // The generic program, and without the switch the one for Radial.
        EXPECT_EQ(pwtest::countGlObjects().programs, v.on ? 1 : 2);
    }
}

// What a source publishes on its link carries the time of its frame: the
// host's own when the switch is on, the steady clock's otherwise.
TEST_F(EnvironmentSwitches, HostClockTimesLinkPublishesByTheHostsTimeOnlyWhenOn) {
    const auto source = load(pwtest::sourceModulePath());
    ASSERT_TRUE(source);
    void* handle = dlopen(pwtest::sourceModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    const pw::LinkTable* links = reinterpret_cast<pw::LinkTable* (*)()>(dlsym(handle, "PW_GetLinkTable"))();
    dlclose(handle);
    auto target = pw::host::RenderTarget::create(64, 36);
    ASSERT_TRUE(target) << target.error();
    constexpr double kHostTime = 12345.625;
    for (const SwitchValue& v : kValues) {
        SCOPED_TRACE(describe(v));
        setSwitch("PRISMWELL_HOST_CLOCK", v);
        auto instance = instantiate(source);
        ASSERT_TRUE(instance);
        apply(*instance, {{"Link", "A"}});
        instance->setTime(kHostTime);
        ASSERT_EQ(instance->processFrame(*target), ffgl::kSuccess);
        EXPECT_EQ(links->slots[0].publishTime == kHostTime, v.on) << links->slots[0].publishTime;
    }
}

}  // namespace
