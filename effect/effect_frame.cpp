// The effect's GL set-up and its frame: clocks, palette synchronisation, the
// style the Source Color stage paints with (its own or a followed source's),
// the uniforms and one quad over the input.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/link_table.h"
#include "effect/effect_plugin.h"
#include "effect/map_palette.h"
#include "effect/shaders/effect_fragment.h"
#include "styles/style_program.h"

namespace pw {

namespace {

constexpr int32_t kEffectSlot = 2;
constexpr const auto& kVariantPreambles = kEffectFragmentVariants;  // listed in effect/CMakeLists.txt

// The hue angle wraps with this rounded turn, in double precision: hosts
// have rendered with it, so it stays apart from kTauDouble.
constexpr double kHueTurn = 6.2831853;
// A followed phase runs on for at most this many frame intervals after the last publish.
constexpr double kMaxFollowFrames = 6.0;
// Frame intervals outside this range (pauses, the first frame) leave the estimate alone.
constexpr double kMinFrameInterval = 0.002;
constexpr double kMaxFrameInterval = 0.2;

float pictureSize(uint32_t v) {
    return static_cast<float>(std::max(v, 1u));
}

// Binding a name that is no texture fails and leaves an error for the host;
// name 0 binds the default texture, which samples as black.
bool isTextureName(uint32_t name) {
    return name == 0 || glIsTexture(name) == GL_TRUE;
}

}  // namespace

EffectUniforms lookupEffectUniforms(uint32_t program) {
    EffectUniforms locations;
    PW_UNIFORMS_EFFECT(PW_UNIFORM_LOOKUP)
    return locations;
}

uint32_t PrismwellEffect::glSetup(const FFGLViewportStruct& viewport) {
    static_assert(std::size(kVariantPreambles) == kVariants, "one preamble per program variant");
    if (acquireGL(kEffectSlot, kEffectFragmentGlsl, kVariants, kVariantPreambles)) {
        for (int32_t v = 0; v < kVariants; ++v) genericUniforms[v] = lookupEffectProgramUniforms(program(v));
        return completeGL(viewport);
    }
    return ffgl::kFailure;  // what was taken goes in the tear-down that follows
}

uint32_t PrismwellEffect::glTeardown() {
    return releaseGL();
}

uint32_t PrismwellEffect::processFrame(const ProcessOpenGLStruct& frame) {
    const double dt = advanceClock();

    // Both synchronisations run every frame, whichever rewrote something.
    const auto mode = choice<MapMode>(EffectParam::MapMode);
    const PaletteColors mapColours = mapPalette(mode);
    const bool styleSynced = syncStyleColors(*this, style);
    const bool mapSynced = mode != MapMode::Off && syncColorSlots(*this, *mapSlots, mapColours.identity, false,
                                                                  mapColours.count, mapColours.colours);
    if (styleSynced || mapSynced) updateEffectVisibility(true);

    const FFGLTextureStruct* input =
        frame.numInputTextures > 0 && frame.inputTextures != nullptr ? frame.inputTextures[0] : nullptr;
    if (input == nullptr || !glReady || program(0) == 0 || !isTextureName(input->Handle)) return ffgl::kFailure;

    advancePhaseClock(hueClock, dt, 0.25 * mapped(EffectParam::HueRun), BpmSync::Off, 0.0, false, false);

    const double now = frameClock();
    const double interval = now - lastFrameClock;
    if (lastFrameClock > 0.0 && interval > kMinFrameInterval && interval < kMaxFrameInterval)
        frameInterval += (interval - frameInterval) * 0.2;
    lastFrameClock = now;

    const auto source = choice<SourceColor>(EffectParam::SourceColor);
    bool stageOn = false;
    if (source == SourceColor::OwnStyle) {
        updateStyleFrame(*this, style, styleClock, dt, std::max(input->Width, 1u), std::max(input->Height, 1u),
                         styleSnapshot);
        // Own colours only, never the Color Out of a source followed before.
        styleSnapshot.brightness = 1.0f;
        styleSnapshot.saturation = 1.0f;
        styleSnapshot.hueShift = 0.0f;
        stageOn = true;
    } else if (source >= SourceColor::FollowA) {
        stageOn = followLink(toInt(source) - toInt(SourceColor::FollowA));
    }

    advancePhaseClock(mapClock, dt, 2.0 * mapped(EffectParam::MapSpeed), choice<BpmSync>(EffectParam::MapBpmSync),
                      beatPosition(), isOn(EffectParam::MapReverse), false);

    const StageValues stage = stageValues();
    StyleUniformValues styleValues = stageOn ? styleUniformValues(styleSnapshot) : StyleUniformValues{};
    const uint32_t styleKey = stageOn ? styleProgramKey(styleValues, styleSnapshot) : 0;
    const SpecialisedProgram* specialised =
        specialisedProgram(effectProgramKey(programChoice(stage, mode, stageOn, styleKey)), kEffectProgramRecipe);
    const int32_t variant = stageOn ? 1 : 0;
    const auto& u = static_cast<const EffectProgramUniforms&>(specialised != nullptr ? *specialised->uniforms
                                                                                     : *genericUniforms[variant]);
    glUseProgram(specialised != nullptr ? specialised->program.get() : program(variant));
    setEffectUniforms(u, stage, *input, mapColours, stageOn);
    if (stageOn) {
        // A specialised program takes the followed source's colour controls through the palette.
        const StyleSnapshot drawn = specialised != nullptr ? gradedColours(styleSnapshot, styleValues) : styleSnapshot;
        if (isFlatStyleKey(styleKey)) styleValues.flat = flatStyleColour(styleValues, drawn);
        uploadStyleUniforms(u.style, drawn, styleValues);
    }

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
    const double now = frameClock();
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

PrismwellEffect::StageValues PrismwellEffect::stageValues() const {
    const ColorParam color = colour(EffectParam::Color), colorize = colour(EffectParam::Colorize);
    const auto hue = static_cast<float>(
        std::fmod(hueClock.phase * kHueTurn + static_cast<double>(value(EffectParam::HueRotate)) * kHueTurn, kHueTurn));
    return {hue, value(EffectParam::ColorMix) * value(color.alpha()),
            value(EffectParam::MixColorize) * value(colorize.alpha())};
}

// A stage is left out only where the generic program's arithmetic would
// leave the colour as it is: each test is the shader's own, on the value
// the frame uploads.
EffectProgramChoice PrismwellEffect::programChoice(const StageValues& stage, MapMode mode, bool stageOn,
                                                   uint32_t styleKey) const {
    EffectProgramChoice c;
    const auto keep = [&](Stage s, bool changes) {
        if (changes) c.stages |= 1u << toInt(s);
    };
    keep(Stage::Invert, mapped(EffectParam::InvertRgb) > 0.5f);
    keep(Stage::Exposure, mapped(EffectParam::Exposure) != 1.0f);
    keep(Stage::Contrast, mapped(EffectParam::Contrast) != 1.0f);
    keep(Stage::Darken, mapped(EffectParam::Darken) > 0.0f);
    keep(Stage::Gamma, mapped(EffectParam::Gamma) != 1.0f);
    keep(Stage::Gain, mapped(EffectParam::GainR) != 1.0f || mapped(EffectParam::GainG) != 1.0f ||
                          mapped(EffectParam::GainB) != 1.0f);
    keep(Stage::Temperature, mapped(EffectParam::Temperature) != 0.0f);
    keep(Stage::Tint, mapped(EffectParam::Tint) != 0.0f);
    keep(Stage::Saturation, mapped(EffectParam::Saturation) != 1.0f);
    keep(Stage::Hue, stage.hue != 0.0f);
    keep(Stage::Colorize, stage.colorizeMix > 0.0f);
    keep(Stage::Color, stage.colorMix > 0.0f);
    keep(Stage::Blackout, mapped(EffectParam::Blackout) != 0.0f);
    c.map = mapped(EffectParam::MapMix) > 0.0f ? mode : MapMode::Off;
    c.source = stageOn && mapped(EffectParam::SourceMix) > 0.0f;
    c.apply = choice<Apply>(EffectParam::Apply);
    c.styleKey = styleKey;
    return c;
}

void PrismwellEffect::setEffectUniforms(const EffectProgramUniforms& programUniforms, const StageValues& stage,
                                        const FFGLTextureStruct& input, const PaletteColors& mapColours,
                                        bool stageOn) const {
    const EffectUniforms& u = programUniforms.effect;
    programUniforms.rows.upload(*this, kEffectParams);

    const float w = pictureSize(input.Width), h = pictureSize(input.Height);
    glUniform2f(u.uMaxUV, w / pictureSize(input.HardwareWidth), h / pictureSize(input.HardwareHeight));
    glUniform2f(u.uRes, w, h);

    const Rgb colorRgb = hsvToRgb(*this, colour(EffectParam::Color));
    const Rgb colorizeRgb = hsvToRgb(*this, colour(EffectParam::Colorize));
    glUniform1f(u.uColorMix, stage.colorMix);
    glUniform3f(u.uColor, colorRgb.r, colorRgb.g, colorRgb.b);
    glUniform1f(u.uColorizeMix, stage.colorizeMix);
    glUniform3f(u.uColorize, colorizeRgb.r, colorizeRgb.g, colorizeRgb.b);

    glUniform1f(u.uHue, stage.hue);
    glUniformMatrix3fv(u.uHueM, 1, GL_TRUE, hueRotationMatrix(stage.hue).data());
    glUniform3f(u.uGain, mapped(EffectParam::GainR), mapped(EffectParam::GainG), mapped(EffectParam::GainB));

    // A chosen Map Color Count draws the slots, each times its alpha, in slot order.
    const PaletteColors map = drawnColors(*this, *mapSlots, mapColours, optionIndex(EffectParam::MapColorSlots) != 0);
    const float mapAngle = mapped(EffectParam::MapAngle);
    glUniform1i(u.uMapMode, optionIndex(EffectParam::MapMode));
    glUniform1f(u.uMapPhase, static_cast<float>(mapClock.phase));
    glUniform2f(u.uMapDir, std::cos(mapAngle), std::sin(mapAngle));
    glUniform3fv(u.uMapPal, kPaletteSlots, &map.colours[0][0]);
    glUniform1i(u.uMapPalN, map.count);

    glUniform1i(u.uSrcOn, stageOn ? 1 : 0);
    glUniform1i(u.uApply, optionIndex(EffectParam::Apply));
    glUniform1f(u.uSrcBright, stageOn ? styleSnapshot.brightness : 1.0f);
    glUniform1f(u.uSrcSat, stageOn ? styleSnapshot.saturation : 1.0f);
    if (u.uSrcHueMat >= 0)
        glUniformMatrix3fv(u.uSrcHueMat, 1, GL_TRUE, hueRotationMatrix(stageOn ? styleSnapshot.hueShift : 0.0f).data());
}

}  // namespace pw
