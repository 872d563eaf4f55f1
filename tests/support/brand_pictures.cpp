/*
 * Builds a set of test pictures, each paired with the colours it was painted from, the encoded
 * file bytes and a file extension. The logo and scene builders paint an image and leave the file
 * bytes empty; the JPEG step encodes that image and replaces it with the decoded result, so the
 * pixels carry the compression loss while the colour list does not. The final list is filled in a
 * fixed order, and a last pass encodes as PNG whatever still has no bytes.
 */
#include "tests/support/brand_pictures.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>

#include "apps/common/brand_logo.h"

namespace pwtest {
namespace {

using pw::render::Image;
using pw::render::LogoFill;
using pw::render::Rgb8;

constexpr Rgb8 kPink{0xFF, 0x33, 0x66}, kSky{0x22, 0xCC, 0xFF}, kYellow{0xFF, 0xD4, 0x00};
constexpr Rgb8 kTeal{0x2A, 0x9D, 0x8F}, kDeepTeal{0x26, 0x46, 0x53}, kSand{0xE9, 0xC4, 0x6A};
constexpr Rgb8 kWhite{255, 255, 255}, kBlack{0, 0, 0};

// Equal ends make the gradient fill a single colour.
LogoFill flat(Rgb8 c) {
    return {c, c};
}

// The encoder may hand over its output in several pieces, so each call appends to the vector
// passed as context.
extern "C" void appendEncoded(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

BrandPicture logo(const std::string& name, uint32_t w, uint32_t h, std::array<Rgb8, 3> brand,
                  std::optional<Rgb8> background) {
    return {name,
            pw::render::brandLogo(w, h, {flat(brand[0]), flat(brand[1]), flat(brand[2])}, background),
            {brand.begin(), brand.end()},
            ".png",
            {}};
}

BrandPicture asJpeg(BrandPicture p) {
    p.name += ", JPEG q60";
    // Encode before replacing the image: the bytes come from the painted pixels, and the new
    // pixels come from those bytes.
    p.file = jpegBytes(p.image, 60);
    p.image = decoded(p.file);
    p.extension = ".jpg";
    return p;
}

uint8_t clamped(double v) {
    return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
}

// The colour t of the way from a to b, as the pictures paint it.
Rgb8 between(Rgb8 a, Rgb8 b, double t) {
    return {clamped(a.r + (b.r - a.r) * t), clamped(a.g + (b.g - a.g) * t), clamped(a.b + (b.b - a.b) * t)};
}

}  // namespace

std::vector<uint8_t> pngBytes(const Image& image) {
    std::vector<uint8_t> out;
    const std::vector<uint8_t> rgba = pw::render::straightRgba(image);
    stbi_write_png_to_func(appendEncoded, &out, static_cast<int>(image.width), static_cast<int>(image.height), 4,
                           rgba.data(), static_cast<int>(image.width * 4));
    return out;
}

std::vector<uint8_t> jpegBytes(const Image& image, int quality) {
    std::vector<uint8_t> out;
    const std::vector<uint8_t> rgba = pw::render::straightRgba(image);
    // JPEG has no alpha channel, so the fourth byte of each pixel is ignored.
    stbi_write_jpg_to_func(appendEncoded, &out, static_cast<int>(image.width), static_cast<int>(image.height), 4,
                           rgba.data(), quality);
    return out;
}

Image decoded(const std::vector<uint8_t>& file) {
    int w = 0, h = 0, n = 0;
    // Asks for four channels whatever the file holds; the deleter frees the pixels even if the
    // conversion below throws.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 4), stbi_image_free);
    if (!pixels) throw std::runtime_error("test picture does not decode");
    return pw::render::fromStraightRgba(static_cast<uint32_t>(w), static_cast<uint32_t>(h), pixels.get());
}

BrandPicture jpegLogo(uint32_t w, uint32_t h) {
    return asJpeg(logo("logo on white", w, h, {kPink, kSky, kYellow}, kWhite));
}

BrandPicture photoLike(uint32_t w, uint32_t h) {
    const Rgb8 skyTop{0x5A, 0x8F, 0xD0}, skyLow{0x7B, 0xA7, 0xDD};
    const Rgb8 ground{0x3E, 0x7D, 0x32}, barn{0xB8, 0x32, 0x2A}, sun{0xFF, 0xD2, 0x3F};
    // std::mt19937's output is fixed by the standard; the mapping to noise is ours.
    std::mt19937 random(20261215u);
    // Each draw maps to -1 up to just under 1, so the sum of four, times 3, stays within -12 to 12
    // levels and gathers around 0.
    auto noise = [&] {
        double sum = 0.0;
        for (int i = 0; i < 4; ++i) sum += static_cast<double>(random()) / 2147483648.0 - 1.0;
        return sum * 3.0;
    };
    // Widening w first keeps the byte count out of 32-bit arithmetic.
    Image image{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const double u = (x + 0.5) / w, v = (y + 0.5) / h;
            double rgb[3];
            auto paint = [&](Rgb8 c, double t) {
                rgb[0] += (c.r - rgb[0]) * t, rgb[1] += (c.g - rgb[1]) * t, rgb[2] += (c.b - rgb[2]) * t;
            };
            // Sky to the horizon at half height, lighter downwards; the ground below.
            const double s = std::fmin(v / 0.5, 1.0);
            rgb[0] = skyTop.r + (skyLow.r - skyTop.r) * s, rgb[1] = skyTop.g + (skyLow.g - skyTop.g) * s;
            rgb[2] = skyTop.b + (skyLow.b - skyTop.b) * s;
            // Edges a few pixels soft, as a lens draws them.
            auto soft = [&](double inside) { return std::fmin(1.0, std::fmax(0.0, 0.5 + inside * h / 3.0)); };
            // The ramp is 3 pixels tall and centred on the edge: 0.5 on the horizon, about 0.83
            // one pixel below it, 1 from 1.5 pixels on.
            paint(ground, soft(v - 0.5));
            // Scaling by w / h measures both offsets in picture heights, which keeps the sun round
            // on a wide frame.
            const double sunX = (u - 0.75) * w / h, sunY = v - 0.22;
            paint(sun, soft(0.12 - std::sqrt(sunX * sunX + sunY * sunY)));
            // The smallest distance to the four sides is positive only inside the rectangle.
            paint(barn, soft(std::fmin(std::fmin(u - 0.15, 0.38 - u), std::fmin(v - 0.58, 0.85 - v))));
            uint8_t* p = image.at(x, y);
            // One draw per channel in row order, so changing the loops or adding a draw changes
            // the whole picture.
            for (int c = 0; c < 3; ++c) p[c] = clamped(rgb[c] + noise());
            p[3] = 255;
        }
    }
    // The sky varies, so its listed colour is the midpoint of the two ends, (107, 155, 215).
    return {
        "photo-like scene with noise", std::move(image), {between(skyTop, skyLow, 0.5), ground, barn, sun}, ".png", {}};
}

std::vector<BrandPicture> brandPictures(uint32_t w, uint32_t h) {
    std::vector<BrandPicture> out;
    out.push_back(logo("logo on white", w, h, {kPink, kSky, kYellow}, kWhite));
    out.push_back(logo("logo on black", w, h, {kPink, kSky, kYellow}, kBlack));
    out.push_back(logo("logo on transparency", w, h, {kPink, kSky, kYellow}, std::nullopt));
    out.push_back(logo("near colours on white", w, h, {kTeal, kDeepTeal, kSand}, kWhite));
    out.push_back(jpegLogo(w, h));
    // These indices rely on the push order above: 1 is the logo on black, 3 the near colours. Each
    // is copied into the parameter, so the originals stay as they are.
    out.push_back(asJpeg(out[1]));
    out.push_back(asJpeg(out[3]));
    // The fill runs over the picture's height; the block (rows 0.2 to 0.78) is seen as its middle row's colour.
    const Rgb8 top{0x10, 0xA8, 0xE8}, bottom{0x38, 0xF0, 0xFF};
    // The middle of 0.2 and 0.78 is 0.49, which gives (36, 203, 243) as the listed colour.
    out.push_back({"logo with a gradient fill",
                   pw::render::brandLogo(w, h, {flat(kPink), LogoFill{top, bottom}, flat(kYellow)}, kWhite),
                   {kPink, between(top, bottom, 0.49), kYellow},
                   ".png",
                   {}});
    out.push_back(photoLike(w, h));
    for (BrandPicture& p : out) {
        if (p.file.empty()) p.file = pngBytes(p.image);
    }
    return out;
}

}  // namespace pwtest
