// The option lists of the style block: C++ enumerations, the labels hosts
// show and save (never rename or reorder), and the shaders' constants
// (STYLE_RADIAL, MODE_CHASE, LAYOUT_CIRCLE, ...) generated from the same lists.
#pragma once

#include "core/enum_list.h"

// clang-format off
#define PW_ENUM_STYLE(X)           \
    X(Solid, "Solid")              \
    X(ComboSplit, "Combo Split")   \
    X(Gradient, "Gradient")        \
    X(Radial, "Radial")            \
    X(Angular, "Angular")          \
    X(SixtyThirtyTen, "60-30-10")  \
    X(SevenColor, "7 Color")

// 7 Color's patterns.
#define PW_ENUM_MODE(X)            \
    X(Run, "Run")                  \
    X(Wave, "Wave")                \
    X(Jump, "Jump")                \
    X(Fade, "Fade")                \
    X(Strobe, "Strobe")            \
    X(Chase, "Chase")              \
    X(Rings, "Rings")              \
    X(Spin, "Spin")                \
    X(Breath, "Breath")            \
    X(Segments, "Segments")        \
    X(Twinkle, "Twinkle")          \
    X(Fill, "Fill")

// Where 7 Color's strip lies.
#define PW_ENUM_LAYOUT(X)          \
    X(Full, "Full")                \
    X(StripH, "Strip H")           \
    X(StripV, "Strip V")           \
    X(Border, "Border")            \
    X(Circle, "Circle")

// The Angle row, or a preset direction.
#define PW_ENUM_DIRECTION(X)               \
    X(Angle, "Angle")                      \
    X(LeftToRight, "Left to Right")        \
    X(RightToLeft, "Right to Left")        \
    X(TopToBottom, "Top to Bottom")        \
    X(BottomToTop, "Bottom to Top")

// Off runs free with Speed; the others lock the phase to the host's beat.
#define PW_ENUM_BPM_SYNC(X)        \
    X(Off, "Off")                  \
    X(FourBars, "4 Bars")          \
    X(TwoBars, "2 Bars")           \
    X(OneBar, "1 Bar")             \
    X(HalfBar, "1/2 Bar")          \
    X(OneBeat, "1 Beat")           \
    X(HalfBeat, "1/2 Beat")        \
    X(QuarterBeat, "1/4 Beat")
// clang-format on

namespace pw {

PW_DEFINE_ENUM(Style, PW_ENUM_STYLE)
PW_DEFINE_ENUM(Mode, PW_ENUM_MODE)
PW_DEFINE_ENUM(Layout, PW_ENUM_LAYOUT)
PW_DEFINE_ENUM(Direction, PW_ENUM_DIRECTION)
PW_DEFINE_ENUM(BpmSync, PW_ENUM_BPM_SYNC)

}  // namespace pw
