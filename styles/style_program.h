// What a specialised program fixes of the styles unit: the style, 7 Color's
// mode and layout, LED pixels on or off and the motion-blur sample count,
// packed into a key, and the #define lines that fix them in the program's
// preamble. A frame whose style colour is the same at every pixel is "flat":
// its program reads that colour, computed here once per frame, and evaluates
// no style at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/style_snapshot.h"
#include "styles/style_uniforms.h"

namespace pw {

// Bits a style key takes; the plug-ins put their own fields above them.
constexpr uint32_t kStyleKeyBits = 15;

uint32_t styleProgramKey(const StyleUniformValues& v, const StyleSnapshot& s);
bool isFlatStyleKey(uint32_t key);
// Appends the key's #define lines.
void appendStylePreamble(std::string& preamble, uint32_t key);

// The snapshot with its palette, and values.white, through its own
// brightness, saturation and hue shift: what a specialised program draws,
// those controls being linear.
StyleSnapshot gradedColours(const StyleSnapshot& s, StyleUniformValues& values);

// The colour every pixel of a flat frame shows: the shader's own arithmetic
// for Solid and for the 7 Color modes that light the whole frame at once.
std::array<float, 3> flatStyleColour(const StyleUniformValues& v, const StyleSnapshot& s);

}  // namespace pw
