/*
 * Creates and deletes GL names one at a time through GLEW's entry points, so glewInit must have
 * succeeded first.
 */
#include "core/gl_object.h"

#include <GL/glew.h>

namespace pw {

void deleteGlName(GlKind kind, uint32_t name) {
    switch (kind) {
        case GlKind::kProgram: glDeleteProgram(name); break;
        case GlKind::kVertexArray: glDeleteVertexArrays(1, &name); break;
        case GlKind::kBuffer: glDeleteBuffers(1, &name); break;
    }
}

GlVertexArray newVertexArray() {
    // Stays 0, an empty handle, if GL writes no name.
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return GlVertexArray(name);
}

GlBuffer newBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return GlBuffer(name);
}

}  // namespace pw
