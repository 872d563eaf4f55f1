// Where the window puts things: the panel on the left, the previews in the
// free area to its right, centred there, side by side or one above the other,
// whichever shows them larger. A preview is drawn pixel for pixel when it
// fits, else scaled down to fit, keeping its aspect. Pure logic, window pixels
// from the top-left.
#pragma once

#include <cstdint>
#include <vector>

#include "apps/common/module_paths.h"

namespace pw::view {

enum class Shown { Source, Effect, Both };

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Preview {
    render::Plugin plugin;
    Rect rect;
    float scale = 1.0f;
};

constexpr int kPanelWidth = 400;
constexpr int kMargin = 12;
constexpr int kTitleHeight = 22;  // the preview's caption above it

std::vector<Preview> layoutPreviews(Shown shown, int windowWidth, int windowHeight, uint32_t outputWidth,
                                    uint32_t outputHeight);

// The window size that shows every preview pixel for pixel, side by side when
// that fits the screen, else one above the other. When neither fits, the one
// cut to the screen that shows the previews larger.
Rect naturalWindow(Shown shown, uint32_t outputWidth, uint32_t outputHeight, int screenWidth, int screenHeight);

}  // namespace pw::view
