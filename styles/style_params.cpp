/*
 * Connects the rows of a style block to the plug-in's host parameters: it reads and converts their
 * values, formats some of them as text and decides which are shown. StyleBlock turns a row into a
 * host index by adding the row's table offset to the block's first index, and the other functions
 * address parameters through it. Slot syncing and slot visibility both start from
 * resolveStyleColors, so they work from the same palette choice.
 */
#include "styles/style_params.h"

#include <cmath>
#include <cstdio>

#include "core/plugin.h"
#include "styles/style_colors.h"

namespace pw {

const PaletteLabels stylePaletteLabels = paletteLabels("Custom (own colors)");

// Only the table's address is kept, so the table must outlive the block.
StyleBlock::StyleBlock(PWPlugin& plugin, const ParamTable<StyleParam>& table, uint32_t first)
    : table_(&table), first_(first), slots_(plugin.colorSlots(first + table.offset(StyleParam::ColorSlots))) {}

float StyleBlock::value(const PWPlugin& plugin, StyleParam row) const {
    return plugin.value(index(row));
}

float StyleBlock::mapped(const PWPlugin& plugin, StyleParam row) const {
    return (*table_)[row].mapped(value(plugin, row));
}

int32_t StyleBlock::option(const PWPlugin& plugin, StyleParam row) const {
    return plugin.optionIndex(index(row));
}

// Two straight lines that meet at countMid when v is 0.5. Combo Split (1, 1, 16) at 0.75 gives 1 +
// 15 * 0.25 * 2 = 8.5, which rounds up to 9.
float countForStyle(Style style, float v) {
    const StyleTraits& r = traits(style);
    const float m = v <= 0.5f ? r.countLow + (r.countMid - r.countLow) * 2.0f * v
                              : r.countMid + (r.countHigh - r.countMid) * (v - 0.5f) * 2.0f;
    return std::floor(m + 0.5f);
}

// Exponential, so 0.5 is neutral (x1) and each sixth of the host range doubles the factor.
float bandsFactor(float v) {
    return std::exp2((v - 0.5f) * 6.0f);
}

float gapAmount(float v) {
    return 0.9f * v;
}

// The threshold is compared in single precision so that a host value of 0.005 lights 4 pixels.
float ledPixelCount(float v) {
    // The square gives finer control at low counts: 0.5 gives 103 pixels, 1 gives 400. Results
    // between 0 and 4 cannot occur, so planStyle's test for at least 1 pixel separates off from
    // on.
    return v < 0.005f ? 0.0f : std::trunc(396.0f * v * v + 4.0f);
}

float centerOffset(float v) {
    return v - 0.5f;
}

// v is the value to format and need not be the stored one, but the style and BPM Sync it depends
// on are read from the plug-in's current settings.
std::optional<std::string> styleParamDisplay(const PWPlugin& plugin, const StyleBlock& block, uint32_t index, float v) {
    char text[32] = {};
    if (index == block.index(StyleParam::Count)) {
        std::snprintf(text, sizeof text, "%.0f",
                      double(countForStyle(block.choice<Style>(plugin, StyleParam::Style), v)));
    } else if (index == block.index(StyleParam::Bands)) {
        std::snprintf(text, sizeof text, "x%.2f", double(bandsFactor(v)));
    } else if (index == block.index(StyleParam::LedPixels)) {
        const float pixels = ledPixelCount(v);
        if (pixels <= 0.0f) return "Off";
        std::snprintf(text, sizeof text, "%.0f LED", double(pixels));
    } else if (index == block.index(StyleParam::Spin)) {
        const float rate = spinRate(v);
        if (rate == 0.0f) return "Off";
        const int32_t sync = block.option(plugin, StyleParam::BpmSync);
        // While synced the rate is shown per sync length, such as +0.25/1 Bar; running free, the
        // same rate reads +90 deg/s.
        if (sync != toInt(BpmSync::Off)) {
            std::snprintf(text, sizeof text, "%+.2f/%s", double(rate),
                          enumLabels<BpmSync>()[static_cast<size_t>(sync)]);
        } else {
            const float degrees = rate * 360.0f;
            std::snprintf(text, sizeof text, std::fabs(degrees) < 10.0f ? "%+.1f deg/s" : "%+.0f deg/s",
                          double(degrees));
        }
    } else {
        return std::nullopt;
    }
    return std::string(text);
}

// These are the rows updateStyleVisibility reads, directly or through the colour count. A row that
// starts to influence visibility there must be added here too.
bool isStyleVisibilityParam(const StyleBlock& block, uint32_t index) {
    for (StyleParam row : {StyleParam::Style, StyleParam::Palette, StyleParam::Colors, StyleParam::Mode,
                           StyleParam::Layout, StyleParam::ColorSlots, StyleParam::Direction})
        if (index == block.index(row)) return true;
    return false;
}

void updateStyleVisibility(PWPlugin& plugin, const StyleBlock& block, bool visibleAll, bool notify) {
    const Style style = block.choice<Style>(plugin, StyleParam::Style);
    const bool sevenColor = style == Style::SevenColor;
    // Zero when everything is hidden, which also hides the rows tested against these bits below.
    const int32_t rel = visibleAll ? styleRelevance(style, block.choice<Mode>(plugin, StyleParam::Mode),
                                                    block.choice<Layout>(plugin, StyleParam::Layout))
                                   : 0;
    const auto show = [&](StyleParam row, bool visible) { plugin.setVisible(block.index(row), visible, notify); };

    for (StyleParam row : {StyleParam::Style, StyleParam::ColorSlots, StyleParam::Speed, StyleParam::BpmSync,
                           StyleParam::Reverse, StyleParam::Restart})
        show(row, visibleAll);
    for (StyleParam row : {StyleParam::Palette, StyleParam::Softness}) show(row, visibleAll && !sevenColor);
    for (StyleParam row :
         {StyleParam::Colors, StyleParam::Mode, StyleParam::Layout, StyleParam::Bands, StyleParam::Blend,
          StyleParam::Gap, StyleParam::Tail, StyleParam::LedPixels, StyleParam::StripPos, StyleParam::StripSize})
        show(row, visibleAll && sevenColor);

    int32_t shown = 0;
    if (visibleAll) shown = colorCount(plugin, block.slots(), resolveStyleColors(plugin, block).count);
    for (int32_t slot = 0; slot < kColorSlotCount; ++slot)
        setSlotVisible(plugin, block.slots(), slot, slot < shown, notify);

    show(StyleParam::Direction, (rel & kRelevDirection) != 0);
    show(StyleParam::Spin, (rel & kRelevSpin) != 0);
    show(StyleParam::Scale, (rel & kRelevScale) != 0);
    show(StyleParam::Count, (rel & kRelevCount) != 0);
    show(StyleParam::CenterX, (rel & kRelevCenter) != 0);
    show(StyleParam::CenterY, (rel & kRelevCenter) != 0);
    // A preset direction replaces the angle, but only where the Direction row applies. Angular has
    // Angle without Direction, so a preset left over from another style must not hide its Angle
    // row.
    const bool angleFree =
        (rel & kRelevDirection) == 0 || block.choice<Direction>(plugin, StyleParam::Direction) == Direction::Angle;
    show(StyleParam::Angle, (rel & kRelevAngle) != 0 && angleFree);
}

// Custom colours were read from these same slots, so null is passed instead of handing them back
// as a palette to apply.
bool syncStyleColors(PWPlugin& plugin, const StyleBlock& block) {
    const PaletteColors colours = resolveStyleColors(plugin, block);
    return syncColorSlots(plugin, block.slots(), colours.identity, colours.custom, colours.count,
                          colours.custom ? nullptr : colours.colours);
}

}  // namespace pw
