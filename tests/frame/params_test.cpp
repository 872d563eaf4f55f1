// Parameters as a host sees them through plugMain: registration, set and get
// by kind, value texts, and the events a plug-in raises. Driven through the
// fixture module, which declares one parameter of every kind and display.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/gl_test.h"

namespace {

using pw::host::Instance;
using pw::host::Module;

// Gives each test a new instance of the fixture module, so values start from the declared defaults
// and changes made by one test don't reach the next. Tests write through the instance and read
// back values, texts and events. The GL state check at the end applies to all of them.
class ParamsTest : public pwtest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        module = load(pwtest::fixtureModulePath());
        ASSERT_TRUE(module);
        instance = instantiate(module);
        ASSERT_TRUE(instance);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp failed, so there may be no instance to check.
        if (instance) {
            EXPECT_TRUE(instance->glStateViolations().empty());
        }
    }
    // The lookup is used unchecked, so pass only names that the fixture module declares.
    uint32_t index(const char* name) const { return *module->indexOf(name); }
    // A missing text becomes "<null>", which matches no expected text and shows up clearly in the
    // failure message.
    std::string display(const char* name) { return instance->displayText(index(name)).value_or("<null>"); }

    // Members are destroyed in reverse order, so the instance goes before this reference to its
    // module is released.
    std::shared_ptr<Module> module;
    std::unique_ptr<Instance> instance;
};

TEST_F(ParamsTest, RegistrationDescribesEveryKind) {
    struct Row {
        const char* name;
        uint32_t type;
        float defaultValue;
        const char* group;
        uint32_t elements;
    };
    const Row rows[] = {
        {"Toggle", ffgl::kParamBoolean, 1.0f, "Kinds", 0},
        {"Button", ffgl::kParamEvent, 0.0f, "Kinds", 0},
        {"Level", ffgl::kParamStandard, 0.5f, "Kinds", 1},
        {"Percent", ffgl::kParamStandard, 0.5f, "Display", 1},
        {"Choice", ffgl::kParamOption, 1.0f, "Kinds", 4},
        {"Text", ffgl::kParamText, 0.0f, "Kinds", 1},
        {"Tint", ffgl::kParamHue, 0.25f, "Kinds", 1},
        {"Tint_Sat", ffgl::kParamSaturation, 0.5f, "Kinds", 1},
        {"Tint_Bri", ffgl::kParamBrightness, 0.75f, "Kinds", 1},
        {"Tint_Alpha", ffgl::kParamAlpha, 1.0f, "Kinds", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const pw::host::ParamInfo* p = module->findParam(r.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, r.type);
        // A text's default is a string, so it is checked separately below.
        if (r.type != ffgl::kParamText) {
            EXPECT_EQ(p->defaultValue, r.defaultValue);
        }
        EXPECT_EQ(p->group, r.group);
        EXPECT_EQ(p->elementCount, r.elements);
        EXPECT_TRUE(p->defaultVisible);
    }
    // A colour takes neighbouring indices. Alpha is three after hue, which leaves room for just
    // saturation and brightness between them.
    EXPECT_EQ(module->findParam("Tint_Alpha")->index, module->findParam("Tint")->index + 3);
    EXPECT_EQ(module->findParam("Text")->defaultText, "hello");

    const pw::host::ParamInfo* choice = module->findParam("Choice");
    ASSERT_EQ(choice->elements.size(), 4u);
    const char* labels[] = {"Zero", "One", "Two", "Three"};
    // An element's value equals its position, so setting Choice to 2 selects "Two".
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(choice->elements[i].label, labels[i]);
        EXPECT_EQ(choice->elements[i].value, static_cast<float>(i));
    }
    EXPECT_EQ(choice->separators, std::vector<uint32_t>{2});
    // Choice has a single separator, so ordinal 1 is already past the end.
    EXPECT_EQ(module->separatorElementIndex(choice->index, 1), ffgl::kFailure);
    EXPECT_EQ(module->separatorCount(index("Level")), 0u);
}

TEST_F(ParamsTest, SetFloatStoresByKind) {
    struct Case {
        const char* name;
        float input;
        float stored;
    };
    // Toggle and Button turn on only above 0.5: 0.6 stores 1, while exactly 0.5 stores 0. Level
    // and the colour parts are clamped to 0 to 1. Choice is clamped to its last index, so 7 stores
    // 3, but it is not rounded: 2.6 stays 2.6.
    const Case cases[] = {
        {"Toggle", 0.6f, 1.0f}, {"Toggle", 0.5f, 0.0f}, {"Button", 0.7f, 1.0f},  {"Button", 0.2f, 0.0f},
        {"Level", -1.0f, 0.0f}, {"Level", 2.0f, 1.0f},  {"Level", 0.25f, 0.25f}, {"Tint", 1.5f, 1.0f},
        {"Choice", 2.6f, 2.6f}, {"Choice", 7.0f, 3.0f}, {"Choice", -1.0f, 0.0f}, {"Tint_Alpha", -0.1f, 0.0f},
    };
    for (const Case& c : cases) {
        // Clamping is not an error, so values outside the range also report success.
        EXPECT_EQ(instance->setFloat(index(c.name), c.input), ffgl::kSuccess);
        EXPECT_EQ(instance->getFloat(index(c.name)), c.stored) << c.name << " set to " << c.input;
    }
}

TEST_F(ParamsTest, NonFiniteValuesAreIgnoredWithSuccess) {
    const uint32_t level = index("Level");
    // 0.3 is neither the default 0.5 nor a limit. Reading it back shows that the bad value was
    // dropped, not replaced by the default or clamped, as infinity would be to 1.
    instance->setFloat(level, 0.3f);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(instance->setFloat(level, bad), ffgl::kSuccess);
        EXPECT_EQ(instance->getFloat(level), 0.3f);
    }
}

TEST_F(ParamsTest, OutOfRangeAndWrongKindFail) {
    const uint32_t count = module->parameterCount();
    EXPECT_EQ(instance->setFloat(count, 0.5f), ffgl::kFailure);
    EXPECT_EQ(instance->setText(count, "x"), ffgl::kFailure);
    // Compared as raw bits, because a NaN is unequal even to itself and would make a float
    // comparison misleading.
    EXPECT_EQ(instance->getBits(count), 0u) << "get parameter reads 0.0, not NaN";
    EXPECT_EQ(instance->displayText(count), std::nullopt);
    EXPECT_EQ(instance->visibility(count), ffgl::kFailure);
    EXPECT_EQ(module->parameterName(count), std::nullopt);
    EXPECT_EQ(module->parameterType(count), ffgl::kFailure);
    EXPECT_EQ(module->parameterDefaultBits(count), ffgl::kFailure);
}

TEST_F(ParamsTest, TextsAreKeptUpTo200Bytes) {
    const uint32_t text = index("Text");
    EXPECT_EQ(instance->getText(text), "hello");
    // Longer than the 15 characters the Custom parameter's display text is held to, so it shows
    // that text parameters don't share that limit.
    const std::string forty(40, 'a');
    EXPECT_EQ(instance->setText(text, forty.c_str()), ffgl::kSuccess);
    EXPECT_EQ(instance->getText(text), forty);
    EXPECT_EQ(instance->displayText(text), forty) << "a text is shown whole";
    // Too long a text is shortened rather than refused: of 250 bytes, 200 remain.
    const std::string long_(250, 'b');
    instance->setText(text, long_.c_str());
    EXPECT_EQ(instance->getText(text), std::string(200, 'b'));
    // A null text counts as an empty one and clears the parameter.
    EXPECT_EQ(instance->setText(text, nullptr), ffgl::kSuccess);
    EXPECT_EQ(instance->getText(text), "");
}

TEST_F(ParamsTest, ValueTexts) {
    struct Case {
        const char* name;
        float value;
        const char* text;
    };
    // Each display maps the stored 0 to 1 in its own way: at 0.5, Percent reads 50% but Percent2
    // 100%, and Byte reads 127.5, half of 255. Signed and Stops are centred on 0.5 and keep the
    // plus sign at zero. Unknown falls back to the three decimals Level uses. Choice picks the
    // nearest element, so 1.49 is "One" and 1.5 is "Two".
    const Case cases[] = {
        {"Level", 0.5f, "0.500"},
        {"Percent", 0.5f, "50%"},
        {"Percent2", 0.5f, "100%"},
        {"Degrees", 0.5f, "180 deg"},
        {"Degrees", 1.0f, "360 deg"},
        {"Signed", 0.5f, "+0"},
        {"Signed", 0.0f, "-100"},
        {"Signed", 1.0f, "+100"},
        {"Byte", 0.5f, "127.5"},
        {"Scale", 0.5f, "x1.00"},
        {"Scale", 1.0f, "x4.00"},
        {"Stops", 0.5f, "+0.00 EV"},
        {"Stops", 0.0f, "-2.00 EV"},
        {"Speed", 0.0f, "x0.00"},
        {"Speed", 0.002f, "x0.00"},
        {"Speed", 0.5f, "x1.00"},
        {"Speed", 1.0f, "x20.00"},
        {"Unknown", 0.5f, "0.500"},
        {"Custom", 0.5f, "twenty characte"},
        {"Toggle", 1.0f, "On"},
        {"Toggle", 0.0f, "Off"},
        {"Button", 0.0f, "Off"},
        {"Button", 1.0f, "On"},
        {"Choice", 1.49f, "One"},
        {"Choice", 1.5f, "Two"},
        {"Choice", 3.0f, "Three"},
        {"Tint", 0.25f, "0.250"},
    };
    for (const Case& c : cases) {
        // The text is made from the stored value, so the value has to be set first.
        instance->setFloat(index(c.name), c.value);
        EXPECT_EQ(display(c.name), c.text) << c.name << " at " << c.value;
    }
}

TEST_F(ParamsTest, DisplayBufferIsReusedAndNeverOverrun) {
    for (int i = 0; i < 1000; ++i) {
        // Alternates between 0 and 1, so the value keeps changing between reads. The expected text
        // has 15 characters, which fill a 16-byte buffer together with the terminator.
        instance->setFloat(index("Custom"), static_cast<float>(i % 2));
        ASSERT_EQ(display("Custom"), "twenty characte");
    }
}

TEST_F(ParamsTest, OnParamChangedOnlyForRealChanges) {
    using ChangedCalls = int32_t (*)(void*);
    // RTLD_NOLOAD returns a handle only if the module is already loaded, so the counter read here
    // belongs to the copy the instance runs in. The handle still adds a reference, which dlclose
    // gives back at the end.
    void* handle = dlopen(pwtest::fixtureModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto changedCalls = reinterpret_cast<ChangedCalls>(dlsym(handle, "PWFixture_ChangedCalls"));
    ASSERT_NE(changedCalls, nullptr);
    EXPECT_EQ(changedCalls(instance->id()), 0) << "defaults applied at instantiation change nothing";
    // Level starts at 0.5. Going to 0.7 is the first change and the repeat is none. 5.0 is clamped
    // to 1.0 and is the second, and the final 1.0 equals what is stored. The comparison is
    // therefore made after clamping.
    instance->setFloat(index("Level"), 0.7f);
    instance->setFloat(index("Level"), 0.7f);
    instance->setFloat(index("Level"), 5.0f);
    instance->setFloat(index("Level"), 1.0f);
    EXPECT_EQ(changedCalls(instance->id()), 2);
    dlclose(handle);
}

TEST_F(ParamsTest, EventsAreCountedThenDrainedInIndexOrder) {
    const uint32_t level = index("Level"), percent = index("Percent");
    // Starts at 99 so that a count that was never written can't pass for zero.
    uint32_t pending = 99;
    EXPECT_EQ(instance->pendingEventCount(&pending), ffgl::kSuccess);
    EXPECT_EQ(pending, 0u);

    instance->setFloat(index("Toggle"), 0.0f);  // hides Level, with notify
    instance->setFloat(index("Button"), 1.0f);  // the plug-in writes Percent itself
    EXPECT_EQ(instance->visibility(level), 0u);
    EXPECT_EQ(module->defaultVisibility(level), 1u) << "the declared default stays";
    EXPECT_EQ(instance->getFloat(percent), 0.25f);
    instance->pendingEventCount(&pending);
    // Two, not four: the host's own writes to Toggle and Button raise no events, only the
    // plug-in's changes to Level and Percent do.
    EXPECT_EQ(pending, 2u);
    instance->pendingEventCount(&pending);
    EXPECT_EQ(pending, 2u) << "counting clears nothing";

    // With room for one event, the drain hands over Level's and leaves Percent's waiting for the
    // next call.
    auto first = instance->drainEvents(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].index, level);
    // An exact match: hiding a parameter must not also flag its value as changed.
    EXPECT_EQ(first[0].flags, ffgl::kEventVisibility);
    auto rest = instance->drainEvents(8);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].index, percent);
    EXPECT_EQ(rest[0].flags, ffgl::kEventValue);
    EXPECT_TRUE(instance->drainEvents(8).empty());

    // Toggle is already 0 and Level already hidden, so writing the same value again must stay
    // silent.
    instance->setFloat(index("Toggle"), 0.0f);
    EXPECT_TRUE(instance->drainEvents(8).empty()) << "no change, no event";
}

}  // namespace
