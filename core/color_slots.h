// A palette's colours offered to the host as a count option and eight colour
// pickers (slots A to H), kept in step with the chosen palette once per frame.
// Changes made here are written into the parameter table and announced with
// the value-changed event; they never go through set float, so they neither
// mark the set as edited nor call onParamChanged.
// Per instance and unlocked, like the plug-in object they belong to.
#pragma once

#include <cstdint>

#include "core/param_table.h"

namespace pw {

class PWPlugin;

struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

// c as one entry of a palette's colour array.
inline void storeRgb(float (&to)[3], const Rgb& c) {
    to[0] = c.r;
    to[1] = c.g;
    to[2] = c.b;
}

// A colour as the four host parameters a colour row declares, in order: the
// hue, "_Sat", "_Bri" and "_Alpha".
struct ColorParam {
    uint32_t hue = kNoParam;

    constexpr uint32_t saturation() const { return hue + 1; }
    constexpr uint32_t brightness() const { return hue + 2; }
    constexpr uint32_t alpha() const { return hue + 3; }
    constexpr bool contains(uint32_t index) const { return index >= hue && index - hue < kColorParamCount; }
};

// A colour-slots row: the count option, then slots A to H.
struct ColorSlotSet {
    uint32_t countParam = kNoParam;  // kNoParam while the set is not declared
    ColorParam slots[kColorSlotCount] = {};
    bool initialised = false;
    int32_t lastPalette = -1;
    int32_t lastCount = 0;
    bool colorsEdited = false;  // a slot parameter changed through set float
    bool countEdited = false;   // the count option changed through set float

    // The set declared at host index `first`.
    static ColorSlotSet at(uint32_t first);
    bool declared() const { return countParam != kNoParam; }
    bool containsSlot(uint32_t index) const {
        return declared() && index > countParam && index - countParam <= kColorSlotCount * kColorParamCount;
    }
};

// RGB of a colour's hue, saturation and brightness.
Rgb hsvToRgb(const PWPlugin& plugin, ColorParam colour);
// Slot i (clamped to 0..7) as RGB multiplied by its alpha.
Rgb slotColor(const PWPlugin& plugin, const ColorSlotSet& set, int32_t i);
// The count option's choice, or fallback at "Auto"; 1..8.
int32_t colorCount(const PWPlugin& plugin, const ColorSlotSet& set, int32_t fallback);
// Shows or hides slot i's picker (its hue parameter). A slot shown again with
// notify has its four values announced so the host refreshes the picker.
void setSlotVisible(PWPlugin& plugin, const ColorSlotSet& set, int32_t i, bool visible, bool notify);
// True when every slot is opaque enough and within 3.5/255 per channel of
// colours[i mod n].
bool slotsMatch(const PWPlugin& plugin, const ColorSlotSet& set, const float (*colours)[3], int32_t n);
// Loads colours[i mod n] into every slot that differs or is not fully opaque.
void writeSlotColors(PWPlugin& plugin, const ColorSlotSet& set, const float (*colours)[3], int32_t n);
// Keeps the slots in step with palette `identity` (n colours); colours may be
// null (custom). True when host parameters were rewritten.
bool syncColorSlots(PWPlugin& plugin, ColorSlotSet& set, int32_t identity, bool custom, int32_t n,
                    const float (*colours)[3]);

}  // namespace pw
