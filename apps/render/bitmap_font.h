// Labels on contact sheets: stb_easy_font's built-in glyphs (small quads, no
// texture) drawn straight into an Image. ASCII only.
#pragma once

#include <string>

#include "apps/common/image.h"

namespace pw::render {

// Text height of one line in pixels at scale 1.
constexpr int kFontLineHeight = 12;

int textWidth(const std::string& text, int scale = 1);
// Draws text with its top-left at (x, y); newlines start new lines.
void drawText(Image& image, int x, int y, const std::string& text, host::Rgba8 colour, int scale = 1);

}  // namespace pw::render
