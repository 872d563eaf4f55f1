// PrismwellEffect: recolours the host's picture (its parameters are the table
// in effect/effect_params.h). Only the parameters the current settings use
// are shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/color_slots.h"
#include "core/plugin.h"
#include "core/style_snapshot.h"
#include "effect/effect_params.h"
#include "effect/effect_program.h"
#include "styles/style_clock.h"
#include "styles/style_colors.h"
#include "styles/style_params.h"
#include "styles/style_uniforms.h"

namespace pw {

class PrismwellEffect : public PWPlugin {
public:
    PrismwellEffect();

    uint32_t glSetup(const FFGLViewportStruct& viewport) override;
    uint32_t glTeardown() override;
    uint32_t processFrame(const ProcessOpenGLStruct& frame) override;
    std::string customDisplay(uint32_t index, float value) override;
    void onParamChanged(uint32_t index) override;

private:
    // Fills styleSnapshot from the followed link; false while there is nothing to paint.
    bool followLink(int32_t link);
    // Everything this frame draws with, decided once: the program key and every value the program reads.
    struct FramePlan {
        EffectProgramKey key;
        float maxUV[2];  // the picture may fill only part of a padded texture
        float res[2];
        float hue;  // radians
        Mat3 hueM;
        float colorMix;     // "Color Mix" times the colour's alpha
        float colorizeMix;  // "Mix Colorize" times the colour's alpha
        Rgb color, colorize;
        PaletteColors map;  // the map colours drawn
        float mapPhase;
        float mapDir[2];
        StylePlan style;  // with the Source Color stage on
    };
    FramePlan planFrame(const FFGLTextureStruct& input, const PaletteColors& mapColours, bool stageOn) const;
    // Sets the current program's uniforms from the plan.
    void uploadPlan(const EffectProgramUniforms& u, const FramePlan& plan) const;
    // Shows what "Source Color" and "Map Mode" use; with notify the host is told.
    void updateEffectVisibility(bool notify);
    // The palette the Palette Map parameters choose for a "Map Mode".
    PaletteColors mapPalette(MapMode mode) const;
    ColorParam colour(EffectParam row) const { return ColorParam{paramIndex(row)}; }

    StyleBlock style;
    ColorSlotSet* mapSlots = nullptr;

    // Frame state.
    StyleClock styleClock;                                 // advances in Own Style frames only
    StyleSnapshot styleSnapshot = initialStyleSnapshot();  // what the Source Color stage paints this frame
    StyleSnapshot linkSnapshot = initialStyleSnapshot();   // the last one read from the followed link
    int32_t followSlot = -1;
    uint32_t followSequence = 0;
    double followPublishTime = 0.0;
    bool hasLinkSnapshot = false;
    double lastFrameClock = 0.0;        // 0 = no frame yet
    double frameInterval = 1.0 / 60.0;  // smoothed interval between this instance's frames
    PhaseClock hueClock;                // "Hue Run", in turns
    PhaseClock mapClock;                // the Palette Map runs
};

}  // namespace pw
