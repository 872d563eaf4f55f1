/*
 * Decodes picture files into premultiplied images and encodes images as PNG, through the stb
 * libraries. Reading checks the file first, so a file that cannot be opened is reported with the
 * system's reason and one that cannot be decoded with the decoder's. Writing collects the
 * encoder's output in a vector through a callback, then writes that in one call.
 */
#include "apps/common/png_io.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "apps/common/command_error.h"
#include "apps/common/file_checks.h"
#include "apps/common/text_file.h"

namespace pw::render {
namespace {

extern "C" void appendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
}

}  // namespace

Image readPng(const std::string& path) {
    if (const int reason = unreadableReason(path))
        throw usageError("cannot read " + path + ": " + std::strerror(reason));
    int w = 0, h = 0, channels = 0;
    // The 4 makes stb expand grey or RGB files to RGBA, whatever count it stores in channels.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(path.c_str(), &w, &h, &channels, 4), stbi_image_free);
    if (!pixels) throw usageError("cannot read " + path + " as a picture: " + stbi_failure_reason());
    return fromStraightRgba(static_cast<uint32_t>(w), static_cast<uint32_t>(h), pixels.get());
}

void writePng(const std::string& path, const Image& image) {
    const std::vector<uint8_t> straight = straightRgba(image);
    // Bytes per row: 1920 pixels give 7680.
    const int stride = static_cast<int>(image.width * 4);
    // Encoded in memory, so the file itself is written by checked calls.
    std::vector<uint8_t> encoded;
    if (stbi_write_png_to_func(appendBytes, &encoded, static_cast<int>(image.width), static_cast<int>(image.height), 4,
                               straight.data(), stride) == 0) {
        throw failure("cannot write " + path + ": the picture could not be encoded");
    }
    writeFile(path, encoded.data(), encoded.size());
}

}  // namespace pw::render
