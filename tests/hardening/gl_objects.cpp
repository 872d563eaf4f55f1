#include "tests/hardening/gl_objects.h"

#include <GL/glew.h>

namespace pwtest {

namespace {
// Far more names than the plug-ins and the tests ever make on one context
// (the driver does not hand a deleted name out again).
constexpr GLuint kScannedNames = 1u << 15;
}  // namespace

GlObjects countGlObjects() {
    GlObjects o;
    for (GLuint name = 1; name <= kScannedNames; ++name) {
        o.programs += glIsProgram(name) == GL_TRUE;
        o.shaders += glIsShader(name) == GL_TRUE;
        o.vertexArrays += glIsVertexArray(name) == GL_TRUE;
        o.buffers += glIsBuffer(name) == GL_TRUE;
    }
    return o;
}

std::set<unsigned> programNames() {
    std::set<unsigned> names;
    for (GLuint name = 1; name <= kScannedNames; ++name)
        if (glIsProgram(name) == GL_TRUE) names.insert(name);
    return names;
}

std::ostream& operator<<(std::ostream& out, const GlObjects& o) {
    return out << o.programs << " programs, " << o.shaders << " shaders, " << o.vertexArrays << " vertex arrays, "
               << o.buffers << " buffers";
}

}  // namespace pwtest
