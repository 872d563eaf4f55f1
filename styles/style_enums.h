// The option lists of the style block: C++ enumerations, the labels hosts
// show and save (never rename or reorder), the shaders' constants
// (STYLE_RADIAL, MODE_CHASE, LAYOUT_CIRCLE, ...) generated from the same lists,
// and each enumerator's fixed facts as the columns after its label, read with
// traits(e) (traits(Mode::Chase).speed).
#pragma once

#include <cstdint>
#include <optional>

#include "core/enum_list.h"
#include "core/value_curves.h"

namespace pw {

// Which shape and motion rows of the block apply, as bits.
enum StyleRelevance : int32_t {
    kRelevScale = 1,
    kRelevAngle = 2,
    kRelevCount = 4,
    kRelevCenter = 8,
    kRelevSpin = 16,
    kRelevDirection = 32,
    kRelevAll = 63,
};

struct StyleTraits {
    float speed;                          // phase units per second at Speed x1
    float countLow, countMid, countHigh;  // Count at 0, 0.5 and 1: the lower half stays at 1
    int32_t shows;                        // StyleRelevance bits
};

struct ModeTraits {
    float speed;      // phase units (colour steps) per second at Speed x1
    bool wholeStrip;  // lights the whole strip in one colour at a time
    bool edgesMove;   // colour edges travel along the strip, so motion blur applies
    int32_t shows;    // StyleRelevance bits it adds in any layout
};

struct LayoutTraits {
    int32_t shows;  // StyleRelevance bits
};

struct DirectionTraits {
    std::optional<float> angle;  // a preset's angle in radians; none: the Angle row applies
};

struct BpmSyncTraits {
    double beats;  // beats per sync length (4 to the bar); 0 runs free with Speed
};

}  // namespace pw

// clang-format off
// 7 Color runs at its mode's pace, counts 1 and shows what its layout and mode show.
#define PW_ENUM_STYLE(X)                                                                                               \
    /* enumerator     label          speed count low, mid, high shows */                                               \
    X(Solid,          "Solid",       0.5f, 1, 1, 1,             0)                                                     \
    X(ComboSplit,     "Combo Split", 1.0f, 1, 1, 16,            kRelevAll)                                             \
    X(Gradient,       "Gradient",    1.0f, 1, 1, 8,             kRelevAll)                                             \
    X(Radial,         "Radial",      1.0f, 1, 1, 8,             kRelevScale | kRelevCount | kRelevCenter)              \
    X(Angular,        "Angular",     1.0f, 1, 1, 12,            kRelevAngle | kRelevCount | kRelevCenter | kRelevSpin) \
    X(SixtyThirtyTen, "60-30-10",    1.0f, 1, 1, 8,             kRelevAll)                                             \
    X(SevenColor,     "7 Color",     1.0f, 1, 1, 1,             0)

// 7 Color's patterns.
#define PW_ENUM_MODE(X)                                                          \
    /* enumerator  label        speed  whole strip  edges move  shows */       \
    X(Run,         "Run",       2.0f,  false,       true,       0)             \
    X(Wave,        "Wave",      2.0f,  false,       true,       0)             \
    X(Jump,        "Jump",      2.0f,  true,        false,      0)             \
    X(Fade,        "Fade",      1.0f,  true,        false,      0)             \
    X(Strobe,      "Strobe",    4.0f,  true,        false,      0)             \
    X(Chase,       "Chase",     4.0f,  false,       true,       0)             \
    X(Rings,       "Rings",     2.0f,  false,       true,       kRelevCenter)  \
    X(Spin,        "Spin",      1.0f,  false,       true,       kRelevCenter)  \
    X(Breath,      "Breath",    1.0f,  true,        false,      0)             \
    X(Segments,    "Segments",  2.0f,  false,       false,      0)             \
    X(Twinkle,     "Twinkle",   2.0f,  false,       false,      0)             \
    X(Fill,        "Fill",      2.0f,  false,       false,      0)

// Where 7 Color's strip lies.
#define PW_ENUM_LAYOUT(X)                                                                \
    /* enumerator  label      shows */                                                 \
    X(Full,        "Full",    kRelevAngle | kRelevCenter | kRelevSpin | kRelevDirection) \
    X(StripH,      "Strip H", 0)                                                       \
    X(StripV,      "Strip V", 0)                                                       \
    X(Border,      "Border",  0)                                                       \
    X(Circle,      "Circle",  kRelevCenter)

// The Angle row, or a preset direction.
#define PW_ENUM_DIRECTION(X)                                  \
    /* enumerator   label            preset angle */        \
    X(Angle,        "Angle",         std::nullopt)          \
    X(LeftToRight,  "Left to Right", 0.0f)                  \
    X(RightToLeft,  "Right to Left", kTau / 2.0f)           \
    X(TopToBottom,  "Top to Bottom", -kTau / 4.0f)          \
    X(BottomToTop,  "Bottom to Top", kTau / 4.0f)

// Off runs free with Speed; the others lock the phase to the host's beat.
#define PW_ENUM_BPM_SYNC(X)                   \
    /* enumerator  label       beats */     \
    X(Off,         "Off",      0.0)         \
    X(FourBars,    "4 Bars",   16.0)        \
    X(TwoBars,     "2 Bars",   8.0)         \
    X(OneBar,      "1 Bar",    4.0)         \
    X(HalfBar,     "1/2 Bar",  2.0)         \
    X(OneBeat,     "1 Beat",   1.0)         \
    X(HalfBeat,    "1/2 Beat", 0.5)         \
    X(QuarterBeat, "1/4 Beat", 0.25)
// clang-format on

namespace pw {

PW_DEFINE_ENUM(Style, PW_ENUM_STYLE)
PW_DEFINE_ENUM(Mode, PW_ENUM_MODE)
PW_DEFINE_ENUM(Layout, PW_ENUM_LAYOUT)
PW_DEFINE_ENUM(Direction, PW_ENUM_DIRECTION)
PW_DEFINE_ENUM(BpmSync, PW_ENUM_BPM_SYNC)

PW_DEFINE_ENUM_TRAITS(Style, StyleTraits, PW_ENUM_STYLE)
PW_DEFINE_ENUM_TRAITS(Mode, ModeTraits, PW_ENUM_MODE)
PW_DEFINE_ENUM_TRAITS(Layout, LayoutTraits, PW_ENUM_LAYOUT)
PW_DEFINE_ENUM_TRAITS(Direction, DirectionTraits, PW_ENUM_DIRECTION)
PW_DEFINE_ENUM_TRAITS(BpmSync, BpmSyncTraits, PW_ENUM_BPM_SYNC)

// The shape and motion rows that apply to a style; 7 Color's come from its layout and mode.
constexpr int32_t styleRelevance(Style style, Mode mode, Layout layout) {
    const int32_t strip = style == Style::SevenColor ? traits(layout).shows | traits(mode).shows : 0;
    return traits(style).shows | strip;
}

}  // namespace pw
