#include "core/shader_program.h"

#include <GL/glew.h>

#include <string>

#include "core/shaders/screen_quad_vert.h"
#include "ffgl/module.h"

namespace pw {

const char* const kVertexShader = kScreenQuadVertexGlsl;

namespace {

constexpr GLsizei kInfoLogSize = 2048;

template <typename GetLog>
void reportFailure(const char* prefix, GLuint object, GetLog getLog) {
    char log[kInfoLogSize] = {};
    getLog(object, kInfoLogSize, nullptr, log);  // at most 2047 characters and the terminator
    ffgl::hostLog((std::string(prefix) + log).c_str());
}

}  // namespace

uint32_t compileShader(uint32_t stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    if (shader == 0) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) return shader;
    reportFailure("Prismwell: shader compile failed: ", shader, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

GlProgram buildProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource);
    if (vs == 0) return {};
    const GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    if (fs == 0) {
        glDeleteShader(vs);
        return {};
    }
    GlProgram program(glCreateProgram());
    const GLuint name = program.get();
    glAttachShader(name, vs);
    glAttachShader(name, fs);
    glBindAttribLocation(name, 0, "vPosition");
    glBindAttribLocation(name, 1, "vTex");
    glLinkProgram(name);
    glDetachShader(name, vs);
    glDetachShader(name, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);

    GLint status = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        reportFailure("Prismwell: shader link failed: ", name, glGetProgramInfoLog);
        program.reset();
        return {};
    }
    glUseProgram(name);
    if (const GLint sampler = glGetUniformLocation(name, "InputTexture"); sampler >= 0) glUniform1i(sampler, 0);
    glUseProgram(0);
    return program;
}

}  // namespace pw
