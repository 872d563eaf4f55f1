#include "apps/common/png_io.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <memory>

#include "apps/common/command_error.h"

namespace pw::render {

Image readPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(path.c_str(), &w, &h, &channels, 4), stbi_image_free);
    if (!pixels) throw usageError("cannot read " + path + " as a picture: " + stbi_failure_reason());
    Image image{static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                std::vector<uint8_t>(pixels.get(), pixels.get() + size_t(w) * size_t(h) * 4)};
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) image.rgba[i + c] = static_cast<uint8_t>((image.rgba[i + c] * a + 127) / 255);
    }
    return image;
}

void writePng(const std::string& path, const Image& image) {
    const std::vector<uint8_t> straight = straightRgba(image);
    const int stride = static_cast<int>(image.width * 4);
    if (stbi_write_png(path.c_str(), static_cast<int>(image.width), static_cast<int>(image.height), 4, straight.data(),
                       stride) == 0) {
        throw failure("cannot write " + path);
    }
}

}  // namespace pw::render
