// What both plug-ins answer to everything a careless or broken host can send
// through plugMain: every function code, null and unknown instance ids, null
// structures, indices out of range, values that are not numbers, long texts,
// broken frame structures and odd call orders. Nothing may crash and every
// answer is the one the interface gives; frames afterwards stay finite.
#include <GL/glew.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/link_table.h"
#include "tests/support/gl_test.h"

namespace {

using pw::host::Instance;
using pw::host::mixedFromPointer;
using pw::host::mixedFromUInt;
using pw::host::Module;

// Runs each test against both the source and the effect plug-in, sending malformed or oddly
// ordered calls through the host's `Module` and `Instance` wrappers. `answers` compares a raw
// reply with the kind of answer expected, and `globalAnswer` supplies that kind for a zero input.
// `ValidInputs` keeps the rest of a call well formed so that a single fault is tested at a time,
// and `FloatTarget` reads frames back without clamping. Many tests end with an ordinary frame and
// a look at the GL state, to show that the abuse left the instance usable. `hasInput` tells the
// effect from the source wherever their answers differ.
constexpr uint32_t kW = 32, kH = 18;
constexpr uintptr_t kFailurePointer = ffgl::kFailurePointer;

// `path` is a function and not a string, so the module path is worked out when a test runs and not
// while the static table below is set up.
struct PluginCase {
    const char* name;
    std::string (*path)();
    bool hasInput;
};

// GoogleTest finds this by argument lookup and prints the name in failure messages. Without it the
// parameter would appear as raw bytes.
void PrintTo(const PluginCase& plugin, std::ostream* out) {
    *out << plugin.name;
}

// The order counts: the source is entry 0 and the effect entry 1, and the test with foreign
// instance ids picks the other plug-in by that index.
const PluginCase kPlugins[] = {
    {"Source", pwtest::sourceModulePath, false},
    {"Effect", pwtest::effectModulePath, true},
};

// The answer a call must give.
enum class Answer {
    Success,         // 0
    Failure,         // 0xFFFFFFFF
    FailurePointer,  // the pointer value 0xFFFFFFFF
    Null,            // a null pointer
    Pointer,         // a real pointer
    Zero,            // the integer 0
    Flag,            // 0 or 1
    Count,           // the number of parameters
    // For answers whose value depends on the plug-in, so that the test does not have to repeat its
    // parameter table.
    Answered,        // anything but the failure code
};

::testing::AssertionResult answers(FFMixed r, Answer expected, uint32_t paramCount) {
    // `UIntValue` reads 32 bits of the answer and `PointerValue` its full width. On a 64-bit
    // platform the value 0x1FFFFFFFF would therefore pass as `Failure` but not as
    // `FailurePointer`, which needs the upper half to be zero.
    const auto bits = reinterpret_cast<uintptr_t>(r.PointerValue);
    bool ok = false;
    switch (expected) {
        case Answer::Success: ok = r.UIntValue == ffgl::kSuccess; break;
        case Answer::Failure: ok = r.UIntValue == ffgl::kFailure; break;
        case Answer::FailurePointer: ok = bits == kFailurePointer; break;
        case Answer::Null: ok = r.PointerValue == nullptr; break;
        case Answer::Pointer: ok = bits != 0 && bits != kFailurePointer; break;
        case Answer::Zero: ok = r.UIntValue == 0; break;
        case Answer::Flag: ok = r.UIntValue == 0 || r.UIntValue == 1; break;
        case Answer::Count: ok = r.UIntValue == paramCount; break;
        case Answer::Answered: ok = r.UIntValue != ffgl::kFailure; break;
    }
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "answered 0x" << std::hex << bits << ", expected answer kind "
                                         << static_cast<int>(expected);
}

// Global calls with a zero input (index 0, or a null structure), whatever the
// instance id says. Codes not listed fail.
Answer globalAnswer(uint32_t code) {
    switch (code) {
        case ffgl::kGetInfo:
        case ffgl::kGetExtendedInfo:
        case ffgl::kGetParameterName: return Answer::Pointer;
        case ffgl::kDeinitialise:
        case ffgl::kInitialiseV2: return Answer::Success;
        case ffgl::kGetNumParameters: return Answer::Count;
        case ffgl::kGetParameterDefault:
        case ffgl::kGetParameterType:
        case ffgl::kGetNumParameterElements:
        case ffgl::kGetNumElementSeparators: return Answer::Answered;
        // These two return a pointer, so their failure is the pointer value and not null. The
        // display text fails here because no instance is given, and the instantiation because its
        // viewport is null.
        case ffgl::kGetParameterDisplay:
        case ffgl::kInstantiateGL: return Answer::FailurePointer;
        case ffgl::kGetPluginCaps:
        case ffgl::kGetParameterUsage:
        case ffgl::kGetNumFileParameterExtensions: return Answer::Zero;
        case ffgl::kGetShortName:
        case ffgl::kGetParameterElementName:
        case ffgl::kGetFileParameterExtension: return Answer::Null;
        case ffgl::kGetParameterVisibility: return Answer::Flag;
        // This also covers the codes that need an instance, and the numbers that mean nothing to
        // the interface.
        default: return Answer::Failure;
    }
}

// Every code the interface has, its neighbours up to 60, and the last one.
std::vector<uint32_t> everyCode() {
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code <= 60; ++code) codes.push_back(code);
    codes.push_back(0xFFFFFFFFu);
    return codes;
}

// The codes sent to each bad id in `PerInstanceCodesRefuseIdsTheyNeverHandedOut`. A code that
// starts to depend on an instance has to be added here, or that test does not cover it.
const uint32_t kInstanceCodes[] = {7, 8, 9, 16, 17, 19, 20, 21, 22, 23, 37, 38, 39, 40, 45, 46, 49, 51};

// Valid structures for every code that takes one, so that a failure can only
// come from what the test varies (the instance id, an index).
struct ValidInputs {
    // The same index goes into each structure that has one, so a test can vary it in a single
    // place. The string capacity is stated as 63 of the 64 bytes, which keeps the last byte zero
    // as a terminator.
    explicit ValidInputs(uint32_t index)
        : set{index, pw::host::mixedFromFloat(0.5f)},
          element{index, 0},
          elementValue{index, 0, mixedFromUInt(0)},
          range{index, {0.0f, 0.0f}},
          separator{index, 0},
          string{index, buffer, sizeof buffer - 1} {}

    // Picks the structure that belongs to the code. The result points into this object, so the
    // object must outlive the call; the tests make a new one for each call, so nothing written by
    // one call is seen by the next.
    FFMixed input(uint32_t code, uint32_t index) {
        switch (code) {
            case ffgl::kSetParameter: return mixedFromPointer(&set);
            case ffgl::kProcessOpenGL: return mixedFromPointer(&frame);
            case ffgl::kInstantiateGL:
            case ffgl::kResize: return mixedFromPointer(&viewport);
            case ffgl::kSetTime: return mixedFromPointer(&seconds);
            case ffgl::kGetParameterElementName:
            case ffgl::kGetParameterElementValue: return mixedFromPointer(&element);
            case ffgl::kSetParameterElementValue: return mixedFromPointer(&elementValue);
            case ffgl::kSetBeatInfo: return mixedFromPointer(&beat);
            case ffgl::kSetHostInfo: return mixedFromPointer(&host);
            case ffgl::kGetRange: return mixedFromPointer(&range);
            case ffgl::kGetThumbnail: return mixedFromPointer(&thumbnail);
            case ffgl::kGetParameterEvents: return mixedFromPointer(&events);
            case ffgl::kGetSeparatorElementIndex: return mixedFromPointer(&separator);
            case ffgl::kGetParameterGroup:
            case ffgl::kGetParameterDisplayName: return mixedFromPointer(&string);
            // The remaining codes take the index itself as their input, or ignore it.
            default: return mixedFromUInt(index);
        }
    }

    SetParameterStruct set;
    ProcessOpenGLStruct frame{0, nullptr, 0};
    FFGLViewportStruct viewport{0, 0, kW, kH};
    double seconds = 1.0;
    GetParameterElementNameStruct element;
    SetParameterElementValueStruct elementValue;
    SetBeatinfoStruct beat{120.0f, 0.0f};
    SetHostinfoStruct host{"Host", "1.0"};
    GetRangeStruct range;
    GetThumbnailStruct thumbnail{0, 0, nullptr};
    GetParamEventsStruct events{0, nullptr};
    GetSeparatorElementIndexStruct separator;
    char buffer[64] = {};
    // Points at `buffer` in this same object, so a copy of a `ValidInputs` would still write into
    // the original's buffer.
    GetStringStruct string;
};

// An RGBA32F target: what an 8-bit target would clamp away (a NaN among it)
// reads back as the plug-in wrote it.
class FloatTarget {
public:
    // Needs a current context. Texture and framebuffer are unbound again at the end, so the
    // plug-in's first frame does not start with them bound.
    FloatTarget() {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kW, kH, 0, GL_RGBA, GL_FLOAT, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        // Kept for the test to check, because a fatal GoogleTest assertion cannot be used in a
        // constructor.
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The names belong to the context they were made on, so that context must be current here as
    // well.
    ~FloatTarget() {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &texture_);
    }
    // A copy would hold the same GL names, and the second destructor would delete them again.
    FloatTarget(const FloatTarget&) = delete;
    FloatTarget& operator=(const FloatTarget&) = delete;

    bool complete() const { return complete_; }

    // Draws one frame with the framebuffer bound and the viewport set, as a host would leave them.
    // A null `input` is passed as a count of 0, so the source gets no texture at all and not an
    // array holding a null pointer.
    uint32_t render(Instance& instance, const FFGLTextureStruct* input) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, kW, kH);
        const uint32_t r = instance.processFrame(fbo_, &input, input != nullptr ? 1 : 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return r;
    }

    std::vector<float> read() const {
        // 32 * 18 * 4 = 2304 floats. Reading as GL_FLOAT from a float attachment keeps infinities,
        // NaNs and values outside 0 to 1 as they are.
        std::vector<float> px(kW * kH * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_FLOAT, px.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return px;
    }

private:
    GLuint texture_ = 0;
    GLuint fbo_ = 0;
    bool complete_ = false;
};

class HostileCalls : public pwtest::GlTest, public ::testing::WithParamInterface<PluginCase> {
protected:
    // `GlTest::SetUp` comes first because the target and the picture need its GL context. The
    // picture is an even grey, so a frame of the effect that is not finite cannot be blamed on its
    // input.
    void SetUp() override {
        GlTest::SetUp();
        module = load(GetParam().path());
        ASSERT_TRUE(module);
        count = module->parameterCount();
        auto t = pw::host::RenderTarget::create(kW, kH);
        ASSERT_TRUE(t) << t.error();
        target = std::move(*t);
        const std::vector<uint8_t> grey(kW * kH * 4, 128);
        auto p = pw::host::InputTexture::create(kW, kH, grey.data());
        ASSERT_TRUE(p) << p.error();
        picture = std::move(*p);
    }

    // Goes straight to the module. Leaving out `id` makes it a call without an instance.
    FFMixed call(uint32_t code, FFMixed input, void* id = nullptr) { return module->call(code, input, id); }

    // The inputs of a host frame: the picture for the effect, nothing for the source.
    std::vector<const FFGLTextureStruct*> inputs() const {
        return GetParam().hasInput ? std::vector<const FFGLTextureStruct*>{&picture.desc()}
                                   : std::vector<const FFGLTextureStruct*>{};
    }
    // An ordinary, well-formed frame, which the tests draw after the abuse to see whether the
    // instance still works.
    uint32_t frame(Instance& instance) { return instance.processFrame(target, inputs()); }

    // The highest value a parameter can hold.
    float top(uint32_t index) const {
        // An option's values are its element numbers, so with four elements the highest is 3;
        // other parameters end at 1. The index must be below `count`, because the parameter record
        // is used without a check.
        const pw::host::ParamInfo* p = module->param(index);
        return p->isOption() ? static_cast<float>(p->elements.size() - 1) : 1.0f;
    }

    std::shared_ptr<Module> module;
    uint32_t count = 0;
    pw::host::RenderTarget target;
    pw::host::InputTexture picture;
};

TEST_P(HostileCalls, EveryCodeWithoutAnInstance) {
    for (uint32_t code : everyCode()) {
        EXPECT_TRUE(answers(call(code, mixedFromUInt(0)), globalAnswer(code), count)) << "code " << code;
    }
    // The sweep sent the deinitialise code too, so the module is initialised again before the
    // fixture goes on using it.
    EXPECT_EQ(call(ffgl::kInitialiseV2, mixedFromUInt(0)).UIntValue, ffgl::kSuccess);
}

TEST_P(HostileCalls, EveryCodeWithANullInputOnALiveInstance) {
    auto instance = instantiate(module, kW, kH);
    ASSERT_TRUE(instance);
    void* id = instance->id();
    for (uint32_t code : everyCode()) {
        // Sending this in its turn would end the instance, and each later per-instance code would
        // then fail for the wrong reason.
        if (code == ffgl::kDeinstantiateGL) continue;  // last, below
        // Starts from the answer without an instance; the switch changes only the codes for which
        // a live id makes a difference. `kGetInputStatus`, for example, is asked about input 0,
        // which the effect has and the source does not.
        Answer expected = globalAnswer(code);
        switch (code) {
            case ffgl::kGetParameterDisplay: expected = Answer::Pointer; break;  // parameter 0's text
            case ffgl::kGetParameter: expected = Answer::Answered; break;
            case ffgl::kGetInputStatus: expected = GetParam().hasInput ? Answer::Flag : Answer::Failure; break;
            case ffgl::kConnect:
            case ffgl::kDisconnect:
            case ffgl::kSetSampleRate: expected = Answer::Success; break;
            default: break;  // the structure is null: the call fails; global calls ignore the id
        }
        EXPECT_TRUE(answers(call(code, mixedFromUInt(0), id), expected, count)) << "code " << code;
    }
    EXPECT_EQ(call(ffgl::kInitialiseV2, mixedFromUInt(0)).UIntValue, ffgl::kSuccess);
    EXPECT_EQ(frame(*instance), ffgl::kSuccess) << "the instance survived the sweep";
    EXPECT_TRUE(instance->glStateViolations().empty());
    EXPECT_EQ(call(ffgl::kDeinstantiateGL, mixedFromUInt(0), id).UIntValue, ffgl::kSuccess);
    instance->deinstantiate();  // the host side learns it is gone; the plug-in says so
}

TEST_P(HostileCalls, PerInstanceCodesRefuseIdsTheyNeverHandedOut) {
    auto live = instantiate(module, kW, kH);
    auto gone = instantiate(module, kW, kH);
    ASSERT_TRUE(live && gone);
    // Read before the instance ends, so the test has an id that was once valid.
    void* deadId = gone->id();
    ASSERT_EQ(gone->deinstantiate(), ffgl::kSuccess);
    // The other plug-in's instance: a host that mixes up its modules.
    const PluginCase& otherCase = kPlugins[GetParam().hasInput ? 0 : 1];
    auto otherModule = load(otherCase.path());
    ASSERT_TRUE(otherModule);
    auto foreign = instantiate(otherModule, kW, kH);
    ASSERT_TRUE(foreign);
    int notAnInstance = 0;

    struct Id {
        const char* what;
        void* id;
    };
    const Id ids[] = {{"null", nullptr},
                      {"an address on the stack", &notAnInstance},
                      {"a deinstantiated instance", deadId},
                      {"the other plug-in's instance", foreign->id()}};
    for (const Id& id : ids) {
        for (uint32_t code : kInstanceCodes) {
            if (code == ffgl::kGetParameterVisibility && id.id == nullptr) continue;  // global: the default
            // Index 0 and complete structures leave the id as the only thing wrong with the call.
            ValidInputs valid(0);
            const FFMixed r = call(code, valid.input(code, 0), id.id);
            // The parameter count is passed as 0 because no call here expects `Answer::Count`.
            EXPECT_TRUE(answers(r, code == ffgl::kGetParameterDisplay ? Answer::FailurePointer : Answer::Failure, 0))
                << "code " << code << " on " << id.what;
        }
    }
    EXPECT_EQ(frame(*live), ffgl::kSuccess);
    // `ValidInputs` carries 0.5 for parameter 0. A set call that was passed on to the live
    // instance despite its bad id could change this value.
    EXPECT_EQ(live->getFloat(0), module->param(0)->defaultValue) << "nothing reached the live instance";
}

TEST_P(HostileCalls, IndicesOutOfRangeFail) {
    auto instance = instantiate(module, kW, kH);
    ASSERT_TRUE(instance);
    struct Query {
        uint32_t code;
        // Chooses between the live instance's id and null. `kGetParameterVisibility` is listed
        // both ways because it answers with or without an instance.
        bool perInstance;
        Answer answer;
    };
    const Query queries[] = {
        {ffgl::kGetParameterName, false, Answer::Null},
        {ffgl::kGetParameterDefault, false, Answer::Failure},
        {ffgl::kGetParameterType, false, Answer::Failure},
        {ffgl::kGetNumParameterElements, false, Answer::Failure},
        {ffgl::kGetParameterUsage, false, Answer::Failure},
        {ffgl::kGetParameterVisibility, false, Answer::Failure},
        {ffgl::kGetNumElementSeparators, false, Answer::Zero},
        {ffgl::kGetParameterElementName, false, Answer::Null},
        {ffgl::kGetParameterElementValue, false, Answer::Failure},
        {ffgl::kGetSeparatorElementIndex, false, Answer::Failure},
        {ffgl::kGetRange, false, Answer::Failure},
        {ffgl::kGetParameterGroup, false, Answer::Failure},
        {ffgl::kGetParameterDisplay, true, Answer::Null},
        {ffgl::kSetParameter, true, Answer::Failure},
        {ffgl::kGetParameter, true, Answer::Zero},  // read as a float: 0.0, never NaN
        {ffgl::kGetParameterVisibility, true, Answer::Failure},
        {ffgl::kGetParameterDisplayName, true, Answer::Failure},
        {ffgl::kGetInputStatus, true, Answer::Failure},
    };
    // The first index past the end and the one after it, then the values where a conversion to a
    // signed number goes wrong: 0x7FFFFFFF is the largest, 0x80000000 turns negative, and
    // 0xFFFFFFFF becomes -1 or wraps to 0 when 1 is added.
    for (uint32_t index : {count, count + 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        for (const Query& q : queries) {
            ValidInputs valid(index);
            const FFMixed r = call(q.code, valid.input(q.code, index), q.perInstance ? instance->id() : nullptr);
            EXPECT_TRUE(answers(r, q.answer, count)) << "code " << q.code << " index " << index;
            // The buffer starts as zeros, so a first byte that is still zero shows that the failed
            // call put no text there.
            EXPECT_EQ(valid.buffer[0], '\0') << "nothing written for code " << q.code;
        }
    }
    // Element and separator numbers out of range on a real parameter.
    for (uint32_t element : {64u, 0x80000000u, 0xFFFFFFFFu}) {
        // The parameter is 0, which exists, so only the element number can make these calls fail.
        // One structure serves both the name and the value query.
        GetParameterElementNameStruct e{0, element};
        EXPECT_EQ(call(ffgl::kGetParameterElementName, mixedFromPointer(&e)).PointerValue, nullptr);
        EXPECT_EQ(call(ffgl::kGetParameterElementValue, mixedFromPointer(&e)).UIntValue, ffgl::kFailure);
        GetSeparatorElementIndexStruct s{0, element};
        EXPECT_EQ(call(ffgl::kGetSeparatorElementIndex, mixedFromPointer(&s)).UIntValue, ffgl::kFailure);
    }
    EXPECT_TRUE(instance->glStateViolations().empty());
}

// A host reads get parameter as a float whatever the index it asks about:
// out of range that float is 0.0, and the instance answers on as before.
TEST_P(HostileCalls, GetParameterOutOfRangeReadsAsZero) {
    auto instance = instantiate(module, kW, kH);
    ASSERT_TRUE(instance);
    for (uint32_t index : {count, count + 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        // The bits are checked as well as the float because -0.0 equals 0.0 in a comparison. The
        // usual failure code would not do here: 0xFFFFFFFF read as a float is a NaN.
        EXPECT_EQ(instance->getBits(index), 0u) << "index " << index;
        const float read = instance->getFloat(index);
        EXPECT_FALSE(std::isnan(read)) << "index " << index;
        EXPECT_EQ(read, 0.0f) << "index " << index;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const pw::host::ParamInfo* p = module->param(i);
        // A text parameter has no number to compare with its default.
        if (p->isText()) continue;
        EXPECT_EQ(instance->getFloat(i), p->defaultValue) << "parameter " << i;
    }
    EXPECT_EQ(call(ffgl::kGetParameter, mixedFromUInt(count)).UIntValue, ffgl::kFailure)
        << "still none without an instance";
    EXPECT_EQ(frame(*instance), ffgl::kSuccess);
    EXPECT_TRUE(instance->glStateViolations().empty());
}

TEST_P(HostileCalls, ValuesThatAreNotNumbersNeverReachAFrame) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    const float kDenormal = std::numeric_limits<float>::denorm_min(), kMax = std::numeric_limits<float>::max();
    // Three values that are not finite, then finite extremes of both signs. The denormals are the
    // smallest steps away from zero.
    const float values[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, kDenormal, -kDenormal, kMax, -kMax};

    FloatTarget floats;
    ASSERT_TRUE(floats.complete());
    const pw::LinkTable* links = nullptr;
    // Only the source is asked for its link table, so for the effect `links` stays null and the
    // check of published data is skipped.
    if (!GetParam().hasInput) {
        void* handle = dlopen(GetParam().path().c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        auto get = reinterpret_cast<pw::LinkTable* (*)()>(dlsym(handle, "PW_GetLinkTable"));
        ASSERT_NE(get, nullptr);
        links = get();
        // Drops only the reference taken by `dlopen` above. The fixture's `module` keeps the
        // library loaded, so `links` stays valid.
        dlclose(handle);
    }
    for (float v : values) {
        SCOPED_TRACE(testing::Message() << "value " << v);
        // A new instance for each value, so that nothing kept from the value before can hide or
        // cause a failure.
        auto instance = instantiate(module, kW, kH);
        ASSERT_TRUE(instance);
        // Every parameter, then the clock and the beat, get the value.
        for (uint32_t i = 0; i < count; ++i) {
            const float before = instance->getFloat(i);
            ASSERT_EQ(instance->setFloat(i, v), ffgl::kSuccess) << "parameter " << i;
            const float after = instance->getFloat(i);
            if (!std::isfinite(v)) {
                // Compared as bytes, because a NaN is not equal even to itself and the point is
                // that the old value is kept bit for bit. The set call still answers success.
                EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << "parameter " << i << " ignores it";
            } else {
                // Finite values are clamped and not refused: -1e30 becomes 0, and 1e30 becomes
                // `top(i)`. The positive denormal only has to stay in range, so it may be kept or
                // turned into 0.
                EXPECT_GE(after, 0.0f) << "parameter " << i;
                EXPECT_LE(after, top(i)) << "parameter " << i;
                if (v <= 0.0f) {
                    EXPECT_EQ(after, 0.0f) << "parameter " << i;
                }
                if (v >= 1e30f) {
                    EXPECT_EQ(after, top(i)) << "parameter " << i;
                }
            }
        }
        EXPECT_EQ(instance->setTime(static_cast<double>(v)), ffgl::kSuccess);
        EXPECT_EQ(instance->setBeat(v, v), ffgl::kSuccess);
        // Sends the bad beat position once more beside a usable tempo, in case a bad tempo makes
        // the plug-in drop the pair before it looks at the position.
        EXPECT_EQ(instance->setBeat(120.0f, v), ffgl::kSuccess);

        for (int f = 0; f < 3; ++f) {
            // The frames run at good times, 0, 0.1 and 0.2 seconds, so a bad value can reach a
            // pixel only if the instance kept it from the calls above.
            EXPECT_EQ(instance->setTime(0.1 * f), ffgl::kSuccess);
            ASSERT_EQ(floats.render(*instance, GetParam().hasInput ? &picture.desc() : nullptr), ffgl::kSuccess);
            const std::vector<float> px = floats.read();
            for (size_t p = 0; p < px.size(); ++p) {
                ASSERT_TRUE(std::isfinite(px[p])) << "channel " << p % 4 << " of pixel " << p / 4;
                // The floats come in groups of four, so a remainder of 3 is the alpha channel.
                if (!GetParam().hasInput && p % 4 == 3) {
                    ASSERT_EQ(px[p], 1.0f) << "the source stays opaque";
                }
            }
            if (links == nullptr) continue;
            // What the source publishes is what every following effect draws.
            for (const pw::LinkSlot& slot : links->slots) {
                // The table belongs to the module and not to one instance, so slots with another
                // owner are passed over.
                if (slot.owner != reinterpret_cast<uintptr_t>(instance->id())) continue;
                // Reads the snapshot as a row of floats. An integer member added to it could hold
                // a bit pattern that reads as infinity or NaN, and would have to be left out of
                // this check.
                float words[sizeof slot.snapshot / sizeof(float)];
                std::memcpy(words, &slot.snapshot, sizeof words);
                for (size_t w = 0; w < std::size(words); ++w)
                    ASSERT_TRUE(std::isfinite(words[w])) << "published snapshot word " << w;
            }
        }
        EXPECT_TRUE(instance->glStateViolations().empty());
    }
}

TEST_P(HostileCalls, LongTextsAndTextsWhereNumbersBelong) {
    auto instance = instantiate(module, kW, kH);
    ASSERT_TRUE(instance);
    const std::string longText(300, 'h');
    EXPECT_EQ(instance->setHostInfo(longText.c_str(), longText.c_str()), ffgl::kSuccess);
    EXPECT_EQ(instance->setHostInfo(nullptr, nullptr), ffgl::kSuccess);
    // A host that sends a text to a number parameter: only the pointer's bits arrive.
    for (uint32_t i = 0; i < count; ++i) {
        SetParameterStruct set{i, mixedFromPointer(longText.c_str())};
        EXPECT_EQ(call(ffgl::kSetParameter, mixedFromPointer(&set), instance->id()).UIntValue, ffgl::kSuccess);
        // Part of an address read as a float can be any number and differs from run to run, so the
        // test can only ask that the result lies in the parameter's range.
        EXPECT_GE(instance->getFloat(i), 0.0f);
        EXPECT_LE(instance->getFloat(i), top(i));
    }
    // Group names go into the host's buffer up to the capacity it states, never further.
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t capacity : {1u, 3u, 255u}) {
            char buffer[257];
            // The '#' filling shows what was written. With a capacity of 1 the 256 bytes behind it
            // must still be '#', and with 255 the last two.
            std::memset(buffer, '#', sizeof buffer);
            GetStringStruct group{i, buffer, capacity};
            ASSERT_EQ(call(ffgl::kGetParameterGroup, mixedFromPointer(&group)).UIntValue, ffgl::kSuccess);
            // The place of the first byte left untouched: 0 means nothing was written, and npos,
            // which also passes the check below, means the stated capacity was used in full.
            const size_t written = std::string(buffer, capacity).find('#');
            EXPECT_EQ(std::string(buffer + capacity, sizeof buffer - capacity),
                      std::string(sizeof buffer - capacity, '#'))
                << "parameter " << i << " capacity " << capacity;
            EXPECT_NE(written, 0u) << "parameter " << i << " has a group";
        }
    }
    EXPECT_EQ(frame(*instance), ffgl::kSuccess);
}

TEST_P(HostileCalls, DisplayTextsReuseOneBufferThroughAThousandCalls) {
    auto instance = instantiate(module, kW, kH);
    ASSERT_TRUE(instance);
    const char* buffer = nullptr;
    for (int call = 0; call < 1000; ++call) {
        const uint32_t index = static_cast<uint32_t>(call) % count;
        // Runs from -0.5 to 1.5 in steps of one sixth, so values below and above the range are
        // formatted too.
        instance->setFloat(index, static_cast<float>(call % 13) / 6.0f - 0.5f);
        const FFMixed r = instance->call(ffgl::kGetParameterDisplay, mixedFromUInt(index));
        ASSERT_FALSE(pw::host::isFailurePointer(r)) << "parameter " << index;
        const auto* text = static_cast<const char*>(r.PointerValue);
        if (buffer == nullptr) buffer = text;
        // As the buffer is shared, a display text is good only until the next one is asked for; a
        // host that wants to keep it has to copy it.
        ASSERT_EQ(text, buffer) << "call " << call << ": the same buffer every time";
        // 15 characters and the terminator make 16 bytes. `strnlen` stops at 64, so a text without
        // a terminator fails the check and is not read on and on.
        ASSERT_LE(strnlen(text, 64), 15u) << "call " << call;
    }
    EXPECT_TRUE(instance->glStateViolations().empty());
}

TEST_P(HostileCalls, BrokenFrameStructures) {
    auto instance = instantiate(module, kW, kH);
    ASSERT_TRUE(instance);
    const FFGLTextureStruct good = picture.desc();
    const FFGLTextureStruct zeroSize{0, 0, good.HardwareWidth, good.HardwareHeight, good.Handle};
    const FFGLTextureStruct zeroAllocation{good.Width, good.Height, 0, 0, good.Handle};
    const FFGLTextureStruct huge{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, good.Handle};
    const FFGLTextureStruct noName{good.Width, good.Height, good.HardwareWidth, good.HardwareHeight, 0};
    // A name no texture was ever made under: binding it would fail and leave an error.
    const FFGLTextureStruct notATexture{good.Width, good.Height, good.HardwareWidth, good.HardwareHeight, 987654u};
    // A 20 x 10 picture in a 32 x 18 texture: the picture size is smaller than the allocation,
    // which is legal for a host to send.
    auto padded = pw::host::InputTexture::create(20, 10, nullptr, kW, kH, pw::host::Rgba8{255, 0, 255, 255});
    ASSERT_TRUE(padded) << padded.error();

    struct Case {
        const char* what;
        uint32_t count;
        // False passes a null array whatever the count says, which a vector of textures could not
        // express.
        bool array;
        std::vector<const FFGLTextureStruct*> textures;
        bool effectDraws;
    };
    // The effect is expected to draw despite wrong sizes and with texture name 0, which GL allows
    // to be bound. It must fail when there is no texture record to read, or when the name belongs
    // to no texture.
    const Case cases[] = {
        {"no input textures", 0, true, {}, false},
        {"a count without an array", 1, false, {}, false},
        {"a null texture pointer", 1, true, {nullptr}, false},
        {"a zero picture size", 1, true, {&zeroSize}, true},
        {"a zero texture size", 1, true, {&zeroAllocation}, true},
        {"sizes far beyond the texture", 1, true, {&huge}, true},
        {"texture name 0", 1, true, {&noName}, true},
        {"a name that is no texture", 1, true, {&notATexture}, false},
        {"a padded texture", 1, true, {&padded->desc()}, true},
        {"three inputs, some null", 3, true, {&good, nullptr, &good}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FFGLTextureStruct*> pointers;
        for (const FFGLTextureStruct* t : c.textures) pointers.push_back(const_cast<FFGLTextureStruct*>(t));
        ProcessOpenGLStruct frameStruct{c.count, c.array ? pointers.data() : nullptr, target.framebuffer()};
        // The raw call below goes round the `processFrame` wrapper, so the test binds the target
        // itself and unbinds it afterwards.
        target.bind();
        const uint32_t r = instance->call(ffgl::kProcessOpenGL, mixedFromPointer(&frameStruct)).UIntValue;
        pw::host::RenderTarget::unbind();
        // The source reads no input; the effect draws only with a texture record.
        const bool draws = !GetParam().hasInput || c.effectDraws;
        EXPECT_EQ(r, draws ? ffgl::kSuccess : ffgl::kFailure);
        EXPECT_EQ(frame(*instance), ffgl::kSuccess) << "a good frame afterwards";
        EXPECT_TRUE(instance->glStateViolations().empty());
        // Otherwise a violation in one case would be reported again in each case after it.
        instance->clearGlStateViolations();
    }
    EXPECT_EQ(instance->processFrame(target, {&padded->desc()}), ffgl::kSuccess) << "a padded picture";
}

TEST_P(HostileCalls, AnInputThatIsNoTextureDrawsNothing) {
    if (!GetParam().hasInput) GTEST_SKIP() << "a source reads no input";
    auto instance = instantiate(module, kW, kH);
    ASSERT_TRUE(instance);
    FFGLTextureStruct bogus = picture.desc();
    bogus.Handle = 987654u;
    // A colour other than black with different channels, so that a clear or a partial draw before
    // the failure would change the bytes compared below.
    target.clear(0.25f, 0.5f, 0.75f, 1.0f);
    const std::vector<uint8_t> before = target.readRgba8();
    EXPECT_EQ(instance->processFrame(target, {&bogus}), ffgl::kFailure);
    EXPECT_EQ(target.readRgba8(), before) << "the target is as the host left it";
    EXPECT_TRUE(instance->glStateViolations().empty()) << "no GL error left behind";
}

TEST_P(HostileCalls, OddButLegalHostBehaviour) {
    // Queries before initialise, and an instance made without it.
    ASSERT_EQ(call(ffgl::kDeinitialise, mixedFromUInt(0)).UIntValue, ffgl::kSuccess);
    pw::host::ModuleOptions raw;
    // Loads the module without the initialise call. Together with the deinitialise above, the
    // queries and the instance that follow meet a module that is not initialised.
    raw.initialise = false;
    auto early = Module::load(GetParam().path(), raw);
    ASSERT_TRUE(early) << early.error();
    EXPECT_EQ((*early)->parameterCount(), count);
    EXPECT_TRUE((*early)->parameterName(0).has_value());
    auto instance = instantiate(*early, kW, kH);
    ASSERT_TRUE(instance);

    // Frames without any time or beat from the host, then parameters every frame.
    for (int f = 0; f < 30; ++f) {
        // Steps through 0, 0.25, 0.5, 0.75 and 1. Each parameter moves on every frame, and
        // neighbouring ones are one step apart.
        for (uint32_t i = 0; i < count; ++i) instance->setFloat(i, static_cast<float>((f + i) % 5) / 4.0f);
        ASSERT_EQ(frame(*instance), ffgl::kSuccess) << "frame " << f;
        instance->collectEvents();
    }
    // Resizes to nothing, to the enormous and back.
    for (FFGLViewportStruct vp : {FFGLViewportStruct{0, 0, 0, 0}, FFGLViewportStruct{0, 0, 16384, 16384},
                                  FFGLViewportStruct{7, 5, 1, 1}, FFGLViewportStruct{0, 0, kW, kH}}) {
        // Only the size told to the instance changes. The frame still goes to the 32 x 18 target,
        // so the two disagree until the last entry brings the real size back.
        EXPECT_EQ(instance->resize(vp), ffgl::kSuccess);
        EXPECT_EQ(frame(*instance), ffgl::kSuccess) << vp.width << " x " << vp.height;
    }
    // Connect and disconnect in any number.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(instance->connect(), ffgl::kSuccess);
    // Connects and disconnects are sent twice in a row, so the second of each finds nothing left
    // to do and must still succeed.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(instance->disconnect(), ffgl::kSuccess);
    EXPECT_EQ(frame(*instance), ffgl::kSuccess) << "a frame connects again";

    // Deinitialise while an instance lives: it keeps working, queries still answer.
    EXPECT_EQ(call(ffgl::kDeinitialise, mixedFromUInt(0)).UIntValue, ffgl::kSuccess);
    EXPECT_EQ(frame(*instance), ffgl::kSuccess);
    EXPECT_EQ(module->parameterCount(), count);
    EXPECT_EQ(call(ffgl::kInitialiseV2, mixedFromUInt(0)).UIntValue, ffgl::kSuccess);

    // Re-instantiation, over and over, on the same context.
    for (int i = 0; i < 10; ++i) {
        // `instance` stays alive through all ten rounds, and the frame after the loop shows that
        // their tear-downs took nothing it still needs.
        auto again = instantiate(module, kW, kH);
        ASSERT_TRUE(again);
        ASSERT_EQ(frame(*again), ffgl::kSuccess);
        // Kept from before the tear-down, so that the same id can be sent a second time and
        // refused.
        void* id = again->id();
        ASSERT_EQ(again->deinstantiate(), ffgl::kSuccess);
        EXPECT_EQ(call(ffgl::kDeinstantiateGL, mixedFromUInt(0), id).UIntValue, ffgl::kFailure) << "only once";
    }
    EXPECT_EQ(frame(*instance), ffgl::kSuccess);
    EXPECT_TRUE(instance->glStateViolations().empty());
}

// The name function turns the parameter into the end of the test name, as in
// Plugins/HostileCalls.BrokenFrameStructures/Effect. GoogleTest requires these names to be unique
// and made of letters, digits and underscores, which holds for a new entry in `kPlugins` too.
INSTANTIATE_TEST_SUITE_P(Plugins, HostileCalls, ::testing::ValuesIn(kPlugins),
                         [](const ::testing::TestParamInfo<PluginCase>& plugin) { return plugin.param.name; });

}  // namespace
