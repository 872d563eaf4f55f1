/*
 * Stores a plug-in's parameters in a vector indexed by parameter number. The protected calls fill
 * it, and the host's queries read it with bounds checks, so a bad index gives a neutral or failure
 * answer. Visibility changes and raised events gather as flags on each parameter until
 * collectEvents hands them over.
 */
#include "ffgl/plugin_manager.h"

#include <algorithm>

namespace ffgl {

namespace {
// Has static lifetime, so paramGroup can return a reference to it for a missing parameter.
const std::string kNoGroup;
}

// Grows the registry to reach the index: asking for index 3 of an empty registry creates four
// parameters, the gaps with default values. Growth can move the storage, so a reference from here
// must not be kept across another call that may grow it.
CFFGLPluginManager::Param& CFFGLPluginManager::slot(uint32_t index) {
    if (index >= params.size()) params.resize(index + 1);
    return params[index];
}

const char* CFFGLPluginManager::paramName(uint32_t index) const {
    return hasParam(index) ? params[index].name.c_str() : nullptr;
}

uint32_t CFFGLPluginManager::paramType(uint32_t index) const {
    return hasParam(index) ? params[index].type : kFailure;
}

float CFFGLPluginManager::paramDefault(uint32_t index) const {
    return hasParam(index) ? params[index].defaultValue : 0.0f;
}

const char* CFFGLPluginManager::paramDefaultText(uint32_t index) const {
    return hasParam(index) ? params[index].defaultText.c_str() : nullptr;
}

const std::string& CFFGLPluginManager::paramGroup(uint32_t index) const {
    return hasParam(index) ? params[index].group : kNoGroup;
}

uint32_t CFFGLPluginManager::elementCount(uint32_t index) const {
    if (!hasParam(index)) return 0;
    const Param& p = params[index];
    switch (p.type) {
        case kParamOption: return static_cast<uint32_t>(p.elements.size());
        case kParamBoolean:
        case kParamEvent: return 0;
        default: return 1;
    }
}

const char* CFFGLPluginManager::elementName(uint32_t index, uint32_t element) const {
    // Also rejects a missing parameter, whose element count is 0, so the indexing below stays in
    // bounds.
    if (element >= elementCount(index)) return nullptr;
    const Param& p = params[index];
    return p.type == kParamOption ? p.elements[element].label.c_str() : p.name.c_str();
}

bool CFFGLPluginManager::elementValue(uint32_t index, uint32_t element, float* value) const {
    // On failure the caller's value is left untouched.
    if (element >= elementCount(index)) return false;
    const Param& p = params[index];
    *value = p.type == kParamOption ? p.elements[element].value : p.defaultValue;
    return true;
}

uint32_t CFFGLPluginManager::separatorCount(uint32_t index) const {
    return hasParam(index) ? static_cast<uint32_t>(params[index].separators.size()) : 0;
}

uint32_t CFFGLPluginManager::separatorElement(uint32_t index, uint32_t separator) const {
    if (separator >= separatorCount(index)) return kFailure;
    return params[index].separators[separator];
}

bool CFFGLPluginManager::paramVisible(uint32_t index) const {
    return hasParam(index) && params[index].visible;
}

uint32_t CFFGLPluginManager::collectEvents(ParamEventStruct* out, uint32_t capacity) {
    uint32_t written = 0;
    for (uint32_t i = 0; i < params.size(); ++i) {
        Param& p = params[i];
        if (p.pendingEvents == 0) continue;
        if (out != nullptr) {
            // Tested before writing, so a full array ends the walk and the remaining parameters
            // keep their flags for the next call. With three pending and a capacity of 2, two are
            // written and the third waits.
            if (written == capacity) break;
            out[written] = ParamEventStruct{i, p.pendingEvents};
            p.pendingEvents = 0;
        }
        ++written;
    }
    return written;
}

uint32_t CFFGLPluginManager::capability(uint32_t code) const {
    switch (code) {
        case kCapSetTime: return timeSupported ? kTrue : kFalse;
        case kCapMinInputs: return minInputCount;
        case kCapMaxInputs: return maxInputCount;
        default: return kFalse;
    }
}

void CFFGLPluginManager::registerParam(uint32_t index, const char* name, uint32_t type, float defaultValue) {
    Param& p = slot(index);
    p.name = name;
    p.type = type;
    // Only standard parameters are clamped to 0 to 1. An option default is an element index such
    // as 3 and must pass unchanged.
    p.defaultValue = type == kParamStandard ? std::clamp(defaultValue, 0.0f, 1.0f) : defaultValue;
}

void CFFGLPluginManager::registerTextParam(uint32_t index, const char* name, const char* defaultText) {
    registerParam(index, name, kParamText, 0.0f);
    params[index].defaultText = defaultText != nullptr ? defaultText : "";
}

void CFFGLPluginManager::registerOptionParam(uint32_t index, const char* name, uint32_t count, float defaultValue) {
    registerParam(index, name, kParamOption, defaultValue);
    // Replaces the whole list with blank elements, so labels have to be set after this call.
    params[index].elements.assign(count, Element{});
}

void CFFGLPluginManager::setElement(uint32_t index, uint32_t element, const char* label, float value) {
    Param& p = slot(index);
    if (element >= p.elements.size()) p.elements.resize(element + 1);
    p.elements[element] = Element{label, value};
}

void CFFGLPluginManager::addElementSeparator(uint32_t index, uint32_t element) {
    slot(index).separators.push_back(element);
}

void CFFGLPluginManager::setParamGroup(uint32_t index, const char* group) {
    slot(index).group = group;
}

void CFFGLPluginManager::setParamVisible(uint32_t index, bool visible, bool notify) {
    Param& p = slot(index);
    // An unchanged state queues nothing, even with notify set.
    if (p.visible == visible) return;
    p.visible = visible;
    // Flags are combined, so hiding and showing again before the host collects leaves one event;
    // the host then reads the current state.
    if (notify) p.pendingEvents |= kEventVisibility;
}

void CFFGLPluginManager::raiseParamEvent(uint32_t index, uint64_t flags) {
    // Unlike the set-up calls, a missing index is ignored here and does not grow the registry.
    if (hasParam(index)) params[index].pendingEvents |= flags;
}

}  // namespace ffgl
