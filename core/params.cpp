// Declaring parameters (one table row and one host registration under the
// same index) and turning values into the short texts the host shows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/plugin.h"
#include "core/value_curves.h"

namespace pw {

namespace {

// The element number is the slot count itself: element 0 is "Auto" and element 3 reads "3".
constexpr const char* kCountLabels[] = {"Auto", "1", "2", "3", "4", "5", "6", "7", "8"};
// One label for each count plus "Auto", so changing kColorSlotCount without extending the labels
// stops the build.
static_assert(std::size(kCountLabels) == kColorSlotCount + 1);

}  // namespace

uint32_t PWPlugin::addParam(const char* name, int32_t kind, int32_t displayKind, int32_t optionCount, float initial,
                            const char* group) {
    // Read before the push, so the new row's position and its host index are the same number: with
    // 5 entries the next parameter gets index 5.
    const auto index = static_cast<uint32_t>(entries.size());
    ParamEntry e;
    e.displayKind = displayKind;
    e.value = initial;
    entries.push_back(e);
    const auto type = static_cast<uint32_t>(kind);
    // A text parameter passes both branches unregistered, because its default string is not among
    // the arguments; declareParam registers it afterwards under the returned index.
    if (kind == ffgl::kParamOption)
        registerOptionParam(index, name, static_cast<uint32_t>(optionCount), initial);
    else if (kind != ffgl::kParamText)
        registerParam(index, name, type, initial);
    setParamGroup(index, group);
    return index;
}

// Colour slots and blocks call back into this method, so a nested row takes its indices exactly as
// a top-level one does. Declaration order therefore fixes the host indices.
uint32_t PWPlugin::declareParam(const ParamDef& row) {
    switch (row.kind) {
        case ParamKind::Float:
            return addParam(row.name, ffgl::kParamStandard, row.display, 0, row.defaultValue, row.group);
        case ParamKind::Toggle:
            return addParam(row.name, ffgl::kParamBoolean, kDisplayDecimal, 0, row.defaultValue, row.group);
        // An event starts at 0 whatever default its row carries, so the first press is a rise that
        // setFloat can latch.
        case ParamKind::Event: return addParam(row.name, ffgl::kParamEvent, kDisplayDecimal, 0, 0.0f, row.group);
        case ParamKind::Option: {
            const OptionList& o = row.options;
            const uint32_t index =
                addParam(row.name, ffgl::kParamOption, kDisplayDecimal, o.count, row.defaultValue, row.group);
            // Each element's value equals its position; optionIndex relies on this when it rounds
            // a stored value to an element number.
            for (int32_t i = 0; i < o.count; ++i)
                setElement(index, static_cast<uint32_t>(i), o.labels[i], static_cast<float>(i));
            for (int32_t i = 0; i < o.groupStartCount; ++i)
                addElementSeparator(index, static_cast<uint32_t>(o.groupStarts[i]));
            return index;
        }
        case ParamKind::Text: {
            const char* text = row.defaultText != nullptr ? row.defaultText : "";
            const uint32_t index = addParam(row.name, ffgl::kParamText, kDisplayDecimal, 0, 0.0f, row.group);
            registerTextParam(index, row.name, text);
            // The entry keeps its own copy, which getText returns until the host sets another
            // text.
            entries[index].text = text;
            return index;
        }
        case ParamKind::Color: {
            struct Part {
                int32_t kind;
                const char* suffix;
                float initial;
            };
            // The row gives hue, saturation and brightness only; alpha starts at 1. The hue
            // carries the bare row name.
            const Part parts[kColorParamCount] = {{ffgl::kParamHue, "", row.colour[0]},
                                                  {ffgl::kParamSaturation, "_Sat", row.colour[1]},
                                                  {ffgl::kParamBrightness, "_Bri", row.colour[2]},
                                                  {ffgl::kParamAlpha, "_Alpha", 1.0f}};
            const std::string base = row.name;
            // Taken before the loop grows the table. A row "Tint" declared at index 10 becomes
            // Tint at 10, Tint_Sat at 11, Tint_Bri at 12 and Tint_Alpha at 13.
            const auto first = static_cast<uint32_t>(entries.size());
            for (const Part& p : parts)
                addParam((base + p.suffix).c_str(), p.kind, kDisplayDecimal, 0, p.initial, row.group);
            return first;
        }
        case ParamKind::ColorSlots: {
            // The count option comes first, so its index is both the return value and the one
            // colorSlots looks for. It starts on "Auto".
            const uint32_t first = declareParam(optionParam(
                row.name, OptionList{kCountLabels, static_cast<int32_t>(std::size(kCountLabels))}, 0, row.group));
            // Slots are lettered from A and follow the count without a gap. With the count at 20,
            // slot A takes 21 to 24, B 25 to 28 and C starts at 29.
            for (int32_t i = 0; i < kColorSlotCount; ++i) {
                const std::string name = std::string(row.slotPrefix) + ' ' + static_cast<char>('A' + i);
                const float* hsb = row.colours[i];
                declareParam(colorParam(name.c_str(), hsb[0], hsb[1], hsb[2], row.group));
            }
            // The set is made from the count's index alone, so the order of the declarations above
            // must stay as it is.
            slotSets.push_back(ColorSlotSet::at(first));
            return first;
        }
        case ParamKind::Block: return declareRows(row.blockRows, row.blockRowCount);
    }
    // Reached only when no case matched. Nothing was declared, so this is the index the next row
    // will take.
    return static_cast<uint32_t>(entries.size());
}

uint32_t PWPlugin::declareRows(const ParamDef* rows, int32_t count) {
    // With a count of 0 this is the next free index, which then belongs to whatever is declared
    // later.
    const auto first = static_cast<uint32_t>(entries.size());
    for (int32_t i = 0; i < count; ++i) declareParam(rows[i]);
    return first;
}

// Matches the count option only; the index of one of the set's colours gives null.
ColorSlotSet* PWPlugin::colorSlots(uint32_t countIndex) {
    for (ColorSlotSet& set : slotSets)
        if (set.countParam == countIndex) return &set;
    return nullptr;
}

// The index is not checked here, so it must be below parameterCount().
PWPlugin::Shape PWPlugin::entry(uint32_t index) const {
    const int32_t kind = kindOf(index);
    return {kind, entries[index].displayKind, kind == ffgl::kParamOption ? optionCountOf(index) : 0};
}

int32_t PWPlugin::optionIndex(uint32_t index) const {
    if (index >= entries.size()) return 0;
    // Rounds to the nearest element with halves going up: 2.4 gives 2 and 2.5 gives 3.
    const float n = std::floor(entries[index].value + 0.5f);
    if (n < 0.0f) return 0;
    // An empty option list counts as one element, which keeps the result at 0 instead of -1.
    const int32_t last = std::max(optionCountOf(index), 1) - 1;
    // The comparison is made in float before the cast, so a value too large for an int32_t becomes
    // the last element and is never converted.
    return n >= static_cast<float>(last) ? last : static_cast<int32_t>(n);
}

namespace {

// The value text of a float parameter, before the 15-character cut.
void formatFloat(int32_t displayKind, float v, char (&out)[32]) {
    // Host values run from 0 to 1 and are scaled for the text only: 0.5 shows as "50%" under
    // kDisplayPercent and "100%" under kDisplayPercent2, and 0.25 as "90 deg".
    switch (displayKind) {
        case kDisplayPercent: std::snprintf(out, sizeof out, "%.0f%%", double(v * 100.0f)); break;
        case kDisplayPercent2: std::snprintf(out, sizeof out, "%.0f%%", double(v * 200.0f)); break;
        case kDisplayDegrees: std::snprintf(out, sizeof out, "%.0f deg", double(v * 360.0f)); break;
        // Centred on 0.5, with the sign written out: 0.25 gives "-50" and 0.5 gives "+0".
        case kDisplaySigned: std::snprintf(out, sizeof out, "%+.0f", double((v - 0.5f) * 200.0f)); break;
        case kDisplayByte: std::snprintf(out, sizeof out, "%.1f", double(v * 255.0f)); break;
        case kDisplayScale: std::snprintf(out, sizeof out, "x%.2f", double(scaleFactor(v))); break;
        // Spans -2 to +2 around the centre, so 0.75 gives "+1.00 EV".
        case kDisplayStops: std::snprintf(out, sizeof out, "%+.2f EV", double((v - 0.5f) * 4.0f)); break;
        case kDisplaySpeed: std::snprintf(out, sizeof out, "x%.2f", double(speedCurve(v))); break;
        default: std::snprintf(out, sizeof out, "%.3f", double(v)); break;
    }
}

}  // namespace

// Except for text parameters, the result points into displayBuffer and holds only until the next
// call on this instance.
const char* PWPlugin::parameterDisplay(uint32_t index) {
    if (index >= entries.size()) return nullptr;
    const ParamEntry& e = entries[index];
    const float v = e.value;
    // Declared outside the switch because text may point into it until the copy at the end.
    std::string custom;
    char formatted[32] = {};
    const char* text = formatted;
    switch (kindOf(index)) {
        case ffgl::kParamBoolean:
        case ffgl::kParamEvent: text = v > 0.5f ? "On" : "Off"; break;
        case ffgl::kParamOption: {
            // optionIndex has already clamped the value, so a null label is left for cases such as
            // an option without elements and shows as empty.
            const char* label = elementName(index, static_cast<uint32_t>(optionIndex(index)));
            text = label != nullptr ? label : "";
            break;
        }
        // Returned from the entry itself, without the cut the other kinds get.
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
    // Stops at 15 bytes to leave room for the terminator; a label of 20 bytes loses its last five.
    const size_t n = strnlen(text, sizeof displayBuffer - 1);
    std::memcpy(displayBuffer, text, n);
    displayBuffer[n] = '\0';
    return displayBuffer;
}

}  // namespace pw
