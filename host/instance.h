// Instance: one plug-in instance (a host "layer") and its per-instance calls.
//
// Create it with the GL context it will render on current; every call on it,
// and its destruction, expects that same context current on the calling
// thread (destruction makes it current for the deinstantiate call if it can).
// Results are the raw FFGL result codes so tests can check them.
//
// GL state check: when enabled (InstanceOptions::checkGlState, or
// setGlStateCheck), every call through this Instance checks the state the
// interface promises before (host side) and after (plug-in side) the call and
// records violations; glStateViolations() is empty when all was well. The
// expected draw framebuffer is the one bound before the call (the target's
// framebuffer for frames). Off by default: benchmarks pay nothing for it.
//
// Thread-safety: one thread at a time per Instance, as FFGL requires.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ffgl/abi.h"
#include "host/module.h"
#include "host/result.h"

namespace pw::host {

class RenderTarget;

struct InstanceOptions {
    bool checkGlState = false;
};

struct ParamEvent {
    uint32_t index = 0;
    uint64_t flags = 0;  // ffgl::EventFlag bits
};

class Instance {
public:
    // Instantiate GL (18) with the viewport on the current context.
    static Result<std::unique_ptr<Instance>> create(std::shared_ptr<Module> module, const FFGLViewportStruct& viewport,
                                                    const InstanceOptions& options = {});
    static Result<std::unique_ptr<Instance>> create(std::shared_ptr<Module> module, uint32_t width, uint32_t height,
                                                    const InstanceOptions& options = {});

    // Deinstantiates (19) if not done yet, on the instance's context; not at
    // all when that context cannot be made current here (current on another
    // thread, or gone).
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Module& module() const { return *module_; }
    const std::shared_ptr<Module>& modulePtr() const { return module_; }
    void* id() const { return id_; }
    bool alive() const { return id_ != nullptr; }
    const FFGLViewportStruct& viewport() const { return viewport_; }

    // Raw call with this instance's id (and the GL state check when on).
    FFMixed call(uint32_t code, FFMixed input);

    // 19; the Instance is dead afterwards (further calls are not made).
    uint32_t deinstantiate();

    // 8: set parameter.
    uint32_t setBits(uint32_t index, FFMixed value);
    uint32_t setFloat(uint32_t index, float value);
    uint32_t setText(uint32_t index, const char* text);
    // Sets an option parameter to the value of one of its labels.
    uint32_t setOption(uint32_t index, const std::string& label);
    // By name (the module's parameter list); kFailure for an unknown name or label.
    uint32_t setFloatNamed(const std::string& name, float value);
    uint32_t setTextNamed(const std::string& name, const std::string& text);
    uint32_t setOptionNamed(const std::string& name, const std::string& label);

    // 9: get parameter.
    uint32_t getBits(uint32_t index);
    float getFloat(uint32_t index);
    std::optional<std::string> getText(uint32_t index);  // nullopt on a failure pointer
    std::optional<float> getFloatNamed(const std::string& name);

    // 7: value text, copied at once; nullopt for null or the failure pointer.
    std::optional<std::string> displayText(uint32_t index);
    // 45 with the instance: 1 shown, 0 hidden, kFailure unknown.
    uint32_t visibility(uint32_t index);
    // 51: the display name the plug-in writes (empty when it writes nothing).
    std::optional<std::string> displayName(uint32_t index, uint32_t capacity = 256, uint32_t* code = nullptr);

    // 46: count (events = null; nothing cleared).
    uint32_t pendingEventCount(uint32_t* count);
    // 46: drain at most `capacity` records.
    std::vector<ParamEvent> drainEvents(uint32_t capacity, uint32_t* code = nullptr);
    // Count, then drain them all.
    std::vector<ParamEvent> collectEvents(uint32_t* code = nullptr);

    uint32_t setTime(double seconds);                             // 20
    uint32_t setBeat(float bpm, float barPhase);                  // 38
    uint32_t setHostInfo(const char* name, const char* version);  // 39
    uint32_t setSampleRate(uint32_t hz);                          // 40
    uint32_t connect();                                           // 21
    uint32_t disconnect();                                        // 22
    uint32_t resize(const FFGLViewportStruct& viewport);          // 23
    uint32_t inputStatus(uint32_t input);                         // 16
    uint32_t enableCapability(uint32_t capability);               // 49

    // 17 with the framebuffer already bound by the caller.
    uint32_t processFrame(uint32_t hostFbo, const FFGLTextureStruct* const* inputs, uint32_t inputCount);
    // 17: binds the target (framebuffer + viewport), draws into it, then binds
    // framebuffer 0 again so the host's state between calls is predictable.
    uint32_t processFrame(const RenderTarget& target, const std::vector<const FFGLTextureStruct*>& inputs = {});

    // GL state check.
    void setGlStateCheck(bool on) { checkGlState_ = on; }
    bool glStateCheck() const { return checkGlState_; }
    const std::vector<std::string>& glStateViolations() const { return violations_; }
    void clearGlStateViolations() { violations_.clear(); }

    // Why the last by-name/by-label call failed on the host side (unknown name...).
    const std::string& lastError() const { return lastError_; }

private:
    Instance(std::shared_ptr<Module> module, const InstanceOptions& options);
    FFMixed callChecked(uint32_t code, FFMixed input, uint32_t expectedFbo, bool fboKnown);
    const ParamInfo* paramNamed(const std::string& name);

    std::shared_ptr<Module> module_;
    void* id_ = nullptr;
    void* context_ = nullptr;  // the GL context current at creation
    FFGLViewportStruct viewport_{};
    bool checkGlState_ = false;
    std::vector<std::string> violations_;
    std::string lastError_;
    // Reused per frame so a frame allocates nothing.
    std::vector<FFGLTextureStruct> frameTextures_;
    std::vector<FFGLTextureStruct*> framePointers_;
};

const char* functionName(uint32_t code);

}  // namespace pw::host
