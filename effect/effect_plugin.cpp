/*
 * Declares the effect's parameters and keeps the rows the host shows in step with the settings.
 * The constructor fills the parameter table first, then takes the style block and map slots at
 * their offsets in it, and runs one visibility pass without notifying the host. Later changes
 * arrive through onParamChanged, which repeats that pass with notification when a row that decides
 * visibility has changed. The pass and mapPalette read the current parameter values each time.
 */
#include "effect/effect_plugin.h"

#include <cmath>
#include <cstdio>

#include "effect/map_palette.h"

namespace pw {

namespace {

bool isRun(MapMode mode) {
    return mode == MapMode::SevenColorRun || mode == MapMode::PaletteRun;
}

}  // namespace

const PaletteLabels mapPaletteLabels = paletteLabels("Custom (Color + Colorize)");

float gammaPower(float v) {
    return std::pow(4.0f, (v - 0.5f) * 2.0f);
}

PrismwellEffect::PrismwellEffect() : PWPlugin(true) {
    declareParams(kEffectParams);
    style = StyleBlock(*this, kEffectStyleParams, paramIndex(EffectParam::Style));
    // Must be set before the visibility pass below, which dereferences mapSlots.
    mapSlots = colorSlots(paramIndex(EffectParam::MapColorSlots));
    // A new instance starts with only what its settings use shown.
    updateEffectVisibility(false);
}

std::string PrismwellEffect::customDisplay(uint32_t index, float value) {
    if (index == paramIndex(EffectParam::Gamma)) {
        char text[32] = {};
        std::snprintf(text, sizeof text, "%.2f", double(gammaPower(value)));
        return text;
    }
    return styleParamDisplay(*this, style, index, value).value_or("");
}

void PrismwellEffect::onParamChanged(uint32_t index) {
    // Color and Colorize are left out: the custom palette entry holds two colours whatever their
    // values, so changing them shows or hides no row.
    for (EffectParam row : {EffectParam::SourceColor, EffectParam::MapMode, EffectParam::Palette,
                            EffectParam::SevenColors, EffectParam::MapColorSlots})
        if (index == paramIndex(row)) {
            updateEffectVisibility(true);
            return;
        }
    if (isStyleVisibilityParam(style, index)) updateEffectVisibility(true);
}

void PrismwellEffect::updateEffectVisibility(bool notify) {
    const auto source = choice<SourceColor>(EffectParam::SourceColor);
    const auto mode = choice<MapMode>(EffectParam::MapMode);
    const auto show = [&](EffectParam row, bool visible) { setVisible(paramIndex(row), visible, notify); };

    show(EffectParam::Apply, source != SourceColor::Off);
    show(EffectParam::SourceMix, source != SourceColor::Off);
    updateStyleVisibility(*this, style, source == SourceColor::OwnStyle, notify);

    show(EffectParam::Palette, mode != MapMode::Off && mode != MapMode::SevenColorRun);
    show(EffectParam::SevenColors, mode == MapMode::SevenColorRun);
    show(EffectParam::MapMix, mode != MapMode::Off);
    for (EffectParam row :
         {EffectParam::MapSpeed, EffectParam::MapBpmSync, EffectParam::MapAngle, EffectParam::MapReverse})
        show(row, isRun(mode));
    show(EffectParam::MapSoftness, mode == MapMode::GradientMap || isRun(mode));

    show(EffectParam::MapColorSlots, mode != MapMode::Off);
    // Off builds no palette and gives 0, which hides every slot. With shown = 2, slots 0 and 1
    // appear and slots 2 to 7 are hidden.
    const int32_t shown = mode != MapMode::Off ? colorCount(*this, *mapSlots, mapPalette(mode).count) : 0;
    for (int32_t slot = 0; slot < kColorSlotCount; ++slot) setSlotVisible(*this, *mapSlots, slot, slot < shown, notify);
}

PaletteColors PrismwellEffect::mapPalette(MapMode mode) const {
    return buildMapPalette(mode, optionIndex(EffectParam::Palette), optionIndex(EffectParam::SevenColors),
                           hsvToRgb(*this, colour(EffectParam::Color)), hsvToRgb(*this, colour(EffectParam::Colorize)));
}

}  // namespace pw
