// Host values (0..1) mapped to the factors that sliders show and drive.
#pragma once

namespace pw {

// 0 at or below 0.002, else 0.05 x 400^v: 1 at the middle, 20 at the top.
float speedCurve(float v);
// 2^((v - 0.5) x 4): 0.25..4, 1 at the middle.
float scaleFactor(float v);

}  // namespace pw
