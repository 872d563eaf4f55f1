/*
 * Uploads six fixed vertices once and records their layout in a vertex array, so drawing only has
 * to bind that array. A quad whose set-up failed is left empty, and drawing it does nothing.
 */
#include "core/screen_quad.h"

#include <GL/glew.h>

namespace pw {

namespace {

// u, v, then x, y, z: two triangles covering clip space, uv (0, 0) at the bottom-left.
constexpr float kQuadVertices[6][5] = {
    {0.0f, 1.0f, -1.0f, 1.0f, 0.0f},  {1.0f, 1.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f, -1.0f, 0.0f},
    {0.0f, 0.0f, -1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f, -1.0f, 0.0f},
};
static_assert(sizeof kQuadVertices == 120, "6 vertices of 20 bytes");
constexpr GLsizei kStride = 5 * sizeof(float);

}  // namespace

bool initScreenQuad(ScreenQuad& quad) {
    quad.vertexArray = newVertexArray();
    quad.vertexBuffer = newBuffer();
    // Either name can be missing alone, so both are released.
    if (!quad.vertexArray || !quad.vertexBuffer) {
        releaseScreenQuad(quad);
        return false;
    }
    glBindVertexArray(quad.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, quad.vertexBuffer.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof kQuadVertices, kQuadVertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Attribute 0 skips u and v, 8 bytes in; attribute 1 reads them from byte 0. These indices
    // match the names bound before each program is linked.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, nullptr);
    // The attribute pointers have already recorded the buffer, so unbinding it leaves them valid.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    return true;
}

void drawScreenQuad(const ScreenQuad& quad) {
    if (!quad.vertexArray || !quad.vertexBuffer) return;
    glBindVertexArray(quad.vertexArray.get());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}

void releaseScreenQuad(ScreenQuad& quad) {
    quad.vertexBuffer.reset();
    quad.vertexArray.reset();
}

}  // namespace pw
