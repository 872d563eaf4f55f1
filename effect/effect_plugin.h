// PrismwellEffect: recolours the host's picture (its parameters are the table
// in effect/effect_params.h). Only the parameters the current settings use
// are shown.
#pragma once

#include <cstdint>
#include <string>

#include "core/color_slots.h"
#include "core/plugin.h"
#include "core/row_uniforms.h"
#include "core/style_snapshot.h"
#include "effect/effect_params.h"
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
    // Variant 0 leaves the Source Color stage out; variant 1 has it.
    static constexpr int32_t kVariants = 2;

    // Fills styleSnapshot from the followed link; false while there is nothing to paint.
    bool followLink(int32_t link);
    // Sets the effect's own uniforms of the current program for this frame.
    void setEffectUniforms(int32_t variant, const FFGLTextureStruct& input, const PaletteColors& mapColours,
                           bool stageOn) const;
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
    EffectUniforms effectUniforms[kVariants];
    StyleUniforms styleUniforms[kVariants];
    RowUniforms<EffectParam> rowUniforms[kVariants];
};

}  // namespace pw
