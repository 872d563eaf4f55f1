// The full-screen quad every frame draws: two triangles over clip space, with
// uv (0, 0) at the bottom-left. Each vertex is u, v, x, y, z.
#pragma once

#include <cstdint>

namespace pw {

struct ScreenQuad {
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
};

bool initScreenQuad(ScreenQuad& quad);
void drawScreenQuad(const ScreenQuad& quad);
void releaseScreenQuad(ScreenQuad& quad);

}  // namespace pw
