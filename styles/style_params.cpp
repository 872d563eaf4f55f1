#include "styles/style_params.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/plugin.h"
#include "styles/palettes.h"
#include "styles/style_colors.h"

namespace pw {

namespace {

// Hosts save these labels in their compositions: never rename or reorder.
constexpr std::array<const char*, kStyleCount> kStyleLabels{
    "Solid", "Combo Split", "Gradient", "Radial", "Angular", "60-30-10", "7 Color"};
constexpr std::array<const char*, kModeCount> kModeLabels{
    "Run", "Wave", "Jump", "Fade", "Strobe", "Chase", "Rings", "Spin", "Breath", "Segments", "Twinkle", "Fill"};
constexpr std::array<const char*, kLayoutCount> kLayoutLabels{"Full", "Strip H", "Strip V", "Border", "Circle"};
constexpr std::array<const char*, kDirectionCount> kDirectionLabels{
    "Angle", "Left to Right", "Right to Left", "Top to Bottom", "Bottom to Top"};
// A short initialiser would leave trailing entries null.
static_assert(kStyleLabels.back() != nullptr && kModeLabels.back() != nullptr && kLayoutLabels.back() != nullptr &&
              kDirectionLabels.back() != nullptr && bpmSyncLabels.back() != nullptr);

// Hue, saturation, brightness of Color A to Color H before any palette is applied.
constexpr float kSlotDefaults[kColorSlotCount][3] = {
    {0.95f, 0.85f, 1.0f}, {0.55f, 0.85f, 1.0f}, {0.12f, 0.90f, 1.0f}, {0.33f, 0.85f, 1.0f},
    {0.75f, 0.80f, 1.0f}, {0.05f, 0.90f, 1.0f}, {0.48f, 0.90f, 1.0f}, {0.86f, 0.75f, 1.0f},
};
static_assert(kSlotDefaults[kColorSlotCount - 1][2] > 0.0f, "a default for every slot");

// (low, mid, high) of Count per style: the lower half of the slider stays at 1.
struct CountRange {
    float low, mid, high;
};
constexpr std::array<CountRange, kStyleCount> kCountRanges{{
    {1, 1, 1}, {1, 1, 16}, {1, 1, 8}, {1, 1, 8}, {1, 1, 12}, {1, 1, 8}, {1, 1, 1},
}};
static_assert(kCountRanges.back().low > 0.0f, "a range for every style");

constexpr const char* kCustomPaletteLabel = "Custom (own colors)";
constexpr int32_t kDefaultPalette = paletteIndex("Combo Royal x Peach");

uint32_t u(int32_t index) { return static_cast<uint32_t>(index); }
int32_t i32(uint32_t index) { return static_cast<int32_t>(index); }

}  // namespace

void declareStyleParams(PWPlugin& plugin, StyleParams& params, const char* paletteName) {
    const PaletteLabels palettes = paletteLabels(kCustomPaletteLabel);
    params.style = i32(plugin.declareOption("Style", kStyleLabels.data(), kStyleCount, kStyleComboSplit, "Style"));
    params.palette =
        i32(plugin.declareOption(paletteName, palettes.data(), kPaletteCount, kDefaultPalette, "Style",
                                 paletteGroupStarts.data(), static_cast<int32_t>(paletteGroupStarts.size())));
    params.colors = i32(plugin.declareOption("Colors", sevenColorSetNames.data(), kSevenColorSetCount, 0, "Style"));
    plugin.declareColorSlots(params.slots, "Color Count", "Color", "Style", kSlotDefaults);
    params.mode = i32(plugin.declareOption("Mode", kModeLabels.data(), kModeCount, 0, "Style"));
    params.layout = i32(plugin.declareOption("Layout", kLayoutLabels.data(), kLayoutCount, 0, "Style"));

    params.speed = i32(plugin.declareFloat("Speed", 0.5f, "Motion", kDisplaySpeed));
    params.direction = i32(plugin.declareOption("Direction", kDirectionLabels.data(), kDirectionCount, 0, "Motion"));
    params.bpmSync = i32(plugin.declareOption("BPM Sync", bpmSyncLabels.data(), kBpmSyncCount, 0, "Motion"));
    params.spin = i32(plugin.declareFloat("Spin", 0.5f, "Motion", kDisplayCustom));
    params.reverse = i32(plugin.declareToggle("Reverse", false, "Motion"));
    params.restart = i32(plugin.declareEvent("Restart", "Motion"));

    params.scale = i32(plugin.declareFloat("Scale", 0.5f, "Shape", kDisplayScale));
    params.angle = i32(plugin.declareFloat("Angle", 0.0f, "Shape", kDisplayDegrees));
    params.softness = i32(plugin.declareFloat("Softness", 0.5f, "Shape", kDisplayPercent));
    params.count = i32(plugin.declareFloat("Count", 0.5f, "Shape", kDisplayCustom));
    params.bands = i32(plugin.declareFloat("Bands", 0.5f, "Shape", kDisplayCustom));
    params.blend = i32(plugin.declareFloat("Blend", 0.0f, "Shape", kDisplayPercent));
    params.gap = i32(plugin.declareFloat("Gap", 0.0f, "Shape", kDisplayPercent));
    params.tail = i32(plugin.declareFloat("Tail", 0.5f, "Shape", kDisplayPercent));
    params.ledPixels = i32(plugin.declareFloat("LED Pixels", 0.0f, "Shape", kDisplayCustom));
    params.stripPos = i32(plugin.declareFloat("Strip Pos", 0.5f, "Shape", kDisplayPercent));
    params.stripSize = i32(plugin.declareFloat("Strip Size", 0.12f, "Shape", kDisplayPercent));
    params.centerX = i32(plugin.declareFloat("Center X", 0.5f, "Shape", kDisplaySigned));
    params.centerY = i32(plugin.declareFloat("Center Y", 0.5f, "Shape", kDisplaySigned));
}

float countForStyle(int32_t style, float v) {
    const CountRange& r = kCountRanges[static_cast<size_t>(std::clamp(style, 0, kStyleCount - 1))];
    const float m = v <= 0.5f ? r.low + (r.mid - r.low) * 2.0f * v : r.mid + (r.high - r.mid) * (v - 0.5f) * 2.0f;
    return std::floor(m + 0.5f);
}

float bandsFactor(float v) { return std::exp2((v - 0.5f) * 6.0f); }

float gapAmount(float v) { return 0.9f * v; }

// The threshold is compared in single precision so that a host value of 0.005 lights 4 pixels.
float ledPixelCount(float v) { return v < 0.005f ? 0.0f : std::trunc(396.0f * v * v + 4.0f); }

// A dead zone around the centre holds the spin still.
float spinRate(float v) {
    const float b = 2.0f * v - 1.0f;
    return std::fabs(b) < 0.01f ? 0.0f : 2.0f * b * b * b;
}

float centerOffset(float v) { return v - 0.5f; }

float angleRadians(float v) { return 6.2831855f * v; }

std::optional<std::string> styleParamDisplay(const PWPlugin& plugin, const StyleParams& params, uint32_t index,
                                             float v) {
    const int32_t i = i32(index);
    char text[32] = {};
    if (i == params.count) {
        std::snprintf(text, sizeof text, "%.0f", double(countForStyle(plugin.optionIndex(u(params.style)), v)));
    } else if (i == params.bands) {
        std::snprintf(text, sizeof text, "x%.2f", double(bandsFactor(v)));
    } else if (i == params.ledPixels) {
        const float pixels = ledPixelCount(v);
        if (pixels <= 0.0f) return "Off";
        std::snprintf(text, sizeof text, "%.0f LED", double(pixels));
    } else if (i == params.spin) {
        const float rate = spinRate(v);
        if (rate == 0.0f) return "Off";
        const int32_t sync = plugin.optionIndex(u(params.bpmSync));
        if (sync >= 1 && sync < kBpmSyncCount) {
            std::snprintf(text, sizeof text, "%+.2f/%s", double(rate), bpmSyncLabels[static_cast<size_t>(sync)]);
        } else {
            const float degrees = rate * 360.0f;
            std::snprintf(text, sizeof text, std::fabs(degrees) < 10.0f ? "%+.1f deg/s" : "%+.0f deg/s",
                          double(degrees));
        }
    } else {
        return std::nullopt;
    }
    return std::string(text);
}

bool isStyleVisibilityParam(const StyleParams& params, uint32_t index) {
    const int32_t i = i32(index);
    return i == params.style || i == params.palette || i == params.colors || i == params.mode ||
           i == params.layout || i == params.slots.countParam || i == params.direction;
}

int32_t styleRelevance(int32_t style, int32_t mode, int32_t layout) {
    constexpr int32_t kAll = kRelevScale | kRelevAngle | kRelevCount | kRelevCenter | kRelevSpin | kRelevDirection;
    switch (style) {
        case kStyleComboSplit:
        case kStyleGradient:
        case kStyle603010: return kAll;
        case kStyleRadial: return kRelevScale | kRelevCount | kRelevCenter;
        case kStyleAngular: return kRelevAngle | kRelevCount | kRelevCenter | kRelevSpin;
        case kStyle7Color:
            if (layout == kLayoutFull) return kRelevAngle | kRelevCenter | kRelevSpin | kRelevDirection;
            return mode == kModeRings || mode == kModeSpin || layout == kLayoutCircle ? kRelevCenter : 0;
        default: return 0;
    }
}

void updateStyleVisibility(PWPlugin& plugin, const StyleParams& params, bool visibleAll, bool notify) {
    const int32_t style = plugin.optionIndex(u(params.style));
    const bool sevenColor = style == kStyle7Color;
    const int32_t rel = visibleAll ? styleRelevance(style, plugin.optionIndex(u(params.mode)),
                                                    plugin.optionIndex(u(params.layout)))
                                   : 0;
    const auto show = [&](int32_t index, bool visible) { plugin.setVisible(u(index), visible, notify); };

    for (int32_t index : {params.style, params.slots.countParam, params.speed, params.bpmSync, params.reverse,
                          params.restart})
        show(index, visibleAll);
    for (int32_t index : {params.palette, params.softness}) show(index, visibleAll && !sevenColor);
    for (int32_t index : {params.colors, params.mode, params.layout, params.bands, params.blend, params.gap,
                          params.tail, params.ledPixels, params.stripPos, params.stripSize})
        show(index, visibleAll && sevenColor);

    int32_t shown = 0;
    if (visibleAll) {
        const StyleColors colours =
            resolveStyleColors(plugin, params.slots, style, plugin.optionIndex(u(params.palette)),
                               plugin.optionIndex(u(params.colors)));
        shown = colorCount(plugin, params.slots, colours.count);
    }
    for (int32_t slot = 0; slot < kColorSlotCount; ++slot)
        setSlotVisible(plugin, params.slots, slot, slot < shown, notify);

    show(params.direction, (rel & kRelevDirection) != 0);
    show(params.spin, (rel & kRelevSpin) != 0);
    show(params.scale, (rel & kRelevScale) != 0);
    show(params.count, (rel & kRelevCount) != 0);
    show(params.centerX, (rel & kRelevCenter) != 0);
    show(params.centerY, (rel & kRelevCenter) != 0);
    const bool angleFree = (rel & kRelevDirection) == 0 || plugin.optionIndex(u(params.direction)) == 0;
    show(params.angle, (rel & kRelevAngle) != 0 && angleFree);
}

bool syncStyleColors(PWPlugin& plugin, StyleParams& params) {
    const StyleColors colours =
        resolveStyleColors(plugin, params.slots, plugin.optionIndex(u(params.style)),
                           plugin.optionIndex(u(params.palette)), plugin.optionIndex(u(params.colors)));
    return syncColorSlots(plugin, params.slots, colours.identity, colours.custom, colours.count,
                          colours.custom ? nullptr : colours.colours);
}

}  // namespace pw
