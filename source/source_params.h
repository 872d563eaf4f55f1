// The source's parameters: the style block, the final colour controls and
// the link it offers its style on. Hosts save the names and labels in their
// compositions: never rename or reorder a row.
#pragma once

#include <cstdint>

#include "core/link_table.h"
#include "core/param_table.h"
#include "core/value_curves.h"
#include "styles/style_params.h"
#include "styles/style_uniforms.h"

// clang-format off
#define PW_ENUM_LINK(X) \
    X(A, "A")           \
    X(B, "B")           \
    X(C, "C")           \
    X(D, "D")
// clang-format on

namespace pw {

PW_DEFINE_ENUM(Link, PW_ENUM_LINK)
static_assert(enumCount<Link>() == kLinkSlotCount);

enum class SourceParam : int32_t {
    Style,  // the style block, "Palette" naming its palette
    Brightness,
    Saturation,
    HueShift,
    Link,
    End
};

inline constexpr ParamTable<StyleParam> kSourceStyleParams = styleParamTable("Palette");

inline constexpr ParamTable<SourceParam> kSourceParams(ParamTable<SourceParam>::Rows{{
    {SourceParam::Style, blockParam(kSourceStyleParams.rows())},
    {SourceParam::Brightness, floatParam("Brightness", 0.5f, "Color Out", kDisplayPercent2, doubled)},
    {SourceParam::Saturation, floatParam("Saturation", 0.5f, "Color Out", kDisplayPercent2, doubled)},
    {SourceParam::HueShift, floatParam("Hue Shift", 0.0f, "Color Out", kDisplayDegrees, angleRadians)},
    {SourceParam::Link, optionParam("Link", Link::A, "Link (Effect Follow)")},
}});
static_assert(kSourceParams.hostCount() == 61);

constexpr uint32_t paramIndex(SourceParam row) {
    return kSourceParams.offset(row);
}
constexpr const ParamDef& paramDef(SourceParam row) {
    return kSourceParams[row];
}

}  // namespace pw
