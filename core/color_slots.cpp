// Colour parameters, the slot sets built from them and their per-frame
// synchronisation with the chosen palette.
#include "core/color_slots.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/plugin.h"

namespace pw {

namespace {

// A slot still shows a palette colour after the host's picker has rounded it
// (3.5 steps of 8 bits); beyond that the user changed it.
constexpr float kMatchTolerance = 0.01372549f;
// Below this the host has visibly faded a slot: an edit, not rounding.
constexpr float kOpaqueEnough = 0.985f;
// Rewriting a value this close would only raise a needless event.
constexpr float kWriteTolerance = 0.00001f;

struct Hsv {
    float h = 0.0f, s = 0.0f, v = 0.0f;
};

float clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

Hsv rgbToHsv(const float (&colour)[3]) {
    const float r = clamp01(colour[0]);
    const float g = clamp01(colour[1]);
    const float b = clamp01(colour[2]);
    Hsv out;
    out.v = std::max({r, g, b});
    const float d = out.v - std::min({r, g, b});
    out.s = out.v > 0.0f ? d / out.v : 0.0f;
    if (d <= 0.000001f) return out;
    float h;
    if (out.v == r)
        h = (g - b) / d;
    else if (out.v == g)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    h /= 6.0f;
    if (h < 0.0f)
        h += 1.0f;
    else if (h >= 1.0f)
        h -= 1.0f;
    out.h = h;
    return out;
}

int32_t clampCount(int32_t n) {
    return std::clamp(n, 1, kColorSlotCount);
}

int32_t countChoice(const PWPlugin& plugin, const ColorSlotSet& set) {
    return plugin.optionIndex(set.countParam);
}

void writeCount(PWPlugin& plugin, const ColorSlotSet& set, int32_t k) {
    plugin.writeValue(set.countParam, static_cast<float>(k));
}

}  // namespace

ColorSlotSet ColorSlotSet::at(uint32_t first) {
    ColorSlotSet set;
    set.countParam = first;
    for (uint32_t i = 0; i < kColorSlotCount; ++i) set.slots[i].hue = first + 1 + i * kColorParamCount;
    return set;
}

Rgb hsvToRgb(const PWPlugin& plugin, ColorParam colour) {
    const float hue = plugin.value(colour.hue);
    const float s = plugin.value(colour.saturation());
    const float v = plugin.value(colour.brightness());
    const float f = (hue - std::floor(hue)) * 6.0f;
    const int sector = static_cast<int>(f) % 6;
    const float m = std::fmod(f, 2.0f);
    const float k = s * v;
    const float x = (1.0f - std::fabs(m - 1.0f)) * k;
    const float base = v - k;
    Rgb c;
    switch (sector) {
        case 0: c = {k, x, 0.0f}; break;
        case 1: c = {x, k, 0.0f}; break;
        case 2: c = {0.0f, k, x}; break;
        case 3: c = {0.0f, x, k}; break;
        case 4: c = {x, 0.0f, k}; break;
        default: c = {k, 0.0f, x}; break;
    }
    return {c.r + base, c.g + base, c.b + base};
}

Rgb slotColor(const PWPlugin& plugin, const ColorSlotSet& set, int32_t i) {
    const ColorParam& slot = set.slots[std::clamp(i, 0, kColorSlotCount - 1)];
    const Rgb c = hsvToRgb(plugin, slot);
    const float a = plugin.value(slot.alpha());
    return {c.r * a, c.g * a, c.b * a};
}

int32_t colorCount(const PWPlugin& plugin, const ColorSlotSet& set, int32_t fallback) {
    const int32_t k = set.declared() ? countChoice(plugin, set) : 0;
    return clampCount(k != 0 ? k : fallback);
}

void setSlotVisible(PWPlugin& plugin, const ColorSlotSet& set, int32_t i, bool visible, bool notify) {
    if (!set.declared() || i < 0 || i >= kColorSlotCount) return;
    const ColorParam& slot = set.slots[i];
    const bool wasVisible = plugin.paramVisible(slot.hue);
    plugin.setVisible(slot.hue, visible, notify);
    // A host may not have refreshed a hidden picker; announce its values again.
    if (visible && notify && !wasVisible)
        for (uint32_t p : {slot.hue, slot.saturation(), slot.brightness(), slot.alpha()})
            plugin.writeValue(p, plugin.value(p));
}

bool slotsMatch(const PWPlugin& plugin, const ColorSlotSet& set, const float (*colours)[3], int32_t n) {
    n = clampCount(n);
    for (int32_t i = 0; i < kColorSlotCount; ++i) {
        const ColorParam& slot = set.slots[i];
        if (plugin.value(slot.alpha()) < kOpaqueEnough) return false;
        const Rgb c = hsvToRgb(plugin, slot);
        const float* want = colours[i % n];
        if (std::fabs(c.r - clamp01(want[0])) > kMatchTolerance ||
            std::fabs(c.g - clamp01(want[1])) > kMatchTolerance || std::fabs(c.b - clamp01(want[2])) > kMatchTolerance)
            return false;
    }
    return true;
}

void writeSlotColors(PWPlugin& plugin, const ColorSlotSet& set, const float (*colours)[3], int32_t n) {
    // An undeclared set's slot indices are zeros that name other parameters.
    if (!set.declared()) return;
    n = clampCount(n);
    for (int32_t i = 0; i < kColorSlotCount; ++i) {
        const ColorParam& slot = set.slots[i];
        const Hsv want = rgbToHsv(colours[i % n]);
        const bool differs = plugin.value(slot.alpha()) != 1.0f ||
                             std::fabs(plugin.value(slot.hue) - want.h) > kWriteTolerance ||
                             std::fabs(plugin.value(slot.saturation()) - want.s) > kWriteTolerance ||
                             std::fabs(plugin.value(slot.brightness()) - want.v) > kWriteTolerance;
        if (!differs) continue;
        plugin.writeValue(slot.hue, want.h);
        plugin.writeValue(slot.saturation(), want.s);
        plugin.writeValue(slot.brightness(), want.v);
        plugin.writeValue(slot.alpha(), 1.0f);
    }
}

bool syncColorSlots(PWPlugin& plugin, ColorSlotSet& set, int32_t identity, bool custom, int32_t n,
                    const float (*colours)[3]) {
    if (!set.declared()) return false;
    n = clampCount(n);
    bool rewritten = false;
    // With a built-in palette at Auto the slots show the palette; a mismatch
    // is loaded over them, unless it came from an edit of the same palette's
    // slots, which pins the count so the edit becomes the colours drawn.
    bool pin = false;

    if (!set.initialised) {
        set.initialised = true;  // edits before the first frame are the host applying defaults
    } else if (identity == set.lastPalette) {
        pin = set.colorsEdited;
    } else if (!set.colorsEdited && !set.countEdited) {
        // A new palette moves the count only when the user changed nothing in
        // the same frame: their own change wins.
        const int32_t k = countChoice(plugin, set);
        if (custom) {
            // Keep drawing as many slots as the palette before showed.
            if (k == 0) {
                writeCount(plugin, set, clampCount(set.lastCount));
                rewritten = true;
            }
        } else if (k != 0) {
            writeCount(plugin, set, 0);
            rewritten = true;
        }
    }
    set.lastPalette = identity;

    if (!custom && countChoice(plugin, set) == 0 && colours != nullptr && !slotsMatch(plugin, set, colours, n)) {
        if (pin)
            writeCount(plugin, set, n);
        else
            writeSlotColors(plugin, set, colours, n);
        rewritten = true;
    }

    const int32_t k = countChoice(plugin, set);
    set.lastCount = k == 0 ? n : k;
    set.colorsEdited = false;
    set.countEdited = false;
    return rewritten;
}

}  // namespace pw
