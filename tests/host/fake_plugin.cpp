// A tiny FFGL source module for the host library's own tests: four parameters,
// option elements with a separator, a group, events, a log message, and a
// process frame that clears the host's framebuffer to a known colour. The
// on/off parameter "Leak Blend" makes process frame leave blending enabled, so
// the host's GL state check has something to catch. Not a Prismwell plug-in.
#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "ffgl/abi.h"

// C linkage keeps the names unmangled so that a lookup by name finds them, and default visibility
// exports them even if the build hides symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// These values are the parameter numbers the host sends and also the indexes into every table and
// per-instance array here. A new entry goes before kParamCount and needs a matching entry in each
// table; the tests also use the numbers 0 to 3 directly.
enum : uint32_t { kBrightness, kMode, kLabel, kLeakBlend, kParamCount };

const char* const kNames[kParamCount] = {"Brightness", "Mode", "Label", "Leak Blend"};
const uint32_t kTypes[kParamCount] = {ffgl::kParamStandard, ffgl::kParamOption, ffgl::kParamText, ffgl::kParamBoolean};
// Mode starts at 1, which is Green. Label's 0 only fills its slot, since its real default is the
// text in kDefaultLabel.
const float kDefaults[kParamCount] = {0.5f, 1.0f, 0.0f, 0.0f};
const char* const kModeLabels[3] = {"Red", "Green", "Blue"};
const char* const kDefaultLabel = "hello";

// The host receives pointers to this struct and the next one, so both have static storage and
// outlive the call.
PluginInfoStruct gInfo = {2, 1, {'F', 'A', 'K', 'E'}, "Fake", ffgl::kTypeSource};
PluginExtendedInfoStruct gExtInfo = {1, 0, "Fake plug-in for host tests", "Prismwell tests", 0, nullptr};
// One callback serves the whole module and stays null until the host sets one, so it is tested
// before use.
FFGLLogFunc gLog = nullptr;
bool gInitialised = false;
// GLEW's function pointers are global to the module, so one successful load serves later instances
// too.
bool gGlewLoaded = false;

// State of one instance. instantiate() allocates it, its address is the instance ID the host
// passes back to plugMain, and kDeinstantiateGL deletes it.
struct FakeInstance {
    float values[kParamCount] = {kDefaults[0], kDefaults[1], kDefaults[2], kDefaults[3]};
    std::string label = kDefaultLabel;
    // Holds the last display text, because the host gets a pointer into this string. The pointer
    // is good until the next display call or the end of the instance.
    std::string display;
    bool visible[kParamCount] = {true, true, true, false};
    // Pending event flags for each parameter, where zero means none. Repeated changes are merged
    // with OR, so a parameter has at most one queued event.
    uint64_t events[kParamCount] = {};
    double time = 0.0;
    FFGLViewportStruct viewport{};
};

const FFMixed kFail = ffgl::mixedFromUInt(ffgl::kFailure);
const FFMixed kOk = ffgl::mixedFromUInt(ffgl::kSuccess);
// Failure answer for calls that return a pointer; kFail is the one for calls that return a status
// or number.
FFMixed failPtr() {
    return ffgl::mixedFromPointer(reinterpret_cast<void*>(ffgl::kFailurePointer));
}

// Stores a value sent by the host and queues events only for the changes the plug-in makes itself.
// The host's own change to a parameter raises no event for it.
FFMixed setParam(FakeInstance& inst, const SetParameterStruct* s) {
    if (s == nullptr || s->ParameterNumber >= kParamCount) return kFail;
    const uint32_t i = s->ParameterNumber;
    // Text arrives as a pointer and the other types as a float in the same union, so Label must be
    // handled before the float is read.
    if (i == kLabel) {
        const char* t = static_cast<const char*>(s->NewParameterValue.PointerValue);
        // The text is copied, so the host may free its buffer after the call. A null pointer
        // counts as an empty string.
        inst.label = t != nullptr ? t : "";
        return kOk;
    }
    const float v = ffgl::floatFromMixed(s->NewParameterValue);
    inst.values[i] = v;
    if (i == kMode) {
        // Choosing "Blue" shows "Leak Blend" and pushes Brightness to 1 (plug-in side changes).
        const bool show = v > 1.5f;
        // Only a real switch is reported: choosing Blue twice queues one visibility event, and
        // going back to Red queues another because the parameter hides again.
        if (show != inst.visible[kLeakBlend]) {
            inst.visible[kLeakBlend] = show;
            inst.events[kLeakBlend] |= ffgl::kEventVisibility;
        }
        // This happens each time Blue is set, even if it was already chosen. Leaving Blue does not
        // bring the old Brightness back.
        if (show) {
            inst.values[kBrightness] = 1.0f;
            inst.events[kBrightness] |= ffgl::kEventValue;
        }
    }
    return kOk;
}

// Works in two modes. Without an array it only counts the parameters with pending events; with
// one, numEvents is the capacity on entry and the number written on return.
FFMixed events(FakeInstance& inst, GetParamEventsStruct* q) {
    if (q == nullptr) return kFail;
    if (q->events == nullptr) {
        uint32_t n = 0;
        for (uint64_t e : inst.events) n += e != 0 ? 1u : 0u;
        q->numEvents = n;
        return kOk;
    }
    uint32_t written = 0;
    for (uint32_t i = 0; i < kParamCount && written < q->numEvents; ++i) {
        if (inst.events[i] == 0) continue;
        q->events[written].ParameterNumber = i;
        q->events[written].eventFlags = inst.events[i];
        // Cleared only after copying, so events that did not fit stay queued. With 0 and 3 pending
        // and a capacity of 1, this call delivers 0 and the next one delivers 3.
        inst.events[i] = 0;
        ++written;
    }
    q->numEvents = written;
    return kOk;
}

FFMixed display(FakeInstance& inst, uint32_t i) {
    if (i >= kParamCount) return failPtr();
    char buf[64];
    switch (i) {
        case kMode: {
            // Adding 0.5 rounds to the nearest element, and the next line keeps the index within
            // the three labels: 0.6 becomes 1 (Green) and 5.0 is cut to 2 (Blue). setParam stores
            // values unclamped, so this is needed.
            int m = static_cast<int>(inst.values[kMode] + 0.5f);
            m = m < 0 ? 0 : m > 2 ? 2 : m;
            inst.display = kModeLabels[m];
            break;
        }
        case kLabel: inst.display = inst.label; break;
        case kLeakBlend: inst.display = inst.values[i] > 0.5f ? "On" : "Off"; break;
        // Only Brightness gets here. 0.25 is shown as "0.25".
        default: std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(inst.values[i])); inst.display = buf;
    }
    return ffgl::mixedFromPointer(inst.display.c_str());
}

// Needs a current GL context, since the first call loads the GL functions through it. It returns
// the new object as the instance ID, or the failure pointer.
FFMixed instantiate(const FFGLViewportStruct* vp) {
    if (vp == nullptr) return failPtr();
    if (!gGlewLoaded) {
        // Makes GLEW load functions even if the driver does not list their extensions in the old
        // way, which matters on core profile contexts.
        glewExperimental = GL_TRUE;
        const GLenum r = glewInit();
        // A GLEW built for GLX reports a missing display on an EGL context although the GL
        // functions are already loaded. That error is accepted, and the one loaded function this
        // module needs is checked instead.
        if ((r != GLEW_OK && r != GLEW_ERROR_NO_GLX_DISPLAY) || glClearBufferfv == nullptr) return failPtr();
        gGlewLoaded = true;
    }
    // The non-throwing form gives null when memory for the object runs out, which can be reported
    // through the C interface.
    auto* inst = new (std::nothrow) FakeInstance();
    if (inst == nullptr) return failPtr();
    inst->viewport = *vp;
    if (gLog != nullptr) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "fake: instantiate %ux%u", vp->width, vp->height);
        gLog(msg);
    }
    return ffgl::mixedFromPointer(inst);
}

FFMixed processFrame(FakeInstance& inst, const ProcessOpenGLStruct* p) {
    if (p == nullptr) return kFail;
    // Same rounding and clamping as in display(), so the colour drawn matches the label shown.
    int m = static_cast<int>(inst.values[kMode] + 0.5f);
    m = m < 0 ? 0 : m > 2 ? 2 : m;
    GLfloat colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The element number doubles as the colour channel: Green at brightness 0.5 gives (0, 0.5, 0,
    // 1).
    colour[m] = inst.values[kBrightness];
    // Clears colour buffer 0 of whatever framebuffer the host has bound. Unlike glClearColor with
    // glClear, it leaves no clear colour behind in the GL state.
    glClearBufferfv(GL_COLOR, 0, colour);
    if (inst.values[kLeakBlend] > 0.5f) glEnable(GL_BLEND);  // deliberate violation
    return kOk;
}

// Answers calls that need no instance. plugMain also falls back to it for codes it does not handle
// on an instance.
FFMixed global(uint32_t code, FFMixed in) {
    // Only meaningful for codes whose input is a number; for the others the same union holds a
    // pointer.
    const uint32_t i = in.UIntValue;
    switch (code) {
        case ffgl::kGetInfo: return ffgl::mixedFromPointer(&gInfo);
        case ffgl::kGetExtendedInfo: return ffgl::mixedFromPointer(&gExtInfo);
        case ffgl::kInitialiseV2: gInitialised = true; return kOk;
        case ffgl::kDeinitialise: gInitialised = false; return kOk;
        case ffgl::kGetPluginCaps: return ffgl::mixedFromUInt(i == ffgl::kCapSetTime ? 1u : 0u);
        case ffgl::kGetNumParameters: return ffgl::mixedFromUInt(kParamCount);
        case ffgl::kGetParameterName:
            return i < kParamCount ? ffgl::mixedFromPointer(kNames[i]) : ffgl::mixedFromPointer(nullptr);
        case ffgl::kGetParameterType: return i < kParamCount ? ffgl::mixedFromUInt(kTypes[i]) : kFail;
        case ffgl::kGetParameterDefault:
            if (i >= kParamCount) return kFail;
            return i == kLabel ? ffgl::mixedFromPointer(kDefaultLabel) : ffgl::mixedFromFloat(kDefaults[i]);
        // Display text depends on current values, which exist only in an instance.
        case ffgl::kGetParameterDisplay: return failPtr();
        case ffgl::kGetNumParameterElements:
            return i >= kParamCount ? kFail : ffgl::mixedFromUInt(i == kMode ? 3u : i == kLeakBlend ? 0u : 1u);
        case ffgl::kGetParameterElementName: {
            const auto* q = static_cast<const GetParameterElementNameStruct*>(in.PointerValue);
            if (q == nullptr || q->ParameterNumber != kMode || q->ElementNumber >= 3)
                return ffgl::mixedFromPointer(nullptr);
            return ffgl::mixedFromPointer(kModeLabels[q->ElementNumber]);
        }
        case ffgl::kGetParameterElementValue: {
            const auto* q = static_cast<const GetParameterElementValueStruct*>(in.PointerValue);
            if (q == nullptr || q->ParameterNumber != kMode || q->ElementNumber >= 3) return kFail;
            // An element's value is its own number, which is what setParam, display and
            // processFrame rely on when they turn a value back into an index.
            return ffgl::mixedFromFloat(static_cast<float>(q->ElementNumber));
        }
        case ffgl::kGetNumElementSeparators: return ffgl::mixedFromUInt(i == kMode ? 1u : 0u);
        case ffgl::kGetSeparatorElementIndex: {
            const auto* q = static_cast<const GetSeparatorElementIndexStruct*>(in.PointerValue);
            if (q == nullptr || q->ParameterNumber != kMode || q->SeparatorIndex != 0) return kFail;
            return ffgl::mixedFromUInt(2);
        }
        case ffgl::kGetParameterGroup: {
            auto* q = static_cast<GetStringStruct*>(in.PointerValue);
            if (q == nullptr || q->maxToWrite == 0) return kFail;
            const char* g = q->parameterNumber == kBrightness || q->parameterNumber == kMode ? "Look" : "";
            // Copies the shorter of the name and the limit and adds no terminator: "Look" with a
            // limit of 2 writes "Lo". An empty group leaves the buffer as the host passed it.
            const size_t n = std::strlen(g) < q->maxToWrite ? std::strlen(g) : q->maxToWrite;
            std::memcpy(q->address, g, n);
            return kOk;
        }
        case ffgl::kGetParameterVisibility:
            // Must agree with the starting values of FakeInstance::visible, where Leak Blend is
            // hidden too.
            return i < kParamCount ? ffgl::mixedFromUInt(i == kLeakBlend ? 0u : 1u) : kFail;
        case ffgl::kGetRange: {
            auto* q = static_cast<GetRangeStruct*>(in.PointerValue);
            if (q == nullptr) return kFail;
            q->range.min = 0.0f;
            q->range.max = 1.0f;
            return kOk;
        }
        case ffgl::kInstantiateGL: return instantiate(static_cast<const FFGLViewportStruct*>(in.PointerValue));
        default: return kFail;
    }
}

}  // namespace

FAKE_EXPORT void SetLogCallback(FFGLLogFunc log) {
    gLog = log;
}

// The single entry point. A null ID goes to global(), and so does instantiation, because no
// instance exists yet. Any other ID is used as a live FakeInstance without a check, so the host
// must not pass it again after deinstantiation.
FAKE_EXPORT FFMixed plugMain(uint32_t code, FFMixed in, void* instanceID) {
    auto* inst = static_cast<FakeInstance*>(instanceID);
    if (inst == nullptr || code == ffgl::kInstantiateGL) return global(code, in);
    switch (code) {
        case ffgl::kDeinstantiateGL: delete inst; return kOk;
        case ffgl::kSetParameter: return setParam(*inst, static_cast<const SetParameterStruct*>(in.PointerValue));
        case ffgl::kGetParameter:
            if (in.UIntValue >= kParamCount) return kFail;
            // The label pointer refers to the instance's own string and is good only until the
            // label is set again or the instance is deleted.
            return in.UIntValue == kLabel ? ffgl::mixedFromPointer(inst->label.c_str())
                                          : ffgl::mixedFromFloat(inst->values[in.UIntValue]);
        case ffgl::kGetParameterDisplay: return display(*inst, in.UIntValue);
        case ffgl::kGetParameterVisibility:
            // Reports the live state, which Mode can change, whereas global() reports the default.
            return in.UIntValue < kParamCount ? ffgl::mixedFromUInt(inst->visible[in.UIntValue] ? 1u : 0u) : kFail;
        case ffgl::kGetParameterEvents: return events(*inst, static_cast<GetParamEventsStruct*>(in.PointerValue));
        case ffgl::kSetTime: {
            const auto* t = static_cast<const double*>(in.PointerValue);
            if (t == nullptr) return kFail;
            inst->time = *t;
            return kOk;
        }
        case ffgl::kSetBeatInfo: return in.PointerValue != nullptr ? kOk : kFail;
        case ffgl::kConnect:
        case ffgl::kDisconnect: return kOk;
        case ffgl::kResize:
            if (in.PointerValue == nullptr) return kFail;
            inst->viewport = *static_cast<const FFGLViewportStruct*>(in.PointerValue);
            return kOk;
        case ffgl::kProcessOpenGL: return processFrame(*inst, static_cast<const ProcessOpenGLStruct*>(in.PointerValue));
        default: return global(code, in);
    }
}
