// The effect's GL set-up and its frame: clocks, palette synchronisation, the
// style the Source Color stage paints with (its own or a followed source's),
// the frame's plan, its program and uniforms, and one quad over the input.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/link_table.h"
#include "effect/effect_plugin.h"
#include "effect/map_palette.h"

namespace pw {

namespace {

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
    if (acquireGL(kEffectProgramRecipe)) return completeGL(viewport);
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
    if (input == nullptr || !glReady || !isTextureName(input->Handle)) return ffgl::kFailure;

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

    const FramePlan plan = planFrame(*input, mapColours, stageOn);
    const TableProgram* program = frameProgram(plan.key.packed(), kEffectProgramRecipe);
    if (program == nullptr) return ffgl::kFailure;
    glUseProgram(program->program.get());
    uploadPlan(static_cast<const EffectProgramUniforms&>(*program->uniforms), plan);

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

// A stage is left out where its arithmetic would leave the colour as it is.
PrismwellEffect::FramePlan PrismwellEffect::planFrame(const FFGLTextureStruct& input, const PaletteColors& mapColours,
                                                      bool stageOn) const {
    FramePlan p{};
    const float w = pictureSize(input.Width), h = pictureSize(input.Height);
    p.maxUV[0] = w / pictureSize(input.HardwareWidth);
    p.maxUV[1] = h / pictureSize(input.HardwareHeight);
    p.res[0] = w;
    p.res[1] = h;

    const ColorParam color = colour(EffectParam::Color), colorize = colour(EffectParam::Colorize);
    p.hue = static_cast<float>(
        std::fmod(hueClock.phase * kHueTurn + static_cast<double>(value(EffectParam::HueRotate)) * kHueTurn, kHueTurn));
    p.hueM = hueRotationMatrix(p.hue);
    p.colorMix = value(EffectParam::ColorMix) * value(color.alpha());
    p.colorizeMix = value(EffectParam::MixColorize) * value(colorize.alpha());
    p.color = hsvToRgb(*this, color);
    p.colorize = hsvToRgb(*this, colorize);

    // Every stage with control rows is kept by them; these three depend on more than one value.
    uint32_t stages = 0;
    for (size_t i = 0; i < kEffectParams.kRows; ++i) {
        const ParamDef& row = kEffectParams.rows()[i];
        if (row.stage >= 0 && mapped(static_cast<EffectParam>(i)) != row.neutral) stages |= 1u << row.stage;
    }
    const auto keep = [&](Stage s, bool changes) {
        if (changes) stages |= 1u << toInt(s);
    };
    keep(Stage::Hue, p.hue != 0.0f);
    keep(Stage::Colorize, p.colorizeMix > 0.0f);
    keep(Stage::Color, p.colorMix > 0.0f);
    p.key.set(EffectKey::Stages, stages);

    const auto mode = choice<MapMode>(EffectParam::MapMode);
    p.key.set(EffectKey::MapMode, mapped(EffectParam::MapMix) > 0.0f ? mode : MapMode::Off);
    // A chosen Map Color Count draws the slots, each times its alpha, in slot order.
    p.map = drawnColors(*this, *mapSlots, mapColours, optionIndex(EffectParam::MapColorSlots) != 0);
    const float mapAngle = mapped(EffectParam::MapAngle);
    p.mapPhase = static_cast<float>(mapClock.phase);
    p.mapDir[0] = std::cos(mapAngle);
    p.mapDir[1] = std::sin(mapAngle);

    if (stageOn && mapped(EffectParam::SourceMix) > 0.0f) {
        p.key.set(EffectKey::Source, 1u);
        p.key.set(EffectKey::Apply, choice<Apply>(EffectParam::Apply));
        p.style = planStyle(styleSnapshot);
        copyStyleFields(p.style.key, p.key);
    }
    return p;
}

void PrismwellEffect::uploadPlan(const EffectProgramUniforms& programUniforms, const FramePlan& p) const {
    const EffectUniforms& u = programUniforms.effect;
    p.key.upload(programUniforms.key);
    programUniforms.rows.upload(*this, kEffectParams);

    glUniform2f(u.uMaxUV, p.maxUV[0], p.maxUV[1]);
    glUniform2f(u.uRes, p.res[0], p.res[1]);
    glUniform1f(u.uColorMix, p.colorMix);
    glUniform3f(u.uColor, p.color.r, p.color.g, p.color.b);
    glUniform1f(u.uColorizeMix, p.colorizeMix);
    glUniform3f(u.uColorize, p.colorize.r, p.colorize.g, p.colorize.b);
    glUniformMatrix3fv(u.uHueM, 1, GL_TRUE, p.hueM.data());
    glUniform3f(u.uGain, mapped(EffectParam::GainR), mapped(EffectParam::GainG), mapped(EffectParam::GainB));

    glUniform1f(u.uMapPhase, p.mapPhase);
    glUniform2f(u.uMapDir, p.mapDir[0], p.mapDir[1]);
    glUniform3fv(u.uMapPal, kPaletteSlots, &p.map.colours[0][0]);
    glUniform1i(u.uMapPalN, p.map.count);

    if (p.key.get(EffectKey::Source) != 0) uploadStyleUniforms(programUniforms.style, p.style.drawn, p.style.values);
}

}  // namespace pw
