// Host values (0..1) mapped to the factors that sliders show and drive, and
// the one turn every angle is measured against.
#pragma once

namespace pw {

// One turn in radians; the float is the nearest float to it, 6.2831855.
inline constexpr double kTauDouble = 6.283185307179586;
inline constexpr float kTau = static_cast<float>(kTauDouble);

// 0 at or below 0.002, else 0.05 x 400^v: 1 at the middle, 20 at the top.
float speedCurve(float v);
// 2 (2v - 1)^3: -2..2 turns per second or per sync length, held at 0 around the middle.
float spinRate(float v);
// 2^((v - 0.5) x 4): 0.25..4, 1 at the middle.
float scaleFactor(float v);
// 0..2 pi, in single precision.
float angleRadians(float v);
// 2v: 0..2, 1 at the middle.
float doubled(float v);
// (v - 0.5) x 2: -1..1, 0 at the middle.
float signedUnit(float v);

}  // namespace pw
