// Pictures with known brand colours, made here so the palette tests and the
// bench need no files: the project's logo on white, on black and on
// transparency; the same through JPEG at quality 60; the logo with a
// gradient fill; and a photo-like scene with soft edges and noise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/common/image.h"
#include "apps/common/oklab.h"

namespace pwtest {

struct BrandPicture {
    std::string name;
    pw::render::Image image;              // premultiplied, as Image keeps it
    std::vector<pw::render::Rgb8> brand;  // the colours it shows, most covered first
    std::string extension = ".png";       // how a test saves it
    std::vector<uint8_t> file;            // its bytes when saved so (JPEG cases: the only form)
};

// Every case, at width x height (3:2 keeps the logo's proportions).
std::vector<BrandPicture> brandPictures(uint32_t width = 480, uint32_t height = 320);

// The logo on white through JPEG at quality 60 alone.
BrandPicture jpegLogo(uint32_t width, uint32_t height);

// The photo-like scene alone: sky, ground, a barn and a sun.
BrandPicture photoLike(uint32_t width, uint32_t height);

// The picture encoded as PNG, or as JPEG at the quality given, and read back.
std::vector<uint8_t> pngBytes(const pw::render::Image& image);
std::vector<uint8_t> jpegBytes(const pw::render::Image& image, int quality);
pw::render::Image decoded(const std::vector<uint8_t>& file);

}  // namespace pwtest
