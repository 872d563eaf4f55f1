/*
 * Splices the preamble in after the first line feed, because GLSL wants #version ahead of any
 * #define line.
 */
#include "core/shader_variant.h"

namespace pw {

std::string variantSource(const char* fragmentSource, const char* preamble) {
    std::string text = fragmentSource != nullptr ? fragmentSource : "";
    if (preamble != nullptr && preamble[0] != '\0') {
        const size_t lineEnd = text.find('\n');
        if (lineEnd != std::string::npos) text.insert(lineEnd + 1, preamble);
    }
    return text;
}

}  // namespace pw
