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

}  // namespace

std::vector<Preview> layoutPreviews(Shown shown, int windowWidth, int windowHeight, uint32_t outputWidth,
                                    uint32_t outputHeight) {
    const std::vector<render::Plugin> shownPlugins = plugins(shown);
    const int count = static_cast<int>(shownPlugins.size());
    const int areaWidth = windowWidth - kPanelWidth - kMargin * (count + 1);
    const int areaHeight = windowHeight - kMargin * 2 - kTitleHeight;
    const float fit = std::min(static_cast<float>(areaWidth) / static_cast<float>(outputWidth * count),
                               static_cast<float>(areaHeight) / static_cast<float>(outputHeight));
    const float scale = std::clamp(fit, 0.0f, 1.0f);
    const int width = static_cast<int>(static_cast<float>(outputWidth) * scale);
    const int height = static_cast<int>(static_cast<float>(outputHeight) * scale);

    std::vector<Preview> out;
    int x = kPanelWidth + kMargin;
    for (render::Plugin p : shownPlugins) {
        out.push_back({p, {x, kMargin + kTitleHeight, width, height}, scale});
        x += width + kMargin;
    }
    return out;
}

Rect naturalWindow(Shown shown, uint32_t outputWidth, uint32_t outputHeight) {
    const int count = static_cast<int>(plugins(shown).size());
    const int width = kPanelWidth + kMargin * (count + 1) + static_cast<int>(outputWidth) * count;
    const int height = kMargin * 2 + kTitleHeight + static_cast<int>(outputHeight);
    return {0, 0, width, std::max(height, kMinWindowHeight)};
}

}  // namespace pw::view
