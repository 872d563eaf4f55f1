// PrismwellEffect: recolours the host's picture. Its parameters fall into five
// groups: Source Color (paint with a colour style), the style block of its own
// style, Color, Tone and Palette Map. Only the parameters the current settings
// use are shown.
#pragma once

#include <cstdint>
#include <string>

#include "core/color_slots.h"
#include "core/plugin.h"
#include "effect/map_palette.h"
#include "styles/style_params.h"

namespace pw {

class PrismwellEffect : public PWPlugin {
public:
    PrismwellEffect();

    std::string customDisplay(uint32_t index, float value) override;
    void onParamChanged(uint32_t index) override;

private:
    // Shows what "Source Color" and "Map Mode" use; with notify the host is told.
    void updateEffectVisibility(bool notify);
    // The palette the Palette Map parameters choose for a "Map Mode" index.
    MapPalette mapPalette(int32_t mode) const;

    // Host parameter indices, in declaration order.
    uint32_t sourceColor = 0;
    uint32_t apply = 0;
    uint32_t sourceMix = 0;
    StyleParams styleParams;
    uint32_t colorMix = 0;
    uint32_t color = 0;  // hue of the four "Color" parameters
    uint32_t invertRgb = 0;
    uint32_t saturation = 0;
    uint32_t mixColorize = 0;
    uint32_t colorize = 0;  // hue of the four "Colorize" parameters
    uint32_t hueRotate = 0;
    uint32_t hueRun = 0;
    uint32_t gainR = 0;  // "R", "G", "B"
    uint32_t gainG = 0;
    uint32_t gainB = 0;
    uint32_t exposure = 0;
    uint32_t contrast = 0;
    uint32_t gamma = 0;
    uint32_t darken = 0;
    uint32_t temperature = 0;
    uint32_t tint = 0;
    uint32_t blackout = 0;
    uint32_t mapMode = 0;
    uint32_t palette = 0;
    uint32_t sevenColors = 0;
    ColorSlotSet mapColorSlots;  // registered with the plug-in: must not move
    uint32_t mapMix = 0;
    uint32_t mapSpeed = 0;
    uint32_t mapBpmSync = 0;
    uint32_t mapAngle = 0;
    uint32_t mapSoftness = 0;
    uint32_t mapReverse = 0;
};

}  // namespace pw
