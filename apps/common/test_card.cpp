#include "apps/common/test_card.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pw::render {
namespace {

uint8_t byte(float v) {
    return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

host::Rgba8 opaque(float r, float g, float b) {
    return {byte(r), byte(g), byte(b), 255};
}

host::Rgba8 hue(float h) {
    const float r = std::fabs(h * 6.0f - 3.0f) - 1.0f;
    const float g = 2.0f - std::fabs(h * 6.0f - 2.0f);
    const float b = 2.0f - std::fabs(h * 6.0f - 4.0f);
    return opaque(r, g, b);
}

// Light to dark, sRGB.
constexpr std::array<host::Rgba8, 6> kSkinTones = {{
    {255, 224, 196, 255},
    {234, 192, 134, 255},
    {224, 172, 138, 255},
    {198, 134, 66, 255},
    {141, 85, 36, 255},
    {89, 47, 42, 255},
}};

void setPixel(Image& image, uint32_t x, uint32_t y, host::Rgba8 c) {
    uint8_t* p = image.at(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

}  // namespace

Image testCard(uint32_t width, uint32_t height) {
    Image card = Image::filled(width, height, {0, 0, 0, 255});
    // Bands from the top: grey ramp, hue sweep, red, green and blue ramps
    // (a third of a band each), then skin tones with the transparent corner.
    const uint32_t band = std::max(1u, height / 4);
    const uint32_t clearFrom = width - width * 2 / 5;  // the last two fifths of the bottom band
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t b = std::min(y / band, 3u);
        for (uint32_t x = 0; x < width; ++x) {
            const float u = width > 1 ? static_cast<float>(x) / static_cast<float>(width - 1) : 0.0f;
            host::Rgba8 c;
            if (b == 0) {
                c = opaque(u, u, u);
            } else if (b == 1) {
                c = hue(u);
            } else if (b == 2) {
                const uint32_t third = std::min((y - 2 * band) * 3 / band, 2u);
                c = opaque(third == 0 ? u : 0.0f, third == 1 ? u : 0.0f, third == 2 ? u : 0.0f);
            } else if (x < clearFrom) {
                c = kSkinTones[std::min<size_t>(size_t{x} * kSkinTones.size() / clearFrom, kSkinTones.size() - 1)];
            } else if (x < clearFrom + (width - clearFrom) / 2) {
                c = {0, 0, 0, 0};
            } else {
                c = {128, 64, 0, 128};  // orange at half alpha, premultiplied
            }
            setPixel(card, x, y, c);
        }
    }
    return card;
}

}  // namespace pw::render
