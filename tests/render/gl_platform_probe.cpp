// Prints the platform the host library makes its GL contexts on, or why it
// cannot make one (exit code 1).
#include <cstdio>

#include "host/gl_context.h"

int main() {
    const auto created = pw::host::GlContext::create();
    if (!created) {
        std::fprintf(stderr, "%s\n", created.error().c_str());
        return 1;
    }
    std::printf("%s\n", pw::host::GlContext::platformName().c_str());
    return 0;
}
