// GLSL built-ins and the units' hash, in single precision, for computing
// expected values from the definitions on the CPU.
#pragma once

#include <algorithm>
#include <cmath>

#include "tests/shaders/shader_probe.h"

namespace pwtest {

inline float fract(float x) {
    return x - std::floor(x);
}
inline float clamp01(float x) {
    return std::min(std::max(x, 0.0f), 1.0f);
}
inline float mix(float a, float b, float w) {
    return a + (b - a) * w;
}
inline float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

inline Vec3 mix(Vec3 a, Vec3 b, float w) {
    return {mix(a.r, b.r, w), mix(a.g, b.g, w), mix(a.b, b.b, w)};
}
inline Vec3 operator*(Vec3 a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

// hash12 of the common unit.
inline float hash12(float px, float py) {
    float x = fract(px * 0.1031f), y = fract(py * 0.1031f), z = fract(px * 0.1031f);
    const float d = x * (y + 33.33f) + y * (z + 33.33f) + z * (x + 33.33f);
    x += d;
    y += d;
    z += d;
    return fract((x + y) * z);
}

}  // namespace pwtest
