/*
 * Reads a --size text into a width and height with one sscanf call, or throws a usage error.
 */
#include "apps/common/size_option.h"

#include <cstdio>

#include "apps/common/command_error.h"

namespace pw::render {

std::pair<uint32_t, uint32_t> parseSize(const std::string& text) {
    unsigned w = 0, h = 0;
    char x = 0, extra = 0;
    // Trailing text fills the fourth conversion, so 640x480p counts 4 and is refused.
    if (std::sscanf(text.c_str(), "%u%c%u%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 1 || h < 1 ||
        w > 8192 || h > 8192) {
        throw usageError("--size \"" + text + "\": give WIDTHxHEIGHT, each from 1 to 8192 (e.g. 1280x720)");
    }
    return {w, h};
}

}  // namespace pw::render
