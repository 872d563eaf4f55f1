// Declaring parameters (one table row and one host registration under the
// same index) and turning values into the short texts the host shows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/plugin.h"
#include "core/value_curves.h"

namespace pw {

uint32_t PWPlugin::addParam(int32_t kind, int32_t displayKind, int32_t optionCount, float initial) {
    entries.push_back(ParamEntry{kind, displayKind, optionCount});
    values.push_back(initial);
    texts.emplace_back();
    eventLatches.push_back(0);
    return static_cast<uint32_t>(paramCount++);
}

uint32_t PWPlugin::declareFloat(const char* name, float defaultValue, const char* group, int32_t displayKind) {
    const uint32_t index = addParam(ffgl::kParamStandard, displayKind, 0, defaultValue);
    registerParam(index, name, ffgl::kParamStandard, defaultValue);
    setParamGroup(index, group);
    return index;
}

uint32_t PWPlugin::declareToggle(const char* name, bool on, const char* group) {
    const float initial = on ? 1.0f : 0.0f;
    const uint32_t index = addParam(ffgl::kParamBoolean, 0, 0, initial);
    registerParam(index, name, ffgl::kParamBoolean, initial);
    setParamGroup(index, group);
    return index;
}

uint32_t PWPlugin::declareEvent(const char* name, const char* group) {
    const uint32_t index = addParam(ffgl::kParamEvent, 0, 0, 0.0f);
    registerParam(index, name, ffgl::kParamEvent, 0.0f);
    setParamGroup(index, group);
    return index;
}

uint32_t PWPlugin::declareOption(const char* name, const char* const* labels, int32_t labelCount,
                                 int32_t defaultIndex, const char* group, const int32_t* groupStarts,
                                 int32_t groupStartCount) {
    const auto initial = static_cast<float>(defaultIndex);
    const uint32_t index = addParam(ffgl::kParamOption, 0, labelCount, initial);
    registerOptionParam(index, name, static_cast<uint32_t>(labelCount), initial);
    for (int32_t i = 0; i < labelCount; ++i)
        setElement(index, static_cast<uint32_t>(i), labels[i], static_cast<float>(i));
    for (int32_t i = 0; i < groupStartCount; ++i) addElementSeparator(index, static_cast<uint32_t>(groupStarts[i]));
    setParamGroup(index, group);
    return index;
}

uint32_t PWPlugin::declareText(const char* name, const char* defaultText, const char* group) {
    const uint32_t index = addParam(ffgl::kParamText, 0, 0, 0.0f);
    const char* text = defaultText != nullptr ? defaultText : "";
    texts[index] = text;
    registerTextParam(index, name, text);
    setParamGroup(index, group);
    return index;
}

int32_t PWPlugin::optionIndex(uint32_t index) const {
    if (index >= static_cast<uint32_t>(paramCount)) return 0;
    const float n = std::floor(values[index] + 0.5f);
    if (n < 0.0f) return 0;
    const int32_t last = std::max(entries[index].optionCount, 1) - 1;
    return n >= static_cast<float>(last) ? last : static_cast<int32_t>(n);
}

namespace {

// The value text of a float parameter, before the 15-character cut.
void formatFloat(int32_t displayKind, float v, char (&out)[32]) {
    switch (displayKind) {
        case kDisplayPercent: std::snprintf(out, sizeof out, "%.0f%%", double(v * 100.0f)); break;
        case kDisplayPercent2: std::snprintf(out, sizeof out, "%.0f%%", double(v * 200.0f)); break;
        case kDisplayDegrees: std::snprintf(out, sizeof out, "%.0f deg", double(v * 360.0f)); break;
        case kDisplaySigned: std::snprintf(out, sizeof out, "%+.0f", double((v - 0.5f) * 200.0f)); break;
        case kDisplayByte: std::snprintf(out, sizeof out, "%.1f", double(v * 255.0f)); break;
        case kDisplayScale: std::snprintf(out, sizeof out, "x%.2f", double(scaleFactor(v))); break;
        case kDisplayStops: std::snprintf(out, sizeof out, "%+.2f EV", double((v - 0.5f) * 4.0f)); break;
        case kDisplaySpeed: std::snprintf(out, sizeof out, "x%.2f", double(speedCurve(v))); break;
        default: std::snprintf(out, sizeof out, "%.3f", double(v)); break;
    }
}

}  // namespace

const char* PWPlugin::parameterDisplay(uint32_t index) {
    if (index >= static_cast<uint32_t>(paramCount)) return nullptr;
    const float v = values[index];
    const ParamEntry& e = entries[index];
    std::string custom;
    char formatted[32] = {};
    const char* text = formatted;
    switch (e.kind) {
        case ffgl::kParamBoolean:
        case ffgl::kParamEvent: text = v > 0.5f ? "On" : "Off"; break;
        case ffgl::kParamOption: {
            const char* label = elementName(index, static_cast<uint32_t>(optionIndex(index)));
            text = label != nullptr ? label : "";
            break;
        }
        case ffgl::kParamText: return getText(index);
        default:
            if (e.displayKind == kDisplayCustom) {
                custom = customDisplay(index, v);
                text = custom.c_str();
            } else {
                formatFloat(e.displayKind, v, formatted);
            }
            break;
    }
    const size_t n = strnlen(text, sizeof displayBuffer - 1);
    std::memcpy(displayBuffer, text, n);
    displayBuffer[n] = '\0';
    return displayBuffer;
}

}  // namespace pw
