/*
 * Converts 8-bit sRGB to OKLab and measures distances there. toOkLab looks up linear light in
 * kLinear, mixes the channels, takes cube roots and mixes again.
 */
#include "apps/common/oklab.h"

#include <array>
#include <cmath>

namespace pw::render {
namespace {

// The sRGB decoding curve for each 8-bit level, built once at start-up.
const std::array<float, 256> kLinear = [] {
    // Filled during static initialisation, so an initialiser in another file that calls toOkLab
    // may still find zeros.
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        // Levels 0 to 10 take the straight part, as 10 / 255 is about 0.039.
        t[i] = static_cast<float>(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return t;
}();

}  // namespace

OkLab toOkLab(Rgb8 c) {
    const double r = kLinear[c.r], g = kLinear[c.g], b = kLinear[c.b];
    // The weights of each mix add up to about 1, so a grey gives equal l, m and s, and a and b
    // come out near 0.
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {static_cast<float>(0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s),
            static_cast<float>(1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s),
            static_cast<float>(0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)};
}

float okDistance(const OkLab& x, const OkLab& y) {
    const float dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

}  // namespace pw::render
