// The full-screen quad every frame draws: two triangles over clip space, with
// uv (0, 0) at the bottom-left. Each vertex is u, v, x, y, z.
#pragma once

#include "core/gl_object.h"

namespace pw {

struct ScreenQuad {
    GlVertexArray vertexArray;
    GlBuffer vertexBuffer;
};

bool initScreenQuad(ScreenQuad& quad);
void drawScreenQuad(const ScreenQuad& quad);
// Deletes both names; safe on a quad never made or already released.
void releaseScreenQuad(ScreenQuad& quad);

}  // namespace pw
