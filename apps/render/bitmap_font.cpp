#include "apps/render/bitmap_font.h"

#include <stb_easy_font.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace pw::render {
namespace {

// stb_easy_font's vertex: x, y, z and a colour, four per quad.
struct Vertex {
    float x, y, z;
    unsigned char colour[4];
};
static_assert(sizeof(Vertex) == 16, "stb_easy_font writes 16-byte vertices");

}  // namespace

int textWidth(const std::string& text, int scale) {
    std::string copy = text;  // the library takes a mutable pointer
    return stb_easy_font_width(copy.data()) * scale;
}

void drawText(Image& image, int x, int y, const std::string& text, host::Rgba8 colour, int scale) {
    std::string copy = text;
    // About 270 bytes a character, as the library documents.
    std::vector<Vertex> quads((copy.size() + 1) * 300 / sizeof(Vertex));
    const int count = stb_easy_font_print(0.0f, 0.0f, copy.data(), nullptr, quads.data(),
                                          static_cast<int>(quads.size() * sizeof(Vertex)));
    for (int q = 0; q < count; ++q) {
        const Vertex& a = quads[static_cast<size_t>(q) * 4];
        const Vertex& c = quads[static_cast<size_t>(q) * 4 + 2];
        const int x0 = static_cast<int>(std::min(a.x, c.x)) * scale, y0 = static_cast<int>(std::min(a.y, c.y)) * scale;
        const int x1 = static_cast<int>(std::max(a.x, c.x)) * scale, y1 = static_cast<int>(std::max(a.y, c.y)) * scale;
        fillRect(image, x + x0, y + y0, x1 - x0, y1 - y0, colour);
    }
}

}  // namespace pw::render
