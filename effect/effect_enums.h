// The effect's own option lists: C++ enumerations, the labels hosts show and
// save (never rename or reorder), and the shader's constants (APPLY_HUE,
// MAP_MODE_POSTERIZE, ...) generated from the same lists.
#pragma once

#include "core/enum_list.h"

// clang-format off
#define PW_ENUM_SOURCE_COLOR(X)    \
    X(Off, "Off")                  \
    X(OwnStyle, "Own Style")       \
    X(FollowA, "Follow A")         \
    X(FollowB, "Follow B")         \
    X(FollowC, "Follow C")         \
    X(FollowD, "Follow D")

// How the Source Color stage paints the picture.
#define PW_ENUM_APPLY(X)           \
    X(Colorize, "Colorize")        \
    X(Multiply, "Multiply")        \
    X(Hue, "Hue")                  \
    X(Fill, "Fill")

#define PW_ENUM_MAP_MODE(X)              \
    X(Off, "Off")                        \
    X(Duotone, "Duotone")                \
    X(GradientMap, "Gradient Map")       \
    X(Posterize, "Posterize")            \
    X(SevenColorRun, "7 Color Run")      \
    X(PaletteRun, "Palette Run")
// The colour stages, in the order the shader runs them, each with the float
// uniform its control rows feed ("uName": the build declares it in GLSL from
// here), or none. A specialised program carries only the stages whose
// settings change the picture.
#define PW_ENUM_STAGE(X)                         \
    /* enumerator   label          uniform */    \
    X(Invert,       "Invert RGB",  nullptr)      \
    X(Exposure,     "Exposure",    "uExposure")  \
    X(Contrast,     "Contrast",    "uContrast")  \
    X(Darken,       "Darken",      "uDarken")    \
    X(Gamma,        "Gamma",       "uGamma")     \
    X(Gain,         "R/G/B",       nullptr)      \
    X(Temperature,  "Temperature", "uTemp")      \
    X(Tint,         "Tint",        "uTint")      \
    X(Saturation,   "Saturation",  "uSat")       \
    X(Hue,          "Hue",         nullptr)      \
    X(Colorize,     "Colorize",    nullptr)      \
    X(Color,        "Color",       nullptr)      \
    X(Blackout,     "Blackout",    "uBlackout")
// clang-format on

namespace pw {

struct StageTraits {
    const char* uniform;  // the float its control rows feed, mapped; null: its values arrive otherwise
};

PW_DEFINE_ENUM(SourceColor, PW_ENUM_SOURCE_COLOR)
PW_DEFINE_ENUM(Apply, PW_ENUM_APPLY)
PW_DEFINE_ENUM(MapMode, PW_ENUM_MAP_MODE)
PW_DEFINE_ENUM(Stage, PW_ENUM_STAGE)
PW_DEFINE_ENUM_TRAITS(Stage, StageTraits, PW_ENUM_STAGE)

}  // namespace pw
