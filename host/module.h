// Module: one FFGL plug-in module loaded by the host, and its global calls.
//
// Loading follows what a host does, in order: load the library (dlopen with
// RTLD_NOW|RTLD_LOCAL, or LoadLibraryW), resolve plugMain, install the host's log sink through SetLogCallback when
// exported, then (by default) initialise (34) and read every parameter's
// description once from the information instance. The module stays loaded
// until the Module is destroyed; destruction deinitialises (2) if needed and
// unloads the library. Instances hold a shared_ptr, so the last instance keeps it alive.
//
// Global calls need no GL context. Two Modules of the same path share the
// loaded library (the loader counts references) and so its state.
// Thread-safety: global calls may be made from several threads only if the
// plug-in allows it; the Module itself keeps no mutable state after loading.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ffgl/abi.h"
#include "host/result.h"

namespace pw::host {

struct PluginInfo {
    uint32_t apiMajor = 0;
    uint32_t apiMinor = 0;
    std::string id;    // the 4 ID characters
    std::string name;  // up to 16 characters, padding removed
    uint32_t type = 0;
};

struct ExtendedInfo {
    uint32_t versionMajor = 0;
    uint32_t versionMinor = 0;
    std::string description;
    std::string about;
    uint32_t extendedDataSize = 0;
    bool extendedDataBlockNull = true;
};

struct ParamElement {
    std::string label;
    float value = 0.0f;
};

// One parameter as the information instance describes it.
struct ParamInfo {
    uint32_t index = 0;
    std::string name;
    uint32_t type = 0;                   // ffgl::ParamType code
    float defaultValue = 0.0f;           // float bits of code 6 (not for text parameters)
    std::string defaultText;             // code 6 for text parameters
    uint32_t elementCount = 0;           // code 31
    std::vector<ParamElement> elements;  // option labels and values (codes 35, 36), option parameters only
    std::vector<uint32_t> separators;    // element indices a separator is drawn before (47, 48)
    std::string group;                   // code 50, empty if none
    bool defaultVisible = true;          // code 45 without an instance
    bool hasRange = false;               // code 41 succeeded
    float rangeMin = 0.0f;
    float rangeMax = 1.0f;

    bool isText() const { return type == ffgl::kParamText; }
    bool isOption() const { return type == ffgl::kParamOption; }
    // The element index of a label, if present.
    std::optional<size_t> findElement(const std::string& label) const;
};

struct ModuleOptions {
    bool installLogCallback = true;
    bool initialise = true;  // call 34 and read the parameter list while loading
};

// Values in and out of FFMixed, as the layer packs them.
using ffgl::floatFromMixed;
using ffgl::mixedFromFloat;
using ffgl::mixedFromPointer;
using ffgl::mixedFromUInt;
// True when a pointer result signals failure (null or the 0xFFFFFFFF pointer).
bool isFailurePointer(FFMixed m);

class Module {
public:
    static Result<std::shared_ptr<Module>> load(const std::string& path, const ModuleOptions& options = {});

    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const std::string& path() const { return path_; }
    bool hasLogCallbackExport() const { return setLogCallback_ != nullptr; }
    FFGLPlugMainFunc plugMain() const { return plugMain_; }

    // Raw call: exactly what reaches plugMain (for hostile-input tests).
    FFMixed call(uint32_t code, FFMixed input, void* instance = nullptr) const;
    uint32_t callUInt(uint32_t code, uint32_t input, void* instance = nullptr) const;
    uint32_t callPtr(uint32_t code, const void* input, void* instance = nullptr) const;

    // 0 / 13: decoded info; Error when the module returns a failure pointer.
    Result<PluginInfo> info() const;
    Result<ExtendedInfo> extendedInfo() const;
    const PluginInfoStruct* rawInfo() const;
    const PluginExtendedInfoStruct* rawExtendedInfo() const;

    // 34 / 2. initialise() also reads the parameter list (once) on success.
    uint32_t initialise();
    uint32_t deinitialise();
    bool initialised() const { return initialised_; }

    // 10
    uint32_t capability(uint32_t code) const;

    // Parameter queries against the information instance.
    uint32_t parameterCount() const;                                                          // 4
    std::optional<std::string> parameterName(uint32_t index) const;                           // 5
    uint32_t parameterType(uint32_t index) const;                                             // 15, raw code
    uint32_t parameterDefaultBits(uint32_t index) const;                                      // 6, raw low 32 bits
    float parameterDefaultFloat(uint32_t index) const;                                        // 6 as float
    std::optional<std::string> parameterDefaultText(uint32_t index) const;                    // 6 as text
    uint32_t parameterElementCount(uint32_t index) const;                                     // 31
    std::optional<std::string> parameterElementName(uint32_t index, uint32_t element) const;  // 35
    uint32_t parameterElementValueBits(uint32_t index, uint32_t element) const;               // 36
    uint32_t parameterUsage(uint32_t index) const;                                            // 32
    uint32_t separatorCount(uint32_t index) const;                                            // 47
    uint32_t separatorElementIndex(uint32_t index, uint32_t separator) const;                 // 48
    // 50: zeroes a buffer of `capacity` bytes and passes capacity - 1.
    // *code receives the raw result; nullopt on failure.
    std::optional<std::string> parameterGroup(uint32_t index, uint32_t capacity = 256, uint32_t* code = nullptr) const;
    uint32_t defaultVisibility(uint32_t index) const;              // 45 without an instance
    uint32_t range(uint32_t index, float& min, float& max) const;  // 41

    // The description list read at initialise (empty before).
    const std::vector<ParamInfo>& params() const { return params_; }
    // Why the list could not be read at initialise (empty when it was).
    const std::string& paramsError() const { return paramsError_; }
    const ParamInfo* param(uint32_t index) const;
    const ParamInfo* findParam(const std::string& name) const;
    std::optional<uint32_t> indexOf(const std::string& name) const;
    // The value of an option parameter's label (its element value).
    std::optional<float> optionValue(const std::string& paramName, const std::string& label) const;
    // Reads the list again (normally done once by initialise()).
    Result<std::vector<ParamInfo>> readParams() const;

private:
    Module() = default;
    std::string path_;
    void* handle_ = nullptr;
    FFGLPlugMainFunc plugMain_ = nullptr;
    FFGLSetLogCallbackFunc setLogCallback_ = nullptr;
    bool initialised_ = false;
    bool paramsRead_ = false;
    std::vector<ParamInfo> params_;
    std::string paramsError_;
};

}  // namespace pw::host
