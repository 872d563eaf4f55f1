// Image: an RGBA8 picture in memory, rows top-down (file order), premultiplied
// alpha (the order and alpha the plug-ins' textures use, flipped vertically).
#pragma once

#include <cstdint>
#include <vector>

#include "host/render_target.h"

namespace pw::render {

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    static Image filled(uint32_t width, uint32_t height, host::Rgba8 colour);
    uint8_t* at(uint32_t x, uint32_t y) { return &rgba[(size_t{y} * width + x) * 4]; }
    const uint8_t* at(uint32_t x, uint32_t y) const { return &rgba[(size_t{y} * width + x) * 4]; }
};

// What a plug-in drew into a target.
Image readTarget(const host::RenderTarget& target);
// An image from GL's bottom-up rows (width*height*4 bytes).
Image fromBottomUpRows(uint32_t width, uint32_t height, const std::vector<uint8_t>& rows);
// The pixels with straight alpha, as files with an alpha channel keep them.
std::vector<uint8_t> straightRgba(const Image& image);
// An image from straight-alpha pixels (width*height*4 bytes, top row first), as files keep them.
Image fromStraightRgba(uint32_t width, uint32_t height, const uint8_t* rgba);
// The rows bottom-up, as an InputTexture takes them.
std::vector<uint8_t> bottomUpRows(const Image& image);

// Copies src into dst with its top-left at (x, y), clipped to dst.
void blit(Image& dst, const Image& src, uint32_t x, uint32_t y);
// The picture scaled to fit inside width x height (nearest pixel, so every
// colour shown is one of its own), centred on transparency.
Image fitted(const Image& src, uint32_t width, uint32_t height);
// Fills a rectangle, clipped to the image.
void fillRect(Image& image, int x, int y, int width, int height, host::Rgba8 colour);

}  // namespace pw::render
