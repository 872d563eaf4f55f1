// OKLab: a perceptual colour space in which straight distances track how
// different two colours look (about 0.01 is a just-visible step).
//
// Reference: Björn Ottosson, "A perceptual color space for image processing"
// (2020), https://bottosson.github.io/posts/oklab/ — the matrices below are
// that page's, applied to linear sRGB (IEC 61966-2-1 transfer curve).
// Pure functions, no state: safe from any thread.
#pragma once

#include <cstdint>

namespace pw::render {

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb8& o) const { return !(*this == o); }
};

struct OkLab {
    float L = 0.0f, a = 0.0f, b = 0.0f;
};

OkLab toOkLab(Rgb8 c);
// The straight-line distance in OKLab.
float okDistance(const OkLab& x, const OkLab& y);

}  // namespace pw::render
