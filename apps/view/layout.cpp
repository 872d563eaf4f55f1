#include "apps/view/layout.h"

#include <algorithm>

namespace pw::view {
namespace {

std::vector<render::Plugin> plugins(Shown shown) {
    switch (shown) {
        case Shown::Source: return {render::Plugin::Source};
        case Shown::Effect: return {render::Plugin::Effect};
        case Shown::Both: break;
    }
    return {render::Plugin::Source, render::Plugin::Effect};
}

constexpr int kMinWindowHeight = 860;  // room for the panel

// Previews across and down: a row, or a column.
struct Grid {
    int across = 1, down = 1;

    // The space around and between the pictures, each with its caption.
    int extraWidth() const { return kMargin * (across + 1); }
    int extraHeight() const { return (kMargin + kTitleHeight) * down + kMargin; }

    // The largest scale up to 1 at which the pictures fit the area.
    float scale(int areaWidth, int areaHeight, uint32_t outputWidth, uint32_t outputHeight) const {
        const float x = static_cast<float>(areaWidth - extraWidth()) / static_cast<float>(outputWidth * across);
        const float y = static_cast<float>(areaHeight - extraHeight()) / static_cast<float>(outputHeight * down);
        return std::clamp(std::min(x, y), 0.0f, 1.0f);
    }
};

// Side by side first: it is kept when one above the other shows them no larger.
std::vector<Grid> grids(Shown shown) {
    const int count = static_cast<int>(plugins(shown).size());
    if (count == 1) return {{1, 1}};
    return {{count, 1}, {1, count}};
}

struct Choice {
    Grid grid;
    float scale = 0.0f;
};

Choice bestGrid(Shown shown, int areaWidth, int areaHeight, uint32_t outputWidth, uint32_t outputHeight) {
    Choice best{{}, -1.0f};
    for (const Grid& g : grids(shown)) {
        const float scale = g.scale(areaWidth, areaHeight, outputWidth, outputHeight);
        if (scale > best.scale) best = {g, scale};
    }
    return best;
}

}  // namespace

std::vector<Preview> layoutPreviews(Shown shown, int windowWidth, int windowHeight, uint32_t outputWidth,
                                    uint32_t outputHeight) {
    const int areaWidth = windowWidth - kPanelWidth;
    const auto [grid, scale] = bestGrid(shown, areaWidth, windowHeight, outputWidth, outputHeight);
    const int width = static_cast<int>(static_cast<float>(outputWidth) * scale);
    const int height = static_cast<int>(static_cast<float>(outputHeight) * scale);
    // The pictures with their captions and the margins between them, centred in the free area.
    const int blockWidth = grid.across * width + (grid.across - 1) * kMargin;
    const int blockHeight = grid.down * (kTitleHeight + height) + (grid.down - 1) * kMargin;
    const int left = kPanelWidth + std::max(kMargin, (areaWidth - blockWidth) / 2);
    const int top = std::max(kMargin, (windowHeight - blockHeight) / 2) + kTitleHeight;

    std::vector<Preview> out;
    int i = 0;
    for (render::Plugin p : plugins(shown)) {
        const int column = i % grid.across, row = i / grid.across;
        out.push_back(
            {p,
             {left + column * (width + kMargin), top + row * (kTitleHeight + height + kMargin), width, height},
             scale});
        ++i;
    }
    return out;
}

Rect naturalWindow(Shown shown, uint32_t outputWidth, uint32_t outputHeight, int screenWidth, int screenHeight) {
    Rect best;
    float bestScale = -1.0f;
    for (const Grid& g : grids(shown)) {
        const int width = kPanelWidth + g.extraWidth() + static_cast<int>(outputWidth) * g.across;
        const int height = std::max(g.extraHeight() + static_cast<int>(outputHeight) * g.down, kMinWindowHeight);
        const Rect window{0, 0, std::min(width, screenWidth), std::min(height, screenHeight)};
        const float scale = bestGrid(shown, window.width - kPanelWidth, window.height, outputWidth, outputHeight).scale;
        if (scale > bestScale) {
            best = window;
            bestScale = scale;
        }
    }
    return best;
}

}  // namespace pw::view
