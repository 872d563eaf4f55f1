// Compiling and linking the plug-ins' programs. Failures go to the host's log
// with the driver's info log.
#pragma once

#include <cstdint>

#include "core/gl_object.h"

namespace pw {

// The one vertex shader of every program: passes the quad's position and uv.
extern const char* const kVertexShader;

// A shader of the given stage, or 0 after logging the failure.
uint32_t compileShader(uint32_t stage, const char* source);
// A linked program with "InputTexture" (when used) fixed to unit 0, or an
// empty handle after logging the failure. Leaves program 0 current.
GlProgram buildProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace pw
