// The complete state of a colour style for one frame. A source publishes it for
// effects loaded from another module to copy (through the link table), so the
// byte layout is an interface: 192 bytes, little-endian, 32-bit fields, no gaps.
// A plain record; whoever owns one uses it from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace pw {

struct StyleSnapshot {
    int32_t style;        // "Style" option index (Style)
    int32_t mode;         // "Mode" option index (Mode)
    int32_t layout;       // "Layout" option index (Layout)
    int32_t colourCount;  // palette colours in use, 1..8
    float phase;          // clock phase in single precision
    float phaseStep;      // phase change this frame; 0 on a restart or a jump of 1 or more
    float scale;
    float angle;  // radians: spin plus the Angle row or the direction preset
    float softness;
    float count;
    float centerX;  // fraction of the frame width, -0.5..0.5
    float centerY;  // fraction of the frame height, -0.5..0.5
    float bands;
    float blend;
    float gap;
    float tail;
    float pixels;  // LED pixel count, 0 or 4..400
    float stripPos;
    float stripSize;
    float brightness;  // final colour controls, filled by the source
    float saturation;
    float hueShift;
    float width;  // pixels of the frame drawn for, >= 1
    float height;
    float palette[8][3];  // RGB; entries from colourCount on repeat the last colour in use
};

static_assert(std::is_standard_layout_v<StyleSnapshot> && std::is_trivially_copyable_v<StyleSnapshot>);
static_assert(sizeof(StyleSnapshot) == 192);
static_assert(offsetof(StyleSnapshot, style) == 0);
static_assert(offsetof(StyleSnapshot, mode) == 4);
static_assert(offsetof(StyleSnapshot, layout) == 8);
static_assert(offsetof(StyleSnapshot, colourCount) == 12);
static_assert(offsetof(StyleSnapshot, phase) == 16);
static_assert(offsetof(StyleSnapshot, phaseStep) == 20);
static_assert(offsetof(StyleSnapshot, scale) == 24);
static_assert(offsetof(StyleSnapshot, angle) == 28);
static_assert(offsetof(StyleSnapshot, softness) == 32);
static_assert(offsetof(StyleSnapshot, count) == 36);
static_assert(offsetof(StyleSnapshot, centerX) == 40);
static_assert(offsetof(StyleSnapshot, centerY) == 44);
static_assert(offsetof(StyleSnapshot, bands) == 48);
static_assert(offsetof(StyleSnapshot, blend) == 52);
static_assert(offsetof(StyleSnapshot, gap) == 56);
static_assert(offsetof(StyleSnapshot, tail) == 60);
static_assert(offsetof(StyleSnapshot, pixels) == 64);
static_assert(offsetof(StyleSnapshot, stripPos) == 68);
static_assert(offsetof(StyleSnapshot, stripSize) == 72);
static_assert(offsetof(StyleSnapshot, brightness) == 76);
static_assert(offsetof(StyleSnapshot, saturation) == 80);
static_assert(offsetof(StyleSnapshot, hueShift) == 84);
static_assert(offsetof(StyleSnapshot, width) == 88);
static_assert(offsetof(StyleSnapshot, height) == 92);
static_assert(offsetof(StyleSnapshot, palette) == 96);

}  // namespace pw
