// The effect's GL set-up and its frame: clocks, palette synchronisation, the
// style the Source Color stage paints with (its own or a followed source's),
// the uniforms and one quad over the input.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/link_table.h"
#include "core/monotonic_clock.h"
#include "effect/effect_plugin.h"
#include "effect/shaders/effect_fragment.h"

namespace pw {

namespace {

constexpr int32_t kEffectSlot = 2;
constexpr const char* kVariantPreambles[] = {"#define PW_SRC 0\n", "#define PW_SRC 1\n"};

constexpr float kTau = 6.2831855f;
// The hue angle wraps with this constant, in double precision.
constexpr double kHueTau = 6.2831853;
// A followed phase runs on for at most this many frame intervals after the last publish.
constexpr double kMaxFollowFrames = 6.0;
// Frame intervals outside this range (pauses, the first frame) leave the estimate alone.
constexpr double kMinFrameInterval = 0.002;
constexpr double kMaxFrameInterval = 0.2;

EffectUniforms lookupEffectUniforms(uint32_t program) {
    struct Name {
        int32_t EffectUniforms::*field;
        const char* name;
    };
    static constexpr Name kNames[] = {
        {&EffectUniforms::uMaxUV, "uMaxUV"},         {&EffectUniforms::uRes, "uRes"},
        {&EffectUniforms::uColorMix, "uColorMix"},   {&EffectUniforms::uColor, "uColor"},
        {&EffectUniforms::uInvert, "uInvert"},       {&EffectUniforms::uSat, "uSat"},
        {&EffectUniforms::uColorizeMix, "uColorizeMix"}, {&EffectUniforms::uColorize, "uColorize"},
        {&EffectUniforms::uHue, "uHue"},             {&EffectUniforms::uGain, "uGain"},
        {&EffectUniforms::uExposure, "uExposure"},   {&EffectUniforms::uContrast, "uContrast"},
        {&EffectUniforms::uGamma, "uGamma"},         {&EffectUniforms::uDarken, "uDarken"},
        {&EffectUniforms::uTemp, "uTemp"},           {&EffectUniforms::uTint, "uTint"},
        {&EffectUniforms::uBlackout, "uBlackout"},   {&EffectUniforms::uMapMode, "uMapMode"},
        {&EffectUniforms::uMapMix, "uMapMix"},       {&EffectUniforms::uMapPhase, "uMapPhase"},
        {&EffectUniforms::uMapSoft, "uMapSoft"},     {&EffectUniforms::uMapPal, "uMapPal"},
        {&EffectUniforms::uMapPalN, "uMapPalN"},     {&EffectUniforms::uSrcOn, "uSrcOn"},
        {&EffectUniforms::uApply, "uApply"},         {&EffectUniforms::uSrcMix, "uSrcMix"},
        {&EffectUniforms::uSrcBright, "uSrcBright"}, {&EffectUniforms::uSrcSat, "uSrcSat"},
        {&EffectUniforms::uSrcHueMat, "uSrcHueMat"}, {&EffectUniforms::uHueM, "uHueM"},
        {&EffectUniforms::uMapDir, "uMapDir"},
    };
    static_assert(sizeof kNames / sizeof kNames[0] == sizeof(EffectUniforms) / sizeof(int32_t));
    EffectUniforms u;
    for (const Name& n : kNames) u.*n.field = glGetUniformLocation(program, n.name);
    return u;
}

float pictureSize(uint32_t v) { return static_cast<float>(std::max(v, 1u)); }

}  // namespace

uint32_t PrismwellEffect::glSetup(const FFGLViewportStruct& viewport) {
    if (acquireGL(kEffectSlot, kEffectFragmentGlsl, kVariants, kVariantPreambles)) {
        for (int32_t v = 0; v < kVariants; ++v) {
            effectUniforms[v] = lookupEffectUniforms(program(v));
            styleUniforms[v] = lookupStyleUniforms(program(v));
        }
        return completeGL(viewport);
    }
    return ffgl::kFailure;  // what was taken goes in the tear-down that follows
}

uint32_t PrismwellEffect::glTeardown() { return releaseGL(); }

uint32_t PrismwellEffect::processFrame(const ProcessOpenGLStruct& frame) {
    const double dt = advanceClock();

    // Both synchronisations run every frame, whichever rewrote something.
    const int32_t mode = optionIndex(mapMode);
    const MapPalette mapColours = mapPalette(mode);
    const bool styleSynced = syncStyleColors(*this, styleParams);
    const bool mapSynced = mode != kMapOff && syncColorSlots(*this, mapColorSlots, mapColours.identity, false,
                                                             mapColours.count, mapColours.colours);
    if (styleSynced || mapSynced) updateEffectVisibility(true);

    const FFGLTextureStruct* input =
        frame.numInputTextures > 0 && frame.inputTextures != nullptr ? frame.inputTextures[0] : nullptr;
    if (input == nullptr || !glReady || program(0) == 0) return ffgl::kFailure;

    advancePhaseClock(hueClock, dt, 0.25 * speedCurve(value(hueRun)), 0, 0.0, false, false);

    const double now = monotonicSeconds();
    const double interval = now - lastFrameClock;
    if (lastFrameClock > 0.0 && interval > kMinFrameInterval && interval < kMaxFrameInterval)
        frameInterval += (interval - frameInterval) * 0.2;
    lastFrameClock = now;

    const int32_t source = optionIndex(sourceColor);
    bool stageOn = false;
    if (source == kSourceOwnStyle) {
        updateStyleFrame(*this, styleParams, styleClock, dt, std::max(input->Width, 1u), std::max(input->Height, 1u),
                         styleSnapshot);
        // Own colours only, never the Color Out of a source followed before.
        styleSnapshot.brightness = 1.0f;
        styleSnapshot.saturation = 1.0f;
        styleSnapshot.hueShift = 0.0f;
        stageOn = true;
    } else if (source >= kSourceFollowA) {
        stageOn = followLink(source - kSourceFollowA);
    }

    advancePhaseClock(mapClock, dt, 2.0 * speedCurve(value(mapSpeed)), optionIndex(mapBpmSync), beatPosition(),
                      value(mapReverse) > 0.5f, false);

    const int32_t variant = stageOn ? 1 : 0;
    glUseProgram(program(variant));
    setEffectUniforms(effectUniforms[variant], *input, mapColours, stageOn);
    if (stageOn) uploadStyleUniforms(styleUniforms[variant], styleSnapshot);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, input->Handle);
    drawScreenQuad(screenQuad);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    return ffgl::kSuccess;
}

bool PrismwellEffect::followLink(int32_t link) {
    if (link != followSlot) {
        // Another letter: forget the old snapshot until the new slot delivers one.
        followSlot = link;
        followSequence = 0;
        hasLinkSnapshot = false;
    }
    const double now = monotonicSeconds();
    if (readLink(findLinkTable(), link, followSequence, linkSnapshot, followPublishTime)) hasLinkSnapshot = true;
    if (!hasLinkSnapshot) return false;

    // Carry the phase to this moment by whole frame intervals, then hold it
    // still once the source has gone quiet.
    const double k = std::floor((now - followPublishTime) / frameInterval + 0.5);
    const double steps = k > 0.0 ? std::min(k, kMaxFollowFrames) : 0.0;
    styleSnapshot = linkSnapshot;
    const double phase = static_cast<double>(linkSnapshot.phase) + static_cast<double>(linkSnapshot.phaseStep) * steps;
    styleSnapshot.phase = static_cast<float>(phase);
    return true;
}

void PrismwellEffect::setEffectUniforms(const EffectUniforms& u, const FFGLTextureStruct& input,
                                        const MapPalette& mapColours, bool stageOn) const {
    const float w = pictureSize(input.Width), h = pictureSize(input.Height);
    glUniform2f(u.uMaxUV, w / pictureSize(input.HardwareWidth), h / pictureSize(input.HardwareHeight));
    glUniform2f(u.uRes, w, h);

    const auto hueIndex = static_cast<int32_t>(color), colorizeIndex = static_cast<int32_t>(colorize);
    const Rgb colorRgb = hsvToRgb(*this, hueIndex), colorizeRgb = hsvToRgb(*this, colorizeIndex);
    glUniform1f(u.uColorMix, value(colorMix) * value(color + 3));
    glUniform3f(u.uColor, colorRgb.r, colorRgb.g, colorRgb.b);
    glUniform1f(u.uInvert, value(invertRgb) > 0.5f ? 1.0f : 0.0f);
    glUniform1f(u.uSat, 2.0f * value(saturation));
    glUniform1f(u.uColorizeMix, value(mixColorize) * value(colorize + 3));
    glUniform3f(u.uColorize, colorizeRgb.r, colorizeRgb.g, colorizeRgb.b);

    const auto hue = static_cast<float>(
        std::fmod(hueClock.phase * kHueTau + static_cast<double>(value(hueRotate)) * kHueTau, kHueTau));
    glUniform1f(u.uHue, hue);
    glUniformMatrix3fv(u.uHueM, 1, GL_TRUE, hueRotationMatrix(hue).data());
    glUniform3f(u.uGain, 2.0f * value(gainR), 2.0f * value(gainG), 2.0f * value(gainB));

    glUniform1f(u.uExposure, std::pow(2.0f, (value(exposure) - 0.5f) * 4.0f));
    glUniform1f(u.uContrast, 2.0f * value(contrast));
    glUniform1f(u.uGamma, gammaPower(value(gamma)));
    glUniform1f(u.uDarken, value(darken));
    glUniform1f(u.uTemp, (value(temperature) - 0.5f) * 2.0f);
    glUniform1f(u.uTint, (value(tint) - 0.5f) * 2.0f);
    glUniform1f(u.uBlackout, value(blackout));

    // A chosen Map Color Count draws the slots, each times its alpha, in slot order.
    MapPalette map = mapColours;
    if (optionIndex(static_cast<uint32_t>(mapColorSlots.countParam)) != 0) {
        map.count = colorCount(*this, mapColorSlots, mapColours.count);
        for (int32_t i = 0; i < map.count; ++i) {
            const Rgb c = slotColor(*this, mapColorSlots, i);
            map.colours[i][0] = c.r;
            map.colours[i][1] = c.g;
            map.colours[i][2] = c.b;
        }
    }
    for (int32_t i = map.count; i < kPaletteSlots; ++i) std::copy_n(map.colours[map.count - 1], 3, map.colours[i]);
    const float mapAngleRadians = kTau * value(mapAngle);
    glUniform1i(u.uMapMode, optionIndex(mapMode));
    glUniform1f(u.uMapMix, value(mapMix));
    glUniform1f(u.uMapPhase, static_cast<float>(mapClock.phase));
    glUniform2f(u.uMapDir, std::cos(mapAngleRadians), std::sin(mapAngleRadians));
    glUniform1f(u.uMapSoft, value(mapSoftness));
    glUniform3fv(u.uMapPal, kPaletteSlots, &map.colours[0][0]);
    glUniform1i(u.uMapPalN, map.count);

    glUniform1i(u.uSrcOn, stageOn ? 1 : 0);
    glUniform1i(u.uApply, optionIndex(apply));
    glUniform1f(u.uSrcMix, value(sourceMix));
    glUniform1f(u.uSrcBright, stageOn ? styleSnapshot.brightness : 1.0f);
    glUniform1f(u.uSrcSat, stageOn ? styleSnapshot.saturation : 1.0f);
    if (u.uSrcHueMat >= 0)
        glUniformMatrix3fv(u.uSrcHueMat, 1, GL_TRUE,
                           hueRotationMatrix(stageOn ? styleSnapshot.hueShift : 0.0f).data());
}

}  // namespace pw
