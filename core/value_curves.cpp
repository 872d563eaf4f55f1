#include "core/value_curves.h"

#include <algorithm>
#include <cmath>

namespace pw {

float speedCurve(float v) {
    return v <= 0.002f ? 0.0f : 0.05f * std::pow(400.0f, std::min(v, 1.0f));
}

// A dead zone around the centre holds the spin still.
float spinRate(float v) {
    const float b = 2.0f * v - 1.0f;
    return std::fabs(b) < 0.01f ? 0.0f : 2.0f * b * b * b;
}

float scaleFactor(float v) {
    return std::exp2((v - 0.5f) * 4.0f);
}

float angleRadians(float v) {
    return kTau * v;
}

float doubled(float v) {
    return 2.0f * v;
}

float signedUnit(float v) {
    return (v - 0.5f) * 2.0f;
}

}  // namespace pw
