#include "ffgl/gl_entry_points.h"

#include <GL/glew.h>

#include <mutex>

namespace ffgl {

namespace {

// The entry points the plug-ins call beyond OpenGL 1.1.
bool requiredEntryPointsLoaded() {
    return glCreateShader && glShaderSource && glCompileShader && glGetShaderiv && glGetShaderInfoLog &&
           glDeleteShader && glCreateProgram && glAttachShader && glDetachShader && glBindAttribLocation &&
           glLinkProgram && glGetProgramiv && glGetProgramInfoLog && glDeleteProgram && glIsProgram && glUseProgram &&
           glGetUniformLocation && glUniform1i && glUniform1f && glUniform2f && glUniform3f && glUniform4f &&
           glUniform1fv && glUniform3fv && glUniform4fv && glUniformMatrix3fv && glGenVertexArrays &&
           glBindVertexArray && glDeleteVertexArrays && glGenBuffers && glBindBuffer && glBufferData &&
           glDeleteBuffers && glEnableVertexAttribArray && glVertexAttribPointer && glActiveTexture &&
           glBindFramebuffer;
}

bool initialise() {
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    // A GLX-built GLEW reports "no GLX display" under EGL after it has loaded
    // every entry point; what counts is that the entry points are there.
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    const bool acceptable = result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY;
#else
    const bool acceptable = result == GLEW_OK;
#endif
    return acceptable && requiredEntryPointsLoaded();
}

}  // namespace

bool loadGLEntryPoints() {
    // Once loaded, for good. A failed attempt (a host that instantiates
    // before its context is current) is tried again by the next
    // instantiation instead of failing every one after it.
    static std::mutex mutex;
    static bool loaded = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (!loaded) loaded = initialise();
    return loaded;
}

}  // namespace ffgl
