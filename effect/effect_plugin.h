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
#include "styles/style_clock.h"
#include "styles/style_params.h"
#include "styles/style_snapshot.h"
#include "styles/style_uniforms.h"

namespace pw {

// "Source Color" option indices; Follow A to D follow at 2 to 5.
enum SourceColor : int32_t { kSourceOff = 0, kSourceOwnStyle = 1, kSourceFollowA = 2 };

// "Gamma" as the power it applies: 0.25 to 4, 1 at the middle.
float gammaPower(float v);

// Locations of the effect's own uniforms in one program variant.
struct EffectUniforms {
    int32_t uMaxUV = -1, uRes = -1, uColorMix = -1, uColor = -1, uInvert = -1, uSat = -1, uColorizeMix = -1,
            uColorize = -1, uHue = -1, uGain = -1, uExposure = -1, uContrast = -1, uGamma = -1, uDarken = -1,
            uTemp = -1, uTint = -1, uBlackout = -1, uMapMode = -1, uMapMix = -1, uMapPhase = -1, uMapSoft = -1,
            uMapPal = -1, uMapPalN = -1, uSrcOn = -1, uApply = -1, uSrcMix = -1, uSrcBright = -1, uSrcSat = -1,
            uSrcHueMat = -1, uHueM = -1, uMapDir = -1;
};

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
    void setEffectUniforms(const EffectUniforms& u, const FFGLTextureStruct& input, const MapPalette& mapColours,
                           bool stageOn) const;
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

    // Frame state.
    StyleClock styleClock;  // advances in Own Style frames only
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
};

}  // namespace pw
