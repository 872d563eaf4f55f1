/*
 * Sizes a grid from the first tile, the row names and the title, fills a sheet of that size, then
 * flattens each tile onto a checkerboard and copies it into its cell with the label below. Sheet
 * size and drawing positions come from the same cell and margin sums, so a change to one must
 * reach the other.
 */
#include "apps/render/contact_sheet.h"

#include <algorithm>

#include "apps/render/bitmap_font.h"

namespace pw::render {
namespace {

constexpr int kMargin = 8;
constexpr int kTitleScale = 2;
constexpr int kLabelLines = 2;
constexpr host::Rgba8 kBackground{24, 24, 28, 255};
constexpr host::Rgba8 kInk{232, 232, 232, 255};

// Premultiplied "over" onto a checkerboard.
Image overChecker(const Image& tile) {
    Image out = tile;
    for (uint32_t y = 0; y < tile.height; ++y) {
        for (uint32_t x = 0; x < tile.width; ++x) {
            const uint8_t back = ((x / 8 + y / 8) % 2) != 0 ? 102 : 153;
            uint8_t* p = out.at(x, y);
            // The colour already carries its alpha, so only the backdrop is scaled, rounded to
            // nearest by the 127. At alpha 128 keep is 127, and a backdrop of 153 adds (19431 +
            // 127) / 255 = 76.
            const unsigned keep = 255u - p[3];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] + (back * keep + 127) / 255);
            p[3] = 255;
        }
    }
    return out;
}

}  // namespace

Image contactSheet(const std::string& title, const std::vector<Tile>& tiles, uint32_t columns,
                   const std::vector<std::string>& rowNames) {
    const uint32_t tileW = tiles.empty() ? 1 : tiles.front().picture.width;
    const uint32_t tileH = tiles.empty() ? 1 : tiles.front().picture.height;
    // Three tiles asked for in five columns use three, which leaves no blank columns. With no
    // tiles it is still 1, so the divisions by columns hold.
    columns = std::max(1u, std::min(columns, static_cast<uint32_t>(tiles.size())));
    // Rounds up: 7 tiles in 3 columns take 3 rows.
    const uint32_t rows = (static_cast<uint32_t>(tiles.size()) + columns - 1) / columns;
    const int titleH = kFontLineHeight * kTitleScale + kMargin;
    const int cellW = static_cast<int>(tileW) + kMargin;
    const int cellH = static_cast<int>(tileH) + kLabelLines * kFontLineHeight + kMargin;
    int namesW = 0;
    for (const std::string& name : rowNames) namesW = std::max(namesW, textWidth(name) + kMargin);
    // A title longer than the grid is wide widens the sheet, with a margin on both sides.
    const int width =
        std::max(kMargin + namesW + static_cast<int>(columns) * cellW, 2 * kMargin + textWidth(title, kTitleScale));
    const int height = kMargin + titleH + static_cast<int>(rows) * cellH;

    Image sheet = Image::filled(static_cast<uint32_t>(width), static_cast<uint32_t>(height), kBackground);
    drawText(sheet, kMargin, kMargin, title, kInk, kTitleScale);
    for (size_t row = 0; row < rowNames.size() && row < rows; ++row) {
        const int y = kMargin + titleH + static_cast<int>(row) * cellH;
        drawText(sheet, kMargin, y + (static_cast<int>(tileH) - kFontLineHeight) / 2, rowNames[row], kInk);
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int x = kMargin + namesW + static_cast<int>(i % columns) * cellW;
        const int y = kMargin + titleH + static_cast<int>(i / columns) * cellH;
        blit(sheet, overChecker(tiles[i].picture), static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        drawText(sheet, x, y + static_cast<int>(tileH) + 2, tiles[i].label, kInk);
    }
    return sheet;
}

}  // namespace pw::render
