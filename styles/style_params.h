// The block of host parameters that describes one colour style, declared by
// both plug-ins: its rows, the mappings from host values (0..1) to the units
// the style uses, its custom value texts and which rows are shown for which
// style. Everything here runs on the host's thread of the owning instance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/color_slots.h"
#include "core/param_table.h"
#include "core/value_curves.h"
#include "styles/palettes.h"
#include "styles/style_enums.h"

namespace pw {

class PWPlugin;

// The rows of the block, in declaration order.
enum class StyleParam : int32_t {
    Style,
    Palette,
    Colors,
    ColorSlots,  // "Color Count" and "Color A" to "Color H"
    Mode,
    Layout,
    Speed,
    Direction,
    BpmSync,
    Spin,
    Reverse,
    Restart,
    Scale,
    Angle,
    Softness,
    Count,
    Bands,
    Blend,
    Gap,
    Tail,
    LedPixels,
    StripPos,
    StripSize,
    CenterX,
    CenterY,
    End
};

// Value mappings from host values (0..1).
float countForStyle(Style style, float v);  // a whole number
float bandsFactor(float v);                 // 0.125..8
float gapAmount(float v);                   // 0..0.9
float ledPixelCount(float v);               // 0, or 4..400
float centerOffset(float v);                // -0.5..0.5

// Labels of the style's palette option: the custom entry, then every palette.
extern const PaletteLabels stylePaletteLabels;
// Hue, saturation, brightness of Color A to Color H before any palette is applied.
inline constexpr float kStyleSlotDefaults[kColorSlotCount][3] = {
    {0.95f, 0.85f, 1.0f}, {0.55f, 0.85f, 1.0f}, {0.12f, 0.90f, 1.0f}, {0.33f, 0.85f, 1.0f},
    {0.75f, 0.80f, 1.0f}, {0.05f, 0.90f, 1.0f}, {0.48f, 0.90f, 1.0f}, {0.86f, 0.75f, 1.0f},
};

// The block's rows; only the palette row's name differs between the plug-ins.
constexpr ParamTable<StyleParam> styleParamTable(const char* paletteName) {
    constexpr const char* kStyle = "Style";
    constexpr const char* kMotion = "Motion";
    constexpr const char* kShape = "Shape";
    return ParamTable<StyleParam>(ParamTable<StyleParam>::Rows{{
        {StyleParam::Style, optionParam("Style", Style::ComboSplit, kStyle)},
        {StyleParam::Palette,
         optionParam(paletteName,
                     OptionList{stylePaletteLabels.data(), kPaletteCount, paletteGroupStarts.data(),
                                static_cast<int32_t>(paletteGroupStarts.size())},
                     paletteIndex("Combo Royal x Peach"), kStyle)},
        {StyleParam::Colors,
         optionParam("Colors", OptionList{sevenColorSetNames.data(), kSevenColorSetCount}, 0, kStyle)},
        {StyleParam::ColorSlots, colorSlotsParam("Color Count", "Color", kStyle, kStyleSlotDefaults)},
        {StyleParam::Mode, optionParam("Mode", Mode::Run, kStyle)},
        {StyleParam::Layout, optionParam("Layout", Layout::Full, kStyle)},
        {StyleParam::Speed, floatParam("Speed", 0.5f, kMotion, kDisplaySpeed, speedCurve)},
        {StyleParam::Direction, optionParam("Direction", Direction::Angle, kMotion)},
        {StyleParam::BpmSync, optionParam("BPM Sync", BpmSync::Off, kMotion)},
        {StyleParam::Spin, floatParam("Spin", 0.5f, kMotion, kDisplayCustom, spinRate)},
        {StyleParam::Reverse, toggleParam("Reverse", false, kMotion)},
        {StyleParam::Restart, eventParam("Restart", kMotion)},
        {StyleParam::Scale, floatParam("Scale", 0.5f, kShape, kDisplayScale, scaleFactor)},
        {StyleParam::Angle, floatParam("Angle", 0.0f, kShape, kDisplayDegrees, angleRadians)},
        {StyleParam::Softness, floatParam("Softness", 0.5f, kShape, kDisplayPercent)},
        // Its mapping depends on the style: countForStyle.
        {StyleParam::Count, floatParam("Count", 0.5f, kShape, kDisplayCustom)},
        {StyleParam::Bands, floatParam("Bands", 0.5f, kShape, kDisplayCustom, bandsFactor)},
        {StyleParam::Blend, floatParam("Blend", 0.0f, kShape, kDisplayPercent)},
        {StyleParam::Gap, floatParam("Gap", 0.0f, kShape, kDisplayPercent, gapAmount)},
        {StyleParam::Tail, floatParam("Tail", 0.5f, kShape, kDisplayPercent)},
        {StyleParam::LedPixels, floatParam("LED Pixels", 0.0f, kShape, kDisplayCustom, ledPixelCount)},
        {StyleParam::StripPos, floatParam("Strip Pos", 0.5f, kShape, kDisplayPercent)},
        {StyleParam::StripSize, floatParam("Strip Size", 0.12f, kShape, kDisplayPercent)},
        {StyleParam::CenterX, floatParam("Center X", 0.5f, kShape, kDisplaySigned, centerOffset)},
        {StyleParam::CenterY, floatParam("Center Y", 0.5f, kShape, kDisplaySigned, centerOffset)},
    }});
}

// Host parameters one block declares.
inline constexpr uint32_t kStyleParamCount = styleParamTable("Palette").hostCount();
static_assert(kStyleParamCount == 57);

// One declared block: where its rows landed among the plug-in's parameters.
class StyleBlock {
public:
    StyleBlock() = default;
    // The block declared from `table` at host index `first` of `plugin`.
    StyleBlock(PWPlugin& plugin, const ParamTable<StyleParam>& table, uint32_t first);

    uint32_t index(StyleParam row) const { return first_ + table_->offset(row); }
    bool contains(uint32_t hostIndex) const {
        return table_ != nullptr && hostIndex >= first_ && hostIndex < first_ + table_->hostCount();
    }

    float value(const PWPlugin& plugin, StyleParam row) const;
    // The value in the unit the style uses (the row's mapping).
    float mapped(const PWPlugin& plugin, StyleParam row) const;
    int32_t option(const PWPlugin& plugin, StyleParam row) const;
    template <class E>
    E choice(const PWPlugin& plugin, StyleParam row) const {
        return static_cast<E>(option(plugin, row));
    }

    ColorSlotSet& slots() const { return *slots_; }

private:
    const ParamTable<StyleParam>* table_ = nullptr;
    uint32_t first_ = 0;
    ColorSlotSet* slots_ = nullptr;
};

// The text of Count, Bands, LED Pixels and Spin; nothing for any other index.
std::optional<std::string> styleParamDisplay(const PWPlugin& plugin, const StyleBlock& block, uint32_t index, float v);

// The rows whose change alters which rows of the block are shown.
bool isStyleVisibilityParam(const StyleBlock& block, uint32_t index);

// Shows the rows and colour slots the current settings use (none unless
// visibleAll); with notify the host is told of every change.
void updateStyleVisibility(PWPlugin& plugin, const StyleBlock& block, bool visibleAll, bool notify);

// Keeps the block's colour slots in step with its palette once per frame; true
// when host parameters were rewritten (refresh visibility with notify then).
bool syncStyleColors(PWPlugin& plugin, const StyleBlock& block);

}  // namespace pw
