// The effect's parameters: five groups, Source Color (paint with a colour
// style), the style block of its own style, Color, Tone and Palette Map.
// Hosts save the names and labels in their compositions: never rename or
// reorder a row.
#pragma once

#include <cstdint>

#include "core/param_table.h"
#include "core/value_curves.h"
#include "effect/effect_enums.h"
#include "effect/effect_uniforms.h"
#include "styles/palettes.h"
#include "styles/style_params.h"
#include "styles/style_uniforms.h"

namespace pw {

enum class EffectParam : int32_t {
    SourceColor,
    Apply,
    SourceMix,
    Style,  // the style block, "Style Palette" naming its palette
    ColorMix,
    Color,
    InvertRgb,
    Saturation,
    MixColorize,
    Colorize,
    HueRotate,
    HueRun,
    GainR,
    GainG,
    GainB,
    Exposure,
    Contrast,
    Gamma,
    Darken,
    Temperature,
    Tint,
    Blackout,
    MapMode,
    Palette,
    SevenColors,
    MapColorSlots,  // "Map Color Count" and "Map Color A" to "Map Color H"
    MapMix,
    MapSpeed,
    MapBpmSync,
    MapAngle,
    MapSoftness,
    MapReverse,
    End
};

// "Gamma" as the power it applies: 0.25 to 4, 1 at the middle.
float gammaPower(float v);

// Labels of the Palette Map's palette option: the custom entry, then every palette.
extern const PaletteLabels mapPaletteLabels;
// Map Color A to H before the first sync: a dark navy and an orange, six bright hues, white.
inline constexpr float kMapSlotDefaults[kColorSlotCount][3] = {
    {0.62f, 0.90f, 0.35f}, {0.08f, 0.85f, 1.0f}, {0.95f, 0.80f, 1.0f}, {0.50f, 0.85f, 1.0f},
    {0.75f, 0.80f, 1.0f},  {0.30f, 0.85f, 1.0f}, {0.15f, 0.90f, 1.0f}, {0.00f, 0.00f, 1.0f},
};

// A control of a colour stage: the frame keeps the stage while the row's
// mapped value is not `neutral` (at which the stage leaves the colour as it
// is), and the stage's float uniform, if it has one, receives that value.
constexpr ParamDef controls(ParamDef d, Stage stage, float neutral) {
    d.stage = toInt(stage);
    d.neutral = neutral;
    d.uniform = traits(stage).uniform;
    return d;
}

inline constexpr ParamTable<StyleParam> kEffectStyleParams = styleParamTable("Style Palette");

inline constexpr ParamTable<EffectParam> kEffectParams(ParamTable<EffectParam>::Rows{{
    {EffectParam::SourceColor, optionParam("Source Color", SourceColor::Off, "Source Color")},
    {EffectParam::Apply, optionParam("Apply", Apply::Colorize, "Source Color")},
    {EffectParam::SourceMix, feeds(floatParam("Source Mix", 1.0f, "Source Color", kDisplayPercent), uniform::uSrcMix)},
    {EffectParam::Style, blockParam(kEffectStyleParams.rows())},
    {EffectParam::ColorMix, floatParam("Color Mix", 0.0f, "Color", kDisplayPercent)},
    {EffectParam::Color, colorParam("Color", 0.0f, 0.0f, 1.0f, "Color")},
    {EffectParam::InvertRgb, controls(toggleParam("Invert RGB", false, "Color"), Stage::Invert, 0.0f)},
    {EffectParam::Saturation,
     controls(floatParam("Saturation", 0.5f, "Color", kDisplayPercent2, doubled), Stage::Saturation, 1.0f)},
    {EffectParam::MixColorize, floatParam("Mix Colorize", 0.0f, "Color", kDisplayPercent)},
    {EffectParam::Colorize, colorParam("Colorize", 0.0f, 1.0f, 1.0f, "Color")},
    {EffectParam::HueRotate, floatParam("Hue Rotate", 0.0f, "Color", kDisplayDegrees)},
    {EffectParam::HueRun, floatParam("Hue Run", 0.0f, "Color", kDisplaySpeed, speedCurve)},
    {EffectParam::GainR, controls(floatParam("R", 0.5f, "Color", kDisplayByte, doubled), Stage::Gain, 1.0f)},
    {EffectParam::GainG, controls(floatParam("G", 0.5f, "Color", kDisplayByte, doubled), Stage::Gain, 1.0f)},
    {EffectParam::GainB, controls(floatParam("B", 0.5f, "Color", kDisplayByte, doubled), Stage::Gain, 1.0f)},
    {EffectParam::Exposure,
     controls(floatParam("Exposure", 0.5f, "Tone", kDisplayStops, scaleFactor), Stage::Exposure, 1.0f)},
    {EffectParam::Contrast,
     controls(floatParam("Contrast", 0.5f, "Tone", kDisplayPercent2, doubled), Stage::Contrast, 1.0f)},
    {EffectParam::Gamma, controls(floatParam("Gamma", 0.5f, "Tone", kDisplayCustom, gammaPower), Stage::Gamma, 1.0f)},
    {EffectParam::Darken, controls(floatParam("Darken", 0.0f, "Tone", kDisplayPercent), Stage::Darken, 0.0f)},
    {EffectParam::Temperature,
     controls(floatParam("Temperature", 0.5f, "Tone", kDisplaySigned, signedUnit), Stage::Temperature, 0.0f)},
    {EffectParam::Tint, controls(floatParam("Tint", 0.5f, "Tone", kDisplaySigned, signedUnit), Stage::Tint, 0.0f)},
    {EffectParam::Blackout, controls(floatParam("Blackout", 0.0f, "Tone", kDisplayPercent), Stage::Blackout, 0.0f)},
    {EffectParam::MapMode, optionParam("Map Mode", MapMode::Off, "Palette Map")},
    {EffectParam::Palette, optionParam("Palette",
                                       OptionList{mapPaletteLabels.data(), kPaletteCount, paletteGroupStarts.data(),
                                                  static_cast<int32_t>(paletteGroupStarts.size())},
                                       paletteIndex("Combo Navy x Orange"), "Palette Map")},
    {EffectParam::SevenColors,
     optionParam("7 Colors", OptionList{sevenColorSetNames.data(), kSevenColorSetCount}, 0, "Palette Map")},
    {EffectParam::MapColorSlots, colorSlotsParam("Map Color Count", "Map Color", "Palette Map", kMapSlotDefaults)},
    {EffectParam::MapMix, feeds(floatParam("Map Mix", 1.0f, "Palette Map", kDisplayPercent), uniform::uMapMix)},
    {EffectParam::MapSpeed, floatParam("Map Speed", 0.5f, "Palette Map", kDisplaySpeed, speedCurve)},
    {EffectParam::MapBpmSync, optionParam("Map BPM Sync", BpmSync::Off, "Palette Map")},
    {EffectParam::MapAngle, floatParam("Map Angle", 0.0f, "Palette Map", kDisplayDegrees, angleRadians)},
    {EffectParam::MapSoftness,
     feeds(floatParam("Map Softness", 0.5f, "Palette Map", kDisplayPercent), uniform::uMapSoft)},
    {EffectParam::MapReverse, toggleParam("Map Reverse", false, "Palette Map")},
}});

constexpr uint32_t paramIndex(EffectParam row) {
    return kEffectParams.offset(row);
}
constexpr const ParamDef& paramDef(EffectParam row) {
    return kEffectParams[row];
}

}  // namespace pw
