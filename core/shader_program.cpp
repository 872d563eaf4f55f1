/*
 * Builds programs from a vertex and a fragment text in two ways. buildProgram compiles, checks and
 * links in one call and stops at the first shader that fails. startProgramBuild issues the same GL
 * work without asking for any status, programBuildDone polls it, and finishProgramBuild makes the
 * postponed checks. Both ways end in checkLinked, which needs the context current because it sets
 * a uniform.
 */
#include "core/shader_program.h"

#include <GL/glew.h>

#include <string>

#include "core/shaders/screen_quad_vert.h"
#include "ffgl/module.h"

namespace pw {

const char* const kVertexShader = kScreenQuadVertexGlsl;

namespace {

constexpr GLsizei kInfoLogSize = 2048;

// getLog is the shader or the program log getter; both take the same arguments.
template <typename GetLog>
void reportFailure(const char* prefix, const char* what, GLuint object, GetLog getLog) {
    char log[kInfoLogSize] = {};
    getLog(object, kInfoLogSize, nullptr, log);  // at most 2047 characters and the terminator
    std::string line = prefix;
    if (what != nullptr && what[0] != '\0') line += std::string(what) + ": ";
    ffgl::hostLog((line + log).c_str());
}

// Attribute bindings take effect only at the next link, so they come before it. They fix the
// indices the quad's vertex array uses.
void bindAttributesAndLink(GLuint program, GLuint vs, GLuint fs) {
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, 0, "vPosition");
    glBindAttribLocation(program, 1, "vTex");
    glLinkProgram(program);
}

// Reports a failed link; on success binds the sampler to unit 0. Leaves program 0 current.
GlProgram checkLinked(GlProgram program, const char* what) {
    const GLuint name = program.get();
    GLint status = GL_FALSE;
    // Asking for the status makes the driver finish a link that is still running.
    glGetProgramiv(name, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        reportFailure("Prismwell: shader link failed: ", what, name, glGetProgramInfoLog);
        program.reset();
        return {};
    }
    // glUniform1i writes to the current program, so this one is made current first.
    glUseProgram(name);
    if (const GLint sampler = glGetUniformLocation(name, "InputTexture"); sampler >= 0) glUniform1i(sampler, 0);
    glUseProgram(0);
    return program;
}

bool compiled(GLuint shader, const char* what) {
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) return true;
    reportFailure("Prismwell: shader compile failed: ", what, shader, glGetShaderInfoLog);
    return false;
}

GLuint startCompile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    if (shader == 0) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

uint32_t compileShader(uint32_t stage, const char* source, const char* what) {
    const GLuint shader = startCompile(stage, source);
    if (shader == 0 || compiled(shader, what)) return shader;
    glDeleteShader(shader);
    return 0;
}

GlProgram buildProgram(const char* vertexSource, const char* fragmentSource, const char* what) {
    const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource, what);
    if (vs == 0) return {};
    const GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource, what);
    if (fs == 0) {
        glDeleteShader(vs);
        return {};
    }
    GlProgram program(glCreateProgram());
    bindAttributesAndLink(program.get(), vs, fs);
    // Once detached, the shaders are freed by the deletes below instead of living as long as the
    // program.
    glDetachShader(program.get(), vs);
    glDetachShader(program.get(), fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return checkLinked(std::move(program), what);
}

ProgramBuild startProgramBuild(const char* vertexSource, const char* fragmentSource) {
    ProgramBuild build;
    build.vertex = startCompile(GL_VERTEX_SHADER, vertexSource);
    build.fragment = startCompile(GL_FRAGMENT_SHADER, fragmentSource);
    build.program = GlProgram(glCreateProgram());
    // If a name is 0 nothing is linked, and finishProgramBuild rejects the build by the same test.
    if (build.vertex != 0 && build.fragment != 0 && build.program)
        bindAttributesAndLink(build.program.get(), build.vertex, build.fragment);
    // Flagged now, freed when the program lets go of them.
    glDeleteShader(build.vertex);
    glDeleteShader(build.fragment);
    return build;
}

bool programBuildDone(const ProgramBuild& build) {
    // Without the extension there is nothing to poll, so the wait moves into finishProgramBuild's
    // status queries.
    if (!GLEW_KHR_parallel_shader_compile || !build.program) return true;
    GLint done = GL_TRUE;
    glGetProgramiv(build.program.get(), GL_COMPLETION_STATUS_KHR, &done);
    return done == GL_TRUE;
}

GlProgram finishProgramBuild(ProgramBuild& build, const char* what) {
    GlProgram program = std::move(build.program);
    // Zero names are ruled out before any query. Compile status is checked before link status, so
    // a bad shader is reported with its own log rather than as a failed link.
    const bool ok = program && build.vertex != 0 && build.fragment != 0 && compiled(build.vertex, what) &&
                    compiled(build.fragment, what);
    if (ok) {
        glDetachShader(program.get(), build.vertex);
        glDetachShader(program.get(), build.fragment);
    }
    // Detaching freed the flagged shaders, so their names must not be used again.
    build.vertex = build.fragment = 0;
    if (!ok) {
        program.reset();
        return {};
    }
    return checkLinked(std::move(program), what);
}

}  // namespace pw
