/*
 * Reads the current context's state back through GL queries and turns departures from the expected
 * state into short phrases in one string. The phrases are joined by add, so a result that is still
 * empty at the end means nothing was found. Pending errors are collected first, then bindings,
 * texture units, enable flags and the colour mask, and last the draw framebuffer.
 */
#include "host/gl_state.h"

#include <GL/glew.h>

#include <cstdio>

namespace pw::host {
namespace {

const char* glErrorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "GL error";
    }
}

GLint getInt(GLenum name) {
    // A query that GL rejects writes nothing, so the result is then 0, which checkZero takes as
    // "nothing bound".
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

void add(std::string& out, const std::string& item) {
    if (!out.empty()) out += "; ";
    out += item;
}

void checkZero(std::string& out, GLenum name, const char* what) {
    const GLint v = getInt(name);
    if (v != 0) add(out, std::string(what) + " " + std::to_string(v) + " bound");
}

}  // namespace

uint32_t currentDrawFramebuffer() {
    return static_cast<uint32_t>(getInt(GL_DRAW_FRAMEBUFFER_BINDING));
}

std::string drainGlErrors() {
    std::string out;
    for (int i = 0; i < 16; ++i) {  // bounded: a lost context may report forever
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        // The longest name gives "GL_INVALID_FRAMEBUFFER_OPERATION (0x0506) pending", 49
        // characters, which fits.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s (0x%04X) pending", glErrorName(e), e);
        add(out, buf);
    }
    return out;
}

std::string checkGlState(const GlStateExpectation& expected) {
    std::string out;
    // Must stay first. With out still empty, adding an empty result leaves it empty, whereas later
    // it would append a stray "; ". It also keeps errors left by the plug-in apart from any that
    // the queries below might raise.
    if (expected.checkError) add(out, drainGlErrors());

    checkZero(out, GL_CURRENT_PROGRAM, "program");
    checkZero(out, GL_VERTEX_ARRAY_BINDING, "vertex array");
    checkZero(out, GL_ARRAY_BUFFER_BINDING, "array buffer");
    checkZero(out, GL_ELEMENT_ARRAY_BUFFER_BINDING, "element array buffer");
    checkZero(out, GL_PIXEL_UNPACK_BUFFER_BINDING, "pixel unpack buffer");
    checkZero(out, GL_PIXEL_PACK_BUFFER_BINDING, "pixel pack buffer");
    checkZero(out, GL_UNIFORM_BUFFER_BINDING, "uniform buffer");

    // Read before the loop below changes the active unit. The enums are consecutive, so
    // GL_TEXTURE3 is reported as unit 3.
    const GLint active = getInt(GL_ACTIVE_TEXTURE);
    if (active != GL_TEXTURE0) add(out, "texture unit " + std::to_string(active - GL_TEXTURE0) + " active");
    for (GLenum unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        // This binding belongs to the active unit, hence the switch before each query.
        const GLint tex = getInt(GL_TEXTURE_BINDING_2D);
        if (tex != 0) add(out, "2D texture " + std::to_string(tex) + " bound on unit " + std::to_string(unit));
    }
    glActiveTexture(GL_TEXTURE0);  // the promised state, whatever was found

    if (glIsEnabled(GL_BLEND) != GL_FALSE) add(out, "blend enabled");
    if (glIsEnabled(GL_DEPTH_TEST) != GL_FALSE) add(out, "depth test enabled");
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    if (mask[0] == GL_FALSE || mask[1] == GL_FALSE || mask[2] == GL_FALSE || mask[3] == GL_FALSE) {
        // A mask with only alpha writes off reads "colour mask RGB-".
        add(out, std::string("colour mask ") + (mask[0] ? "R" : "-") + (mask[1] ? "G" : "-") + (mask[2] ? "B" : "-") +
                     (mask[3] ? "A" : "-"));
    }
    if (expected.checkFramebuffer) {
        const uint32_t fb = currentDrawFramebuffer();
        if (fb != expected.drawFramebuffer) {
            add(out, "draw framebuffer " + std::to_string(fb) + " bound, expected " +
                         std::to_string(expected.drawFramebuffer));
        }
    }
    return out;
}

}  // namespace pw::host
