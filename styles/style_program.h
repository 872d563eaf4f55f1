// What a frame of the styles unit draws with, decided once on the CPU: the
// key fields a program can be specialised for (style, 7 Color's mode and
// layout, LED pixels on or off, the motion-blur sample count, and whether the
// frame is flat), the palette through the style's colour controls and every
// uniform value. A flat frame shows one colour, computed here once per frame:
// over the whole frame (Frame), or over 7 Color's strip as its coverage and
// LEDs let it through (Strip); its program evaluates no style at all.
#pragma once

#include <array>
#include <cstdint>

#include "core/program_key.h"
#include "core/style_snapshot.h"
#include "styles/style_enums.h"
#include "styles/style_uniforms.h"

// clang-format off
#define PW_ENUM_FLAT(X)            \
    X(Off, "Off")                  \
    X(Frame, "Frame")              \
    X(Strip, "Strip")

// The styles unit's key fields (X(Name, generic program's uniform, values)).
#define PW_KEY_STYLE(X)                                          \
    X(Flat, uFlat, pw::choiceDomain<pw::Flat>())                 \
    X(Style, uStyle, pw::choiceDomain<pw::Style>())              \
    X(Mode, uMode, pw::choiceDomain<pw::Mode>())                 \
    X(Layout, uLayout, pw::choiceDomain<pw::Layout>())           \
    X(LedPixels, uLed, pw::flagDomain())                         \
    X(BlurSamples, uBlurN, pw::countDomain(pw::kMaxBlurSamples))
// clang-format on

namespace pw {

PW_DEFINE_ENUM(Flat, PW_ENUM_FLAT)
PW_DEFINE_KEY(StyleKey, PW_KEY_STYLE)

// Everything a frame of the styles unit draws with. Fields a frame does not
// use stay 0 in the key, so frames that look alike share a program.
struct StylePlan {
    ProgramKey<StyleKey> key;
    StyleSnapshot drawn;        // the snapshot with its palette through its colour controls
    StyleUniformValues values;  // with the flat colour and white through the same controls
};

StylePlan planStyle(const StyleSnapshot& s);

// The key's fields into another key that carries the same ones by name.
template <class F>
void copyStyleFields(const ProgramKey<StyleKey>& from, ProgramKey<F>& to) {
#define PW_COPY_STYLE_FIELD(name, uniform, domain) to.set(F::name, from.get(StyleKey::name));
    PW_KEY_STYLE(PW_COPY_STYLE_FIELD)
#undef PW_COPY_STYLE_FIELD
}

// The snapshot with its palette, and values.white, through its own
// brightness, saturation and hue shift, which are linear.
StyleSnapshot gradedColours(const StyleSnapshot& s, StyleUniformValues& values);

// Whether a 7 Color mode lights the whole strip in one colour at a time.
bool isWholeStripMode(Mode mode);

// The colour every lit pixel of a flat frame shows: Solid's, or a whole-strip mode's.
std::array<float, 3> flatStyleColour(const StyleUniformValues& v, const StyleSnapshot& s);

}  // namespace pw
