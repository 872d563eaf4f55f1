// What plugMain answers to every call a host, a careless host or a broken one
// can make: nothing crashes, every failure is the failure code.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tests/support/gl_test.h"

namespace {

using pw::host::mixedFromPointer;
using pw::host::mixedFromUInt;

// The instantiate and parameter display calls report failure with this address rather than with
// null, so the tests cast the returned pointer to an integer before they compare.
constexpr uintptr_t kFailurePointer = ffgl::kFailurePointer;

// Codes that need a live instance. The list is kept by hand: a per-instance code left out of it is
// not tried with bad ids below.
const std::set<uint32_t> kInstanceCodes = {7, 8, 9, 16, 17, 19, 20, 21, 22, 23, 37, 38, 39, 40, 46, 49, 51};

// Loads the fixture module for each test and sends it raw calls. Tests that need an instance
// create their own.
class DispatchTest : public pwtest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        module = load(pwtest::fixtureModulePath());
        // A fatal failure here makes GoogleTest skip the test body, which is why the tests use
        // module without checking it.
        ASSERT_TRUE(module);
    }
    // Goes around the host's typed wrappers, so a test can send any code, input or id. With no id
    // given it sends null, as for a global call.
    FFMixed call(uint32_t code, FFMixed input, void* instance = nullptr) { return module->call(code, input, instance); }

    std::shared_ptr<pw::host::Module> module;
};

TEST_F(DispatchTest, PerInstanceCallsWithoutALiveInstanceFail) {
    int notAnInstance = 0;
    // The second id is a valid address that was never handed out by instantiate, so a null check
    // alone is not enough to pass.
    for (void* id : {static_cast<void*>(nullptr), static_cast<void*>(&notAnInstance)}) {
        for (uint32_t code : kInstanceCodes) {
            const FFMixed r = call(code, mixedFromUInt(0), id);
            if (code == ffgl::kGetParameterDisplay)
                EXPECT_EQ(reinterpret_cast<uintptr_t>(r.PointerValue), kFailurePointer);
            else
                EXPECT_EQ(r.UIntValue, ffgl::kFailure) << "code " << code;
        }
    }
    // A deinstantiated id is as unknown as any other.
    auto instance = instantiate(module);
    ASSERT_TRUE(instance);
    // The id is kept before the instance goes away, so that the same id can be presented to the
    // module a second time.
    void* id = instance->id();
    ASSERT_EQ(instance->deinstantiate(), ffgl::kSuccess);
    EXPECT_EQ(call(ffgl::kDeinstantiateGL, mixedFromUInt(0), id).UIntValue, ffgl::kFailure);
}

TEST_F(DispatchTest, UnknownCodesFail) {
    auto instance = instantiate(module);
    ASSERT_TRUE(instance);
    // The loop sends the codes that are not listed here: 1, 3, 11, 12, 14, 24 to 30 and 52 to 60.
    // A code in that range which gains an answer must be added.
    const std::set<uint32_t> answered = {0,  2,  4,  5,  6,  7,  8,  9,  10, 13, 15, 16, 17, 18,
                                         19, 20, 21, 22, 23, 31, 32, 33, 34, 35, 36, 37, 38, 39,
                                         40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51};
    for (uint32_t code = 0; code <= 60; ++code) {
        if (answered.count(code) != 0) continue;
        // Sent with a live id and again without one, so the failure comes from the code itself and
        // not from a missing instance.
        EXPECT_EQ(call(code, mixedFromUInt(0), instance->id()).UIntValue, ffgl::kFailure) << "code " << code;
        EXPECT_EQ(call(code, mixedFromUInt(0)).UIntValue, ffgl::kFailure) << "code " << code;
    }
    EXPECT_EQ(call(0xFFFFFFFFu, mixedFromUInt(0), instance->id()).UIntValue, ffgl::kFailure);
}

TEST_F(DispatchTest, NullStructuresFail) {
    auto instance = instantiate(module);
    ASSERT_TRUE(instance);
    const FFMixed null = mixedFromPointer(nullptr);
    // These take a structure for an instance. The id is live, so only the null input can cause the
    // failure.
    for (uint32_t code : {8u, 17u, 20u, 23u, 38u, 39u, 46u, 51u})
        EXPECT_EQ(call(code, null, instance->id()).UIntValue, ffgl::kFailure) << "code " << code;
    for (uint32_t code : {36u, 41u, 42u, 48u, 50u}) EXPECT_EQ(call(code, null).UIntValue, ffgl::kFailure) << code;
    // Failure differs by call: an element name fails with a null pointer, instantiate with the
    // failure pointer.
    EXPECT_EQ(call(ffgl::kGetParameterElementName, null).PointerValue, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(call(ffgl::kInstantiateGL, null).PointerValue), kFailurePointer);
}

TEST_F(DispatchTest, OutOfRangeIndicesFail) {
    // Indices start at 0, so the count is the first invalid index. In the same way 4 is the first
    // invalid element of Choice, which has elements 0 to 3.
    const uint32_t n = module->parameterCount();
    const uint32_t choice = *module->indexOf("Choice");
    EXPECT_EQ(module->parameterElementName(choice, 4), std::nullopt);
    EXPECT_EQ(module->parameterElementName(n, 0), std::nullopt);
    EXPECT_EQ(module->parameterElementValueBits(choice, 4), ffgl::kFailure);
    EXPECT_EQ(module->parameterElementCount(n), ffgl::kFailure);
    EXPECT_EQ(module->separatorElementIndex(n, 0), ffgl::kFailure);
    EXPECT_EQ(module->defaultVisibility(n), ffgl::kFailure);
    EXPECT_EQ(module->parameterUsage(n), ffgl::kFailure);
    float lo = 0, hi = 0;
    EXPECT_EQ(module->range(n, lo, hi), ffgl::kFailure);
    // Starts at 0 so that the check below proves the failure code was really written.
    uint32_t code = 0;
    EXPECT_EQ(module->parameterGroup(n, 64, &code), std::nullopt);
    EXPECT_EQ(code, ffgl::kFailure);
}

TEST_F(DispatchTest, GlobalQueriesAnswerAsDocumented) {
    // An option's range ends at its last index, not its count; others span 0 to 1.
    const struct {
        const char* name;
        float hi;
    } ranges[] = {{"Level", 1.0f}, {"Choice", 3.0f}};
    for (const auto& r : ranges) {
        // Neither -1 is an expected bound, so a query that reports success without writing both
        // values is caught.
        float lo = -1, hi = -1;
        EXPECT_EQ(module->range(*module->indexOf(r.name), lo, hi), ffgl::kSuccess) << r.name;
        EXPECT_EQ(lo, 0.0f) << r.name;
        EXPECT_EQ(hi, r.hi) << r.name;
    }
    EXPECT_EQ(module->parameterUsage(0), 0u);
    EXPECT_EQ(call(ffgl::kGetShortName, mixedFromUInt(0)).PointerValue, nullptr);
    EXPECT_EQ(call(ffgl::kGetNumFileParameterExtensions, mixedFromUInt(0)).UIntValue, 0u);

    // The size starts at 7 by 7, so the zeros below show that the module clears it even though the
    // call fails.
    GetThumbnailStruct thumbnail{7, 7, nullptr};
    EXPECT_EQ(call(ffgl::kGetThumbnail, mixedFromPointer(&thumbnail)).UIntValue, ffgl::kFailure);
    EXPECT_EQ(thumbnail.width, 0u);
    EXPECT_EQ(thumbnail.height, 0u);

    // The group is copied without a terminator, at most maxToWrite bytes.
    char buffer[8];
    // The filler shows where writing stops: with a limit of 3, the group "Display" gives "Dis" and
    // the fourth byte is still '#'.
    std::memset(buffer, '#', sizeof buffer);
    GetStringStruct group{*module->indexOf("Percent"), buffer, 3};
    EXPECT_EQ(call(ffgl::kGetParameterGroup, mixedFromPointer(&group)).UIntValue, ffgl::kSuccess);
    EXPECT_EQ(std::string(buffer, 4), "Dis#");
    // No room at all is a failure, not an empty success.
    group.maxToWrite = 0;
    EXPECT_EQ(call(ffgl::kGetParameterGroup, mixedFromPointer(&group)).UIntValue, ffgl::kFailure);
}

TEST_F(DispatchTest, InstanceCallsAnswerAsDocumented) {
    auto instance = instantiate(module);
    ASSERT_TRUE(instance);
    uint32_t code = 0;
    char name[16] = {};
    // The limit is 15 of the 16 zeroed bytes, so the last one stays a terminator whatever is
    // copied.
    GetStringStruct displayName{0, name, sizeof name - 1};
    EXPECT_EQ(call(ffgl::kGetParameterDisplayName, mixedFromPointer(&displayName), instance->id()).UIntValue,
              ffgl::kSuccess);
    EXPECT_EQ(name[0], '\0') << "the name stands";
    // Refused even with a live instance and a valid structure.
    SetParameterElementValueStruct element{0, 0, mixedFromUInt(0)};
    EXPECT_EQ(call(ffgl::kSetParameterElementValue, mixedFromPointer(&element), instance->id()).UIntValue,
              ffgl::kFailure);
    EXPECT_EQ(instance->setHostInfo("Test Host", "1.0"), ffgl::kSuccess);
    EXPECT_EQ(instance->setSampleRate(48000), ffgl::kSuccess);
    EXPECT_EQ(instance->connect(), ffgl::kSuccess);
    EXPECT_EQ(instance->resize(FFGLViewportStruct{0, 0, 128, 72}), ffgl::kSuccess);
    EXPECT_EQ(instance->disconnect(), ffgl::kSuccess);
    (void)code;
    EXPECT_TRUE(instance->glStateViolations().empty());
}

}  // namespace
