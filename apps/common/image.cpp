/*
 * Converts pictures between the form held in memory and those of GL and files, and does simple
 * drawing on them. The conversions and fitted return new buffers, while blit and fillRect change
 * the image they are given. Both row-order conversions go through flipRows, which undoes itself
 * when applied twice.
 */
#include "apps/common/image.h"

#include <algorithm>
#include <cstring>

namespace pw::render {

Image Image::filled(uint32_t width, uint32_t height, host::Rgba8 colour) {
    // Widening to size_t first keeps the product from wrapping in 32 bits, as 32768 x 32768 x 4
    // would, to 0.
    Image image{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = colour.r;
        image.rgba[i + 1] = colour.g;
        image.rgba[i + 2] = colour.b;
        image.rgba[i + 3] = colour.a;
    }
    return image;
}

std::vector<uint8_t> straightRgba(const Image& image) {
    std::vector<uint8_t> straight = image.rgba;
    for (size_t i = 0; i < straight.size(); i += 4) {
        const unsigned a = straight[i + 3];
        // Alpha 0 has no colour to recover and would divide by zero; at 255 both forms are the
        // same.
        if (a == 0 || a == 255) continue;
        for (size_t c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The
            // cap at 255 catches a colour larger than its alpha, which would otherwise wrap in the
            // cast.
            straight[i + c] = static_cast<uint8_t>(std::min(255u, (straight[i + c] * 255u + a / 2) / a));
        }
    }
    return straight;
}

Image fromStraightRgba(uint32_t width, uint32_t height, const uint8_t* rgba) {
    Image image{width, height, std::vector<uint8_t>(rgba, rgba + size_t{width} * height * 4)};
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        // Adding 127 rounds to nearest: 128 at alpha 128 gives 16511 / 255, stored as 64.
        for (size_t c = 0; c < 3; ++c) image.rgba[i + c] = static_cast<uint8_t>((image.rgba[i + c] * a + 127) / 255);
    }
    return image;
}

namespace {

std::vector<uint8_t> flipRows(const std::vector<uint8_t>& rows, uint32_t width, uint32_t height) {
    const size_t stride = size_t{width} * 4;
    std::vector<uint8_t> out(rows.size());
    for (uint32_t y = 0; y < height; ++y) {
        std::memcpy(&out[y * stride], &rows[(height - 1 - y) * stride], stride);
    }
    return out;
}

}  // namespace

Image readTarget(const host::RenderTarget& target) {
    return fromBottomUpRows(target.width(), target.height(), target.readRgba8());
}

Image fromBottomUpRows(uint32_t width, uint32_t height, const std::vector<uint8_t>& rows) {
    return {width, height, flipRows(rows, width, height)};
}

std::vector<uint8_t> bottomUpRows(const Image& image) {
    return flipRows(image.rgba, image.width, image.height);
}

void blit(Image& dst, const Image& src, uint32_t x, uint32_t y) {
    // Must come before the subtractions below, which are unsigned and would wrap to a huge size
    // for a corner outside dst.
    if (x >= dst.width || y >= dst.height) return;
    const uint32_t w = std::min(src.width, dst.width - x);
    const uint32_t h = std::min(src.height, dst.height - y);
    for (uint32_t row = 0; row < h; ++row) std::memcpy(dst.at(x, y + row), src.at(0, row), size_t{w} * 4);
}

Image fitted(const Image& src, uint32_t width, uint32_t height) {
    Image out = Image::filled(width, height, {0, 0, 0, 0});
    // An empty source would make the scale below divide by zero.
    if (src.width == 0 || src.height == 0) return out;
    // The smaller ratio lets both sides fit: 200 x 100 into 50 x 50 takes 0.25 and gives 50 x 25,
    // placed 12 rows down.
    const double scale = std::min(static_cast<double>(width) / src.width, static_cast<double>(height) / src.height);
    const auto w = std::max<uint32_t>(1, static_cast<uint32_t>(src.width * scale));
    const auto h = std::max<uint32_t>(1, static_cast<uint32_t>(src.height * scale));
    const uint32_t left = (width - w) / 2, top = (height - h) / 2;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // Looks up the source pixel under the output pixel's centre; the min guards against
            // rounding past the last column.
            const uint32_t sx = std::min(src.width - 1, static_cast<uint32_t>((x + 0.5) / scale));
            const uint32_t sy = std::min(src.height - 1, static_cast<uint32_t>((y + 0.5) / scale));
            std::copy_n(src.at(sx, sy), 4, out.at(left + x, top + y));
        }
    }
    return out;
}

void fillRect(Image& image, int x, int y, int width, int height, host::Rgba8 colour) {
    // Clipping is done in signed numbers so a corner may be negative: x = -3 with width 10 fills
    // columns 0 to 6. A rectangle wholly outside leaves the loops empty. Pixels are replaced, not
    // blended.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, static_cast<int>(image.width));
    const int y1 = std::min(y + height, static_cast<int>(image.height));
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            uint8_t* p = image.at(static_cast<uint32_t>(px), static_cast<uint32_t>(py));
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = colour.a;
        }
    }
}

}  // namespace pw::render
