/*
 * Draws the logo by testing sample points instead of tracing outlines. brandLogo splits each pixel
 * into a grid of samples, maps them to the unit square and asks shapeAt which shape covers them. A
 * covered sample takes its colour from that shape's vertical gradient, the others from the
 * background if there is one, and the sums are averaged into the pixel.
 */
#include "apps/common/brand_logo.h"

#include <cmath>

namespace pw::render {
namespace {

constexpr int kSubsamples = 4;

// Which shape covers a point of the unit square (x right, y down), the
// topmost first: the disc over the block, the bar apart; -1 for none.
int shapeAt(double x, double y) {
    // The factor 1.5 makes the disc 0.33 high but only 0.22 wide from its centre, so it is round
    // when the image is 1.5 times as wide as it is high.
    const double dx = (x - 0.36) * 1.5, dy = y - 0.45;
    if (dx * dx + dy * dy < 0.33 * 0.33) return 0;
    if (x > 0.5 && x < 0.9 && y > 0.2 && y < 0.78) return 1;
    if (x > 0.12 && x < 0.88 && y > 0.84 && y < 0.93) return 2;
    return -1;
}

double mix(uint8_t a, uint8_t b, double t) {
    return a + (b - a) * t;
}

}  // namespace

Image brandLogo(uint32_t width, uint32_t height, const LogoFills& fills, std::optional<Rgb8> background) {
    Image image{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    for (uint32_t py = 0; py < height; ++py) {
        for (uint32_t px = 0; px < width; ++px) {
            // Premultiplied sums over the pixel's samples.
            double sum[4] = {0.0, 0.0, 0.0, 0.0};
            for (int sy = 0; sy < kSubsamples; ++sy) {
                for (int sx = 0; sx < kSubsamples; ++sx) {
                    const double y = (py + (sy + 0.5) / kSubsamples) / height;
                    const int shape = shapeAt((px + (sx + 0.5) / kSubsamples) / width, y);
                    // A skipped sample still counts in the divisor n, which is what softens edges
                    // on transparency: 8 covered samples of 16 give alpha 2040 / 16 = 127.5,
                    // stored as 128.
                    if (shape < 0 && !background) continue;
                    double rgb[3];
                    if (shape < 0) {
                        rgb[0] = background->r, rgb[1] = background->g, rgb[2] = background->b;
                    } else {
                        const LogoFill& f = fills[static_cast<size_t>(shape)];
                        // y runs over the whole image, not the shape, so the low bar shows nearly
                        // its bottom colour.
                        rgb[0] = mix(f.top.r, f.bottom.r, y), rgb[1] = mix(f.top.g, f.bottom.g, y);
                        rgb[2] = mix(f.top.b, f.bottom.b, y);
                    }
                    for (int c = 0; c < 3; ++c) sum[c] += rgb[c];
                    sum[3] += 255.0;
                }
            }
            uint8_t* p = image.at(px, py);
            const double n = kSubsamples * kSubsamples;
            for (int c = 0; c < 4; ++c) p[c] = static_cast<uint8_t>(std::lround(sum[c] / n));
        }
    }
    return image;
}

}  // namespace pw::render
