// Module, Instance and runFrame against a tiny fake FFGL module
// (fake_plugin.cpp, built as FakePlugin.so; its path comes in PW_FAKE_PLUGIN_PATH).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"

namespace {

using namespace pw::host;

// Each test gets its own GL context and a loaded fake module. Objects made in a test body are
// destroyed before TearDown, so instances and targets are gone while the context is still current.
class FakeModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Result<std::unique_ptr<GlContext>> c = GlContext::create();
        ASSERT_TRUE(c.ok()) << c.error();
        context_ = std::move(c).value();
        ASSERT_TRUE(context_->makeCurrent());
        // The log is shared by the whole process, and a later test compares the full message list,
        // so lines from earlier tests must go first.
        HostLog::clear();
        Result<std::shared_ptr<Module>> m = Module::load(PW_FAKE_PLUGIN_PATH);
        ASSERT_TRUE(m.ok()) << m.error();
        module_ = *m;
    }
    void TearDown() override {
        // This has to run before doneCurrent(), because the check reads the state of the current
        // context.
        EXPECT_EQ(checkGlState({}), "") << "the test left GL state dirty";
        module_.reset();
        GlContext::doneCurrent();
    }
    std::unique_ptr<GlContext> context_;
    std::shared_ptr<Module> module_;
};

TEST(ModuleLoadTest, ReportsAMissingFile) {
    Result<std::shared_ptr<Module>> m = Module::load("/nonexistent/Nothing.so");
    ASSERT_FALSE(m.ok());
    EXPECT_NE(m.error().find("/nonexistent/Nothing.so"), std::string::npos);
}

TEST(ModuleLoadTest, ReportsAModuleWithoutPlugMain) {
    // The maths library is a real shared object that loads but exports no plugMain, so the error
    // comes from the symbol lookup and not from opening the file.
    Result<std::shared_ptr<Module>> m = Module::load("libm.so.6");
    ASSERT_FALSE(m.ok());
    EXPECT_NE(m.error().find("plugMain"), std::string::npos);
}

TEST_F(FakeModuleTest, ReadsInfoAndExtendedInfo) {
    Result<PluginInfo> info = module_->info();
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info->id, "FAKE");
    EXPECT_EQ(info->name, "Fake");
    EXPECT_EQ(info->type, ffgl::kTypeSource);
    EXPECT_EQ(info->apiMajor, 2u);
    EXPECT_EQ(info->apiMinor, 1u);
    Result<ExtendedInfo> ext = module_->extendedInfo();
    ASSERT_TRUE(ext.ok());
    EXPECT_EQ(ext->description, "Fake plug-in for host tests");
    EXPECT_TRUE(module_->hasLogCallbackExport());
    // The fake answers 1 for kCapSetTime and 0 for every other capability, so both answers are
    // covered.
    EXPECT_EQ(module_->capability(ffgl::kCapSetTime), 1u);
    EXPECT_EQ(module_->capability(ffgl::kCapMaxInputs), 0u);
}

// The positions checked here are the fake's enum order: Brightness 0, Mode 1, Label 2, Leak Blend
// 3. No instance exists, so the values are the module-wide defaults.
TEST_F(FakeModuleTest, ReadsTheParameterList) {
    const std::vector<ParamInfo>& params = module_->params();
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0].name, "Brightness");
    EXPECT_EQ(params[0].type, ffgl::kParamStandard);
    EXPECT_FLOAT_EQ(params[0].defaultValue, 0.5f);
    EXPECT_EQ(params[0].group, "Look");
    EXPECT_TRUE(params[0].hasRange);
    EXPECT_FLOAT_EQ(params[0].rangeMax, 1.0f);
    const ParamInfo* mode = module_->findParam("Mode");
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->elements.size(), 3u);
    EXPECT_EQ(mode->elements[2].label, "Blue");
    EXPECT_FLOAT_EQ(mode->elements[2].value, 2.0f);
    EXPECT_EQ(mode->separators, std::vector<uint32_t>{2});
    EXPECT_EQ(params[2].defaultText, "hello");
    // For Label the fake reports success but writes no bytes, so an empty group is a valid answer
    // and not a failure.
    EXPECT_EQ(params[2].group, "");
    EXPECT_FALSE(params[3].defaultVisible);
    EXPECT_EQ(module_->indexOf("Leak Blend"), 3u);
    // An element's value equals its position in the fake, so Green, the second element, gives 1.0.
    EXPECT_EQ(module_->optionValue("Mode", "Green"), 1.0f);
    EXPECT_FALSE(module_->optionValue("Mode", "Purple").has_value());
    // The fake answers a null pointer for a number past its four parameters, and the host turns
    // that into an empty optional.
    EXPECT_FALSE(module_->parameterName(99).has_value());
}

TEST_F(FakeModuleTest, InstanceSetsGetsAndShowsValues) {
    Result<std::unique_ptr<Instance>> r = Instance::create(module_, 640, 360, {true});
    ASSERT_TRUE(r.ok()) << r.error();
    Instance& inst = **r;
    // Comparing the whole list also proves that loading the module logged nothing after SetUp
    // cleared the log.
    EXPECT_EQ(HostLog::messages(), std::vector<std::string>{"fake: instantiate 640x360"});
    EXPECT_EQ(inst.setFloatNamed("Brightness", 0.25f), ffgl::kSuccess);
    EXPECT_FLOAT_EQ(inst.getFloat(0), 0.25f);
    EXPECT_EQ(inst.displayText(0), "0.25");
    // Red has value 0, so this change neither shows Leak Blend nor touches Brightness. That is why
    // visibility(3) is still 0 further down.
    EXPECT_EQ(inst.setOptionNamed("Mode", "Red"), ffgl::kSuccess);
    EXPECT_EQ(inst.displayText(1), "Red");
    EXPECT_EQ(inst.setTextNamed("Label", "abc"), ffgl::kSuccess);
    EXPECT_EQ(inst.getText(2), "abc");
    EXPECT_EQ(inst.setFloatNamed("Nope", 1.0f), ffgl::kFailure);
    EXPECT_NE(inst.lastError().find("Nope"), std::string::npos);
    EXPECT_EQ(inst.setOptionNamed("Mode", "Purple"), ffgl::kFailure);
    EXPECT_FALSE(inst.displayText(42).has_value()) << "the failure pointer is no text";
    EXPECT_EQ(inst.visibility(3), 0u);
    EXPECT_TRUE(inst.glStateViolations().empty()) << inst.glStateViolations().front();
    EXPECT_EQ(inst.deinstantiate(), ffgl::kSuccess);
    // The fake deletes its object on deinstantiate and does not check the pointer afterwards, so
    // the host itself has to refuse this call.
    EXPECT_EQ(inst.setFloat(0, 1.0f), ffgl::kFailure) << "no call after deinstantiate";
}

TEST_F(FakeModuleTest, EventsCountThenDrainWithCapacity) {
    Result<std::unique_ptr<Instance>> r = Instance::create(module_, 64, 64);
    ASSERT_TRUE(r.ok());
    Instance& inst = **r;
    // Starting from 99 shows that the call really writes the 0.
    uint32_t count = 99;
    EXPECT_EQ(inst.pendingEventCount(&count), ffgl::kSuccess);
    EXPECT_EQ(count, 0u);
    // Blue raises two events at once: a value event on Brightness (0) and a visibility event on
    // Leak Blend (3).
    ASSERT_EQ(inst.setOptionNamed("Mode", "Blue"), ffgl::kSuccess);
    EXPECT_EQ(inst.pendingEventCount(&count), ffgl::kSuccess);
    EXPECT_EQ(count, 2u);
    // The fake hands out events in index order and clears only those it has copied. With room for
    // one, Brightness leaves the queue and Leak Blend waits for the next call.
    std::vector<ParamEvent> first = inst.drainEvents(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].index, 0u);
    EXPECT_EQ(first[0].flags, ffgl::kEventValue);
    std::vector<ParamEvent> rest = inst.collectEvents();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].index, 3u);
    EXPECT_EQ(rest[0].flags, ffgl::kEventVisibility);
    EXPECT_TRUE(inst.collectEvents().empty());
}

TEST_F(FakeModuleTest, RunFrameDrawsIntoTheTargetAndReReadsEvents) {
    Result<std::unique_ptr<Instance>> r = Instance::create(module_, 8, 4, {true});
    ASSERT_TRUE(r.ok());
    Instance& inst = **r;
    Result<RenderTarget> target = RenderTarget::create(8, 4);
    ASSERT_TRUE(target.ok());

    FrameRequest req;
    req.time = 1.5;
    req.beat = BeatInfo{128.0f, 0.25f};
    req.changes.push_back({1, 2.0f});  // Mode = Blue
    // The Mode change must arrive before the draw. Mode then pushes Brightness from 0.5 to 1, so
    // blue reads 255 instead of 128.
    const FrameResult f = runFrame(inst, *target, req);
    EXPECT_TRUE(f.ok());
    ASSERT_EQ(f.events.size(), 2u);
    EXPECT_EQ(f.events[0].index, 0u);
    EXPECT_EQ(f.events[0].value, 1.0f);
    EXPECT_EQ(f.events[1].index, 3u);
    EXPECT_EQ(f.events[1].visible, true);
    // The far corner of the 8x4 target shows that the clear covered the full width and height.
    const Rgba8 p = target->readPixel(7, 3);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.b, 255);
    EXPECT_EQ(p.a, 255);
    EXPECT_TRUE(inst.glStateViolations().empty()) << inst.glStateViolations().front();
    EXPECT_EQ(currentDrawFramebuffer(), 0u) << "a frame leaves framebuffer 0 bound";
}

TEST_F(FakeModuleTest, StateCheckCatchesAPlugInThatLeavesBlendOn) {
    Result<std::unique_ptr<Instance>> r = Instance::create(module_, 4, 4, {true});
    ASSERT_TRUE(r.ok());
    Instance& inst = **r;
    Result<RenderTarget> target = RenderTarget::create(4, 4);
    ASSERT_TRUE(target.ok());
    ASSERT_EQ(inst.setFloatNamed("Leak Blend", 1.0f), ffgl::kSuccess);
    EXPECT_EQ(inst.processFrame(*target), ffgl::kSuccess);
    ASSERT_EQ(inst.glStateViolations().size(), 1u);
    EXPECT_NE(inst.glStateViolations()[0].find("after process frame (17): blend enabled"), std::string::npos)
        << inst.glStateViolations()[0];
    // The fake never turns blending off again, so the test does it, or TearDown would find the
    // state dirty.
    glDisable(GL_BLEND);

    // The list must be emptied first, or the old entry would still be there when the next check
    // expects none.
    inst.clearGlStateViolations();
    inst.setGlStateCheck(false);
    EXPECT_EQ(inst.processFrame(*target), ffgl::kSuccess);
    EXPECT_TRUE(inst.glStateViolations().empty()) << "no checking when switched off";
    glDisable(GL_BLEND);
}

TEST_F(FakeModuleTest, InstancesOnTwoContextsAndTwoModules) {
    Result<std::unique_ptr<GlContext>> other = GlContext::create();
    ASSERT_TRUE(other.ok());
    Result<std::shared_ptr<Module>> second = Module::load(PW_FAKE_PLUGIN_PATH);
    ASSERT_TRUE(second.ok());

    Result<std::unique_ptr<Instance>> a = Instance::create(module_, 4, 4);
    ASSERT_TRUE(a.ok());
    // Instance a was created on the fixture's context. From here the second context is current, so
    // b and its target belong to that one.
    ASSERT_TRUE((*other)->makeCurrent());
    Result<std::unique_ptr<Instance>> b = Instance::create(*second, 4, 4);
    ASSERT_TRUE(b.ok());
    Result<RenderTarget> tb = RenderTarget::create(4, 4);
    ASSERT_TRUE(tb.ok());
    EXPECT_EQ((*b)->processFrame(*tb), ffgl::kSuccess);
    // 0.5 * 255 is 127.5, which is stored as 128.
    EXPECT_EQ(tb->readPixel(0, 0).g, 128);  // Mode Green at brightness 0.5
    EXPECT_EQ(currentDrawFramebuffer(), 0u) << "a frame leaves framebuffer 0 bound";
    // The target's GL names belong to the second context, so it is released while that context is
    // still current.
    tb = RenderTarget();

    ASSERT_TRUE(context_->makeCurrent());
    // b's destructor switches to its own context for deinstantiate and back.
    b = Error{"released"};
    EXPECT_TRUE(context_->isCurrent());
    EXPECT_EQ((*a)->deinstantiate(), ffgl::kSuccess);
}

TEST_F(FakeModuleTest, RawCallsReachPlugMainAsGiven) {
    EXPECT_EQ(module_->callUInt(ffgl::kInitialiseV1, 0), ffgl::kFailure);
    // A null viewport makes the fake refuse. Calls that answer with a pointer report failure as a
    // special pointer value, not as a status code.
    EXPECT_TRUE(isFailurePointer(module_->call(ffgl::kInstantiateGL, mixedFromPointer(nullptr))));
    EXPECT_EQ(module_->callUInt(ffgl::kGetParameterType, 77), ffgl::kFailure);
    uint32_t code = 0;
    EXPECT_FALSE(module_->parameterGroup(0, 1, &code).has_value()) << "capacity 1 passes maxToWrite 0";
    EXPECT_EQ(code, ffgl::kFailure);
    // The fake copies two bytes of "Look" without a terminator, so the host has to end the string
    // itself.
    EXPECT_EQ(module_->parameterGroup(0, 3), "Lo") << "capacity 3 passes maxToWrite 2";
}

}  // namespace
