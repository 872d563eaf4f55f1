#include "effect/effect_plugin.h"

#include <cmath>
#include <cstdio>

#include "styles/palettes.h"

namespace pw {

namespace {

constexpr const char* kCustomMapLabel = "Custom (Color + Colorize)";
constexpr int32_t kDefaultMapPalette = paletteIndex("Combo Navy x Orange");

// Map Color A to H before the first sync: a dark navy and an orange, six bright hues, white.
constexpr float kMapSlotDefaults[kColorSlotCount][3] = {
    {0.62f, 0.90f, 0.35f}, {0.08f, 0.85f, 1.0f}, {0.95f, 0.80f, 1.0f}, {0.50f, 0.85f, 1.0f},
    {0.75f, 0.80f, 1.0f},  {0.30f, 0.85f, 1.0f}, {0.15f, 0.90f, 1.0f}, {0.00f, 0.00f, 1.0f},
};
static_assert(kMapSlotDefaults[kColorSlotCount - 1][2] > 0.0f, "a default for every slot");

bool isRun(int32_t mode) { return mode == kMapSevenColorRun || mode == kMapPaletteRun; }

}  // namespace

float gammaPower(float v) { return std::pow(4.0f, (v - 0.5f) * 2.0f); }

PrismwellEffect::PrismwellEffect() : PWPlugin(true) {
    // Hosts save the names and labels in their compositions: never rename or reorder.
    sourceColor = declareOption("Source Color", {"Off", "Own Style", "Follow A", "Follow B", "Follow C", "Follow D"},
                                kSourceOff, "Source Color");
    apply = declareOption("Apply", {"Colorize", "Multiply", "Hue", "Fill"}, 0, "Source Color");
    sourceMix = declareFloat("Source Mix", 1.0f, "Source Color", kDisplayPercent);

    declareStyleParams(*this, styleParams, "Style Palette");

    colorMix = declareFloat("Color Mix", 0.0f, "Color", kDisplayPercent);
    color = declareColor("Color", 0.0f, 0.0f, 1.0f, "Color");
    invertRgb = declareToggle("Invert RGB", false, "Color");
    saturation = declareFloat("Saturation", 0.5f, "Color", kDisplayPercent2);
    mixColorize = declareFloat("Mix Colorize", 0.0f, "Color", kDisplayPercent);
    colorize = declareColor("Colorize", 0.0f, 1.0f, 1.0f, "Color");
    hueRotate = declareFloat("Hue Rotate", 0.0f, "Color", kDisplayDegrees);
    hueRun = declareFloat("Hue Run", 0.0f, "Color", kDisplaySpeed);
    gainR = declareFloat("R", 0.5f, "Color", kDisplayByte);
    gainG = declareFloat("G", 0.5f, "Color", kDisplayByte);
    gainB = declareFloat("B", 0.5f, "Color", kDisplayByte);

    exposure = declareFloat("Exposure", 0.5f, "Tone", kDisplayStops);
    contrast = declareFloat("Contrast", 0.5f, "Tone", kDisplayPercent2);
    gamma = declareFloat("Gamma", 0.5f, "Tone", kDisplayCustom);
    darken = declareFloat("Darken", 0.0f, "Tone", kDisplayPercent);
    temperature = declareFloat("Temperature", 0.5f, "Tone", kDisplaySigned);
    tint = declareFloat("Tint", 0.5f, "Tone", kDisplaySigned);
    blackout = declareFloat("Blackout", 0.0f, "Tone", kDisplayPercent);

    const PaletteLabels paletteNames = paletteLabels(kCustomMapLabel);
    mapMode = declareOption("Map Mode", {"Off", "Duotone", "Gradient Map", "Posterize", "7 Color Run", "Palette Run"},
                            kMapOff, "Palette Map");
    palette = declareOption("Palette", paletteNames.data(), kPaletteCount, kDefaultMapPalette, "Palette Map",
                            paletteGroupStarts.data(), static_cast<int32_t>(paletteGroupStarts.size()));
    sevenColors = declareOption("7 Colors", sevenColorSetNames.data(), kSevenColorSetCount, 0, "Palette Map");
    declareColorSlots(mapColorSlots, "Map Color Count", "Map Color", "Palette Map", kMapSlotDefaults);
    mapMix = declareFloat("Map Mix", 1.0f, "Palette Map", kDisplayPercent);
    mapSpeed = declareFloat("Map Speed", 0.5f, "Palette Map", kDisplaySpeed);
    mapBpmSync = declareOption("Map BPM Sync", bpmSyncLabels.data(), kBpmSyncCount, 0, "Palette Map");
    mapAngle = declareFloat("Map Angle", 0.0f, "Palette Map", kDisplayDegrees);
    mapSoftness = declareFloat("Map Softness", 0.5f, "Palette Map", kDisplayPercent);
    mapReverse = declareToggle("Map Reverse", false, "Palette Map");

    // A new instance starts with only what its settings use shown.
    updateEffectVisibility(false);
}

std::string PrismwellEffect::customDisplay(uint32_t index, float value) {
    if (index == gamma) {
        char text[32] = {};
        std::snprintf(text, sizeof text, "%.2f", double(gammaPower(value)));
        return text;
    }
    return styleParamDisplay(*this, styleParams, index, value).value_or("");
}

void PrismwellEffect::onParamChanged(uint32_t index) {
    if (index == sourceColor || index == mapMode || index == palette || index == sevenColors ||
        index == static_cast<uint32_t>(mapColorSlots.countParam) || isStyleVisibilityParam(styleParams, index))
        updateEffectVisibility(true);
}

void PrismwellEffect::updateEffectVisibility(bool notify) {
    const int32_t source = optionIndex(sourceColor);
    const int32_t mode = optionIndex(mapMode);
    const auto show = [&](uint32_t index, bool visible) { setVisible(index, visible, notify); };

    show(apply, source != kSourceOff);
    show(sourceMix, source != kSourceOff);
    updateStyleVisibility(*this, styleParams, source == kSourceOwnStyle, notify);

    show(palette, mode != kMapOff && mode != kMapSevenColorRun);
    show(sevenColors, mode == kMapSevenColorRun);
    show(mapMix, mode != kMapOff);
    for (uint32_t index : {mapSpeed, mapBpmSync, mapAngle, mapReverse}) show(index, isRun(mode));
    show(mapSoftness, mode == kMapGradientMap || isRun(mode));

    show(static_cast<uint32_t>(mapColorSlots.countParam), mode != kMapOff);
    const int32_t shown = mode != kMapOff ? colorCount(*this, mapColorSlots, mapPalette(mode).count) : 0;
    for (int32_t slot = 0; slot < kColorSlotCount; ++slot)
        setSlotVisible(*this, mapColorSlots, slot, slot < shown, notify);
}

MapPalette PrismwellEffect::mapPalette(int32_t mode) const {
    const Rgb colorRgb = hsvToRgb(*this, static_cast<int32_t>(color));
    const Rgb colorizeRgb = hsvToRgb(*this, static_cast<int32_t>(colorize));
    return buildMapPalette(mode, optionIndex(palette), optionIndex(sevenColors), colorRgb, colorizeRgb);
}

}  // namespace pw
