/*
 * Turns per-instance plug-in operations into FFGL calls on a shared Module. create() remembers the
 * current GL context, instantiates the plug-in on it and stores the returned id, which later calls
 * pass along. The typed setters and getters pack their arguments into an FFMixed and go through
 * call() to callChecked(), which refuses calls once the id is gone and, when enabled, checks the
 * GL state on both sides. The by-name variants first look the parameter up in the list the Module
 * read. deinstantiate() clears the id, and the destructor runs it only if the remembered context
 * can be made current.
 */
#include "host/instance.h"

#include <utility>

#include "host/gl_context.h"
#include "host/gl_state.h"
#include "host/render_target.h"

namespace pw::host {

// Text for error messages and violation records. An unlisted code still gets a non-null string, so
// callers can build a std::string from the result without a test. The strings are literals and
// must not be freed.
const char* functionName(uint32_t code) {
    switch (code) {
        case ffgl::kGetInfo: return "get info";
        case ffgl::kInitialiseV1: return "initialise (v1)";
        case ffgl::kDeinitialise: return "deinitialise";
        case ffgl::kGetNumParameters: return "number of parameters";
        case ffgl::kGetParameterName: return "parameter name";
        case ffgl::kGetParameterDefault: return "parameter default";
        case ffgl::kGetParameterDisplay: return "parameter display";
        case ffgl::kSetParameter: return "set parameter";
        case ffgl::kGetParameter: return "get parameter";
        case ffgl::kGetPluginCaps: return "plug-in capability";
        case ffgl::kGetExtendedInfo: return "extended info";
        case ffgl::kGetParameterType: return "parameter type";
        case ffgl::kGetInputStatus: return "input status";
        case ffgl::kProcessOpenGL: return "process frame";
        case ffgl::kInstantiateGL: return "instantiate GL";
        case ffgl::kDeinstantiateGL: return "deinstantiate GL";
        case ffgl::kSetTime: return "set time";
        case ffgl::kConnect: return "connect";
        case ffgl::kDisconnect: return "disconnect";
        case ffgl::kResize: return "resize";
        case ffgl::kGetNumParameterElements: return "number of parameter elements";
        case ffgl::kGetParameterUsage: return "parameter usage";
        case ffgl::kGetShortName: return "short name";
        case ffgl::kInitialiseV2: return "initialise";
        case ffgl::kGetParameterElementName: return "parameter element name";
        case ffgl::kGetParameterElementValue: return "parameter element value";
        case ffgl::kSetParameterElementValue: return "set parameter element value";
        case ffgl::kSetBeatInfo: return "set beat info";
        case ffgl::kSetHostInfo: return "set host info";
        case ffgl::kSetSampleRate: return "set sample rate";
        case ffgl::kGetRange: return "get range";
        case ffgl::kGetThumbnail: return "get thumbnail";
        case ffgl::kGetNumFileParameterExtensions: return "number of file parameter extensions";
        case ffgl::kGetFileParameterExtension: return "file parameter extension";
        case ffgl::kGetParameterVisibility: return "parameter visibility";
        case ffgl::kGetParameterEvents: return "parameter events";
        case ffgl::kGetNumElementSeparators: return "number of element separators";
        case ffgl::kGetSeparatorElementIndex: return "separator element index";
        case ffgl::kEnablePluginCap: return "enable capability";
        case ffgl::kGetParameterGroup: return "parameter group";
        case ffgl::kGetParameterDisplayName: return "parameter display name";
        default: return "unknown call";
    }
}

namespace {

// Adds the number to the name, as in "instantiate GL (18)", because unlisted codes share one name
// and would otherwise be indistinguishable in a record.
std::string callLabel(uint32_t code) {
    return std::string(functionName(code)) + " (" + std::to_string(code) + ")";
}

// Checks the promised state; records "<when> <call>: <what>" when violated.
void recordState(std::vector<std::string>& out, const char* when, uint32_t code, uint32_t fbo) {
    // Only the framebuffer is set here; the other expectations keep the defaults of
    // GlStateExpectation. All problems found by one check end up in a single record.
    GlStateExpectation e;
    e.drawFramebuffer = fbo;
    const std::string problems = checkGlState(e);
    if (!problems.empty()) out.push_back(std::string(when) + " " + callLabel(code) + ": " + problems);
}

}  // namespace

// Leaves id_ null. Until create() stores an id, destroying the object sends nothing to the
// plug-in.
Instance::Instance(std::shared_ptr<Module> module, const InstanceOptions& options)
    : module_(std::move(module)), checkGlState_(options.checkGlState) {}

Result<std::unique_ptr<Instance>> Instance::create(std::shared_ptr<Module> module, uint32_t width, uint32_t height,
                                                   const InstanceOptions& options) {
    // Places the viewport origin at 0,0, so 640 by 480 becomes {0, 0, 640, 480}.
    return create(std::move(module), FFGLViewportStruct{0, 0, width, height}, options);
}

Result<std::unique_ptr<Instance>> Instance::create(std::shared_ptr<Module> module, const FFGLViewportStruct& viewport,
                                                   const InstanceOptions& options) {
    if (!module) return Error{"no module"};
    std::unique_ptr<Instance> inst(new Instance(std::move(module), options));
    // Stored before instantiation because the destructor needs this handle to deinstantiate on the
    // same context.
    inst->context_ = GlContext::currentHandle();
    if (inst->context_ == nullptr) return Error{"instantiate GL needs a current GL context"};
    inst->viewport_ = viewport;
    // The plug-in receives the address of a local copy, so anything it writes there does not reach
    // viewport_.
    FFGLViewportStruct vp = viewport;
    const FFMixed r = inst->callChecked(ffgl::kInstantiateGL, mixedFromPointer(&vp), 0, false);
    // Null and the failure pointer both count as failure. id_ is still null at this point, so
    // dropping inst makes no deinstantiate call.
    if (isFailurePointer(r)) {
        std::string msg = "instantiate GL (18) of " + inst->module_->path() + " failed";
        // The records would vanish together with inst, so they are appended to the error text.
        for (const std::string& v : inst->violations_) msg += "; " + v;
        return Error{msg};
    }
    inst->id_ = r.PointerValue;
    return inst;
}

// module_ is a member and is released only after this body, so this instance's reference to the
// Module still exists during the deinstantiate call.
Instance::~Instance() {
    if (id_ == nullptr) return;
    // The plug-in releases its GL objects on the current context: only on the
    // instance's own, never on whatever this thread has current while another
    // thread holds that one. Otherwise the plug-in instance is left as it is.
    ScopedCurrent scope(context_);  // no-op when already current
    if (scope.ok()) deinstantiate();
}

// The one path from this class to the module. With fboKnown false the passed expectedFbo is
// ignored and the framebuffer bound right now is used; with true, the caller's value is checked
// against the actual binding.
FFMixed Instance::callChecked(uint32_t code, FFMixed input, uint32_t expectedFbo, bool fboKnown) {
    // Instantiation is the only call that may go out without an id. For the others a null id means
    // the instance is dead, and the call ends here with kFailure and a reason in lastError_.
    void* instance = code == ffgl::kInstantiateGL ? nullptr : id_;
    if (instance == nullptr && code != ffgl::kInstantiateGL) {
        lastError_ = std::string(functionName(code)) + " on a deinstantiated instance was not sent";
        return mixedFromUInt(ffgl::kFailure);
    }
    // Without a current context there is no GL state to query, so the call is still made, just
    // unchecked.
    if (!checkGlState_ || !GlContext::hasCurrent()) return module_->call(code, input, instance);
    // Read before the call so that the same value serves both checks. If framebuffer 3 is bound
    // now and the plug-in leaves 0 bound, the second check compares against 3.
    if (!fboKnown) expectedFbo = currentDrawFramebuffer();
    recordState(violations_, "host state before", code, expectedFbo);
    const FFMixed r = module_->call(code, input, instance);
    recordState(violations_, "after", code, expectedFbo);
    return r;
}

FFMixed Instance::call(uint32_t code, FFMixed input) {
    return callChecked(code, input, 0, false);
}

// The id is cleared whatever the plug-in answers, so deinstantiation is sent at most once: a
// second call returns kFailure here, and the destructor finds nothing left to do.
uint32_t Instance::deinstantiate() {
    if (id_ == nullptr) return ffgl::kFailure;
    const uint32_t r = callChecked(ffgl::kDeinstantiateGL, mixedFromUInt(0), 0, false).UIntValue;
    id_ = nullptr;
    return r;
}

// The common path of the setters. The struct lives on this stack frame, so its address is good
// only for the duration of the call.
uint32_t Instance::setBits(uint32_t index, FFMixed value) {
    SetParameterStruct s{};
    s.ParameterNumber = index;
    s.NewParameterValue = value;
    return call(ffgl::kSetParameter, mixedFromPointer(&s)).UIntValue;
}

uint32_t Instance::setFloat(uint32_t index, float value) {
    return setBits(index, mixedFromFloat(value));
}

// Forwards the pointer itself, without a copy; the text has to stay alive until the call returns.
uint32_t Instance::setText(uint32_t index, const char* text) {
    return setBits(index, mixedFromPointer(text));
}

// Goes from label to element position to element value, and sends the value. If the label is the
// third element and its value is 10, the plug-in receives 10.0 and not 2. An unknown index or
// label is rejected here and never reaches the plug-in.
uint32_t Instance::setOption(uint32_t index, const std::string& label) {
    const ParamInfo* p = module_->param(index);
    if (p == nullptr) {
        lastError_ = "no parameter " + std::to_string(index);
        return ffgl::kFailure;
    }
    std::optional<size_t> e = p->findElement(label);
    if (!e) {
        lastError_ = "parameter " + p->name + " has no option \"" + label + "\"";
        return ffgl::kFailure;
    }
    return setFloat(index, p->elements[*e].value);
}

// Shared lookup of the by-name methods. A hit leaves lastError_ as it was, so its text means
// something only straight after a failure.
const ParamInfo* Instance::paramNamed(const std::string& name) {
    const ParamInfo* p = module_->findParam(name);
    if (p == nullptr) lastError_ = "no parameter named \"" + name + "\"";
    return p;
}

uint32_t Instance::setFloatNamed(const std::string& name, float value) {
    const ParamInfo* p = paramNamed(name);
    return p != nullptr ? setFloat(p->index, value) : ffgl::kFailure;
}

uint32_t Instance::setTextNamed(const std::string& name, const std::string& text) {
    const ParamInfo* p = paramNamed(name);
    return p != nullptr ? setText(p->index, text.c_str()) : ffgl::kFailure;
}

uint32_t Instance::setOptionNamed(const std::string& name, const std::string& label) {
    const ParamInfo* p = paramNamed(name);
    return p != nullptr ? setOption(p->index, label) : ffgl::kFailure;
}

// Integer view of the reply, handed back without interpretation; getFloat() makes the same request
// and reads the reply as a float.
uint32_t Instance::getBits(uint32_t index) {
    return call(ffgl::kGetParameter, mixedFromUInt(index)).UIntValue;
}

float Instance::getFloat(uint32_t index) {
    return floatFromMixed(call(ffgl::kGetParameter, mixedFromUInt(index)));
}

// The reply is a pointer to the plug-in's text. It is copied into a std::string before returning,
// so the result does not depend on that memory afterwards.
std::optional<std::string> Instance::getText(uint32_t index) {
    const FFMixed r = call(ffgl::kGetParameter, mixedFromUInt(index));
    if (isFailurePointer(r)) return std::nullopt;
    return std::string(static_cast<const char*>(r.PointerValue));
}

std::optional<float> Instance::getFloatNamed(const std::string& name) {
    const ParamInfo* p = paramNamed(name);
    if (p == nullptr) return std::nullopt;
    return getFloat(p->index);
}

std::optional<std::string> Instance::displayText(uint32_t index) {
    const FFMixed r = call(ffgl::kGetParameterDisplay, mixedFromUInt(index));
    if (isFailurePointer(r)) return std::nullopt;
    return std::string(static_cast<const char*>(r.PointerValue));  // copied at once
}

uint32_t Instance::visibility(uint32_t index) {
    return call(ffgl::kGetParameterVisibility, mixedFromUInt(index)).UIntValue;
}

// The plug-in is told one byte less than the buffer holds, so the last zero byte remains as
// terminator: with 256 bytes it is told 255. A capacity of 0 is raised to 1, since 0 - 1 would
// wrap to a huge unsigned size. The result code is stored before the success test, so the caller
// gets it on failure too.
std::optional<std::string> Instance::displayName(uint32_t index, uint32_t capacity, uint32_t* code) {
    if (capacity == 0) capacity = 1;
    std::vector<char> buffer(capacity, '\0');
    GetStringStruct q{index, buffer.data(), capacity - 1};
    const uint32_t r = call(ffgl::kGetParameterDisplayName, mixedFromPointer(&q)).UIntValue;
    if (code != nullptr) *code = r;
    if (r != ffgl::kSuccess) return std::nullopt;
    return std::string(buffer.data());
}

// The null events pointer is what makes this a pure count request. After a failed call the count
// is reported as 0, whatever the struct holds.
uint32_t Instance::pendingEventCount(uint32_t* count) {
    GetParamEventsStruct q{};
    q.numEvents = 0;
    q.events = nullptr;
    const uint32_t r = call(ffgl::kGetParameterEvents, mixedFromPointer(&q)).UIntValue;
    if (count != nullptr) *count = r == ffgl::kSuccess ? q.numEvents : 0;
    return r;
}

std::vector<ParamEvent> Instance::drainEvents(uint32_t capacity, uint32_t* code) {
    // At least one record is allocated even for capacity 0, so data() is not null and the request
    // is not mistaken for a count query.
    std::vector<ParamEventStruct> records(capacity > 0 ? capacity : 1);
    GetParamEventsStruct q{};
    q.numEvents = capacity;
    q.events = records.data();
    const uint32_t r = call(ffgl::kGetParameterEvents, mixedFromPointer(&q)).UIntValue;
    if (code != nullptr) *code = r;
    std::vector<ParamEvent> out;
    if (r != ffgl::kSuccess) return out;
    // numEvents carries the capacity in and the plug-in's count out. With capacity 4 and a
    // reported 9, only the 4 existing records are read.
    const uint32_t n = q.numEvents < capacity ? q.numEvents : capacity;  // never trust more than we gave
    out.reserve(n);
    for (uint32_t i = 0; i < n; ++i) out.push_back({records[i].ParameterNumber, records[i].eventFlags});
    return out;
}

// Sizes the drain by the count just obtained. When that count fails or is 0 no second call is
// made, and `code` receives the result of the count call instead.
std::vector<ParamEvent> Instance::collectEvents(uint32_t* code) {
    uint32_t count = 0;
    const uint32_t r = pendingEventCount(&count);
    if (r != ffgl::kSuccess || count == 0) {
        if (code != nullptr) *code = r;
        return {};
    }
    return drainEvents(count, code);
}

// The time travels by address, as a pointer to a double, not as a value inside the FFMixed.
uint32_t Instance::setTime(double seconds) {
    double t = seconds;
    return call(ffgl::kSetTime, mixedFromPointer(&t)).UIntValue;
}

uint32_t Instance::setBeat(float bpm, float barPhase) {
    SetBeatinfoStruct b{bpm, barPhase};
    return call(ffgl::kSetBeatInfo, mixedFromPointer(&b)).UIntValue;
}

uint32_t Instance::setHostInfo(const char* name, const char* version) {
    SetHostinfoStruct h{name, version};
    return call(ffgl::kSetHostInfo, mixedFromPointer(&h)).UIntValue;
}

uint32_t Instance::setSampleRate(uint32_t hz) {
    return call(ffgl::kSetSampleRate, mixedFromUInt(hz)).UIntValue;
}

uint32_t Instance::connect() {
    return call(ffgl::kConnect, mixedFromUInt(0)).UIntValue;
}

uint32_t Instance::disconnect() {
    return call(ffgl::kDisconnect, mixedFromUInt(0)).UIntValue;
}

uint32_t Instance::resize(const FFGLViewportStruct& viewport) {
    FFGLViewportStruct vp = viewport;
    const uint32_t r = call(ffgl::kResize, mixedFromPointer(&vp)).UIntValue;
    // Updated only on success, so viewport() keeps reporting the last size the plug-in accepted.
    if (r == ffgl::kSuccess) viewport_ = viewport;
    return r;
}

uint32_t Instance::inputStatus(uint32_t input) {
    return call(ffgl::kGetInputStatus, mixedFromUInt(input)).UIntValue;
}

uint32_t Instance::enableCapability(uint32_t capability) {
    return call(ffgl::kEnablePluginCap, mixedFromUInt(capability)).UIntValue;
}

uint32_t Instance::processFrame(uint32_t hostFbo, const FFGLTextureStruct* const* inputs, uint32_t inputCount) {
    // Copies: the plug-in gets its own structures, the caller's stay untouched.
    frameTextures_.resize(inputCount);
    // Both vectors get their full size before the loop stores addresses; growing frameTextures_
    // later could move its elements and leave framePointers_ dangling.
    framePointers_.resize(inputCount);
    for (uint32_t i = 0; i < inputCount; ++i) {
        if (inputs[i] != nullptr) {
            frameTextures_[i] = *inputs[i];
            framePointers_[i] = &frameTextures_[i];
        } else {
            framePointers_[i] = nullptr;  // passed on as given (hostile tests)
        }
    }
    ProcessOpenGLStruct p{};
    p.numInputTextures = inputCount;
    // With no inputs the plug-in gets an explicit null, as data() of an empty vector may or may
    // not be null.
    p.inputTextures = inputCount > 0 ? framePointers_.data() : nullptr;
    p.HostFBO = hostFbo;
    // The framebuffer is passed as known, so the check before the call also notices a caller that
    // has not bound hostFbo.
    return callChecked(ffgl::kProcessOpenGL, mixedFromPointer(&p), hostFbo, true).UIntValue;
}

// Binding must come first, because the state check expects the target's framebuffer to be bound.
// Unbinding comes after the inner call has done its second check; done earlier, it would hide what
// the plug-in left bound.
uint32_t Instance::processFrame(const RenderTarget& target, const std::vector<const FFGLTextureStruct*>& inputs) {
    target.bind();
    const uint32_t r = processFrame(target.framebuffer(), inputs.data(), static_cast<uint32_t>(inputs.size()));
    target.unbind();
    return r;
}

}  // namespace pw::host
