// Parameter registry and capabilities of one plug-in object, as the host sees
// them through the FFGL calls. Every instance, the information instance
// included, owns its own registry: visibility and pending events are per
// instance. Not thread-safe; the host calls one instance from one thread at a
// time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ffgl/abi.h"

namespace ffgl {

class CFFGLPluginManager {
public:
    CFFGLPluginManager() = default;
    CFFGLPluginManager(const CFFGLPluginManager&) = delete;
    CFFGLPluginManager& operator=(const CFFGLPluginManager&) = delete;
    virtual ~CFFGLPluginManager() = default;

    uint32_t numParams() const { return static_cast<uint32_t>(params.size()); }
    bool hasParam(uint32_t index) const { return index < params.size(); }

    const char* paramName(uint32_t index) const;
    uint32_t paramType(uint32_t index) const;
    float paramDefault(uint32_t index) const;
    const char* paramDefaultText(uint32_t index) const;
    const std::string& paramGroup(uint32_t index) const;
    // Option parameters: their labels; float and text: one element; on/off and event: none.
    uint32_t elementCount(uint32_t index) const;
    const char* elementName(uint32_t index, uint32_t element) const;
    bool elementValue(uint32_t index, uint32_t element, float* value) const;
    uint32_t separatorCount(uint32_t index) const;
    uint32_t separatorElement(uint32_t index, uint32_t separator) const;
    bool paramVisible(uint32_t index) const;

    // Without `out`: the number of parameters with pending flags. With `out`:
    // writes at most `capacity` records in index order, clears what it wrote.
    uint32_t collectEvents(ParamEventStruct* out, uint32_t capacity);

    uint32_t capability(uint32_t code) const;
    uint32_t minInputs() const { return minInputCount; }
    uint32_t maxInputs() const { return maxInputCount; }

    const FFGLViewportStruct& viewport() const { return currentViewport; }

protected:
    void setMinInputs(uint32_t n) { minInputCount = n; }
    void setMaxInputs(uint32_t n) { maxInputCount = n; }
    void setTimeSupported(bool on) { timeSupported = on; }

    void registerParam(uint32_t index, const char* name, uint32_t type, float defaultValue);
    void registerTextParam(uint32_t index, const char* name, const char* defaultText);
    void registerOptionParam(uint32_t index, const char* name, uint32_t elementCount, float defaultValue);
    void setElement(uint32_t index, uint32_t element, const char* label, float value);
    void addElementSeparator(uint32_t index, uint32_t element);
    void setParamGroup(uint32_t index, const char* group);
    // A change made with `notify` queues the visibility event for the host.
    void setParamVisible(uint32_t index, bool visible, bool notify);
    void raiseParamEvent(uint32_t index, uint64_t flags);

    void storeViewport(const FFGLViewportStruct& vp) { currentViewport = vp; }

private:
    struct Element {
        std::string label;
        float value = 0.0f;
    };
    struct Param {
        std::string name;
        uint32_t type = kParamStandard;
        float defaultValue = 0.0f;
        std::string defaultText;
        std::vector<Element> elements;
        std::vector<uint32_t> separators;
        std::string group;
        bool visible = true;
        uint64_t pendingEvents = 0;
    };
    Param& slot(uint32_t index);

    std::vector<Param> params;
    uint32_t minInputCount = 0;
    uint32_t maxInputCount = 0;
    bool timeSupported = false;
    FFGLViewportStruct currentViewport{0, 0, 0, 0};
};

}  // namespace ffgl
