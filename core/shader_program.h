// Compiling and linking the plug-ins' programs. Failures go to the host's log
// with the driver's info log.
#pragma once

#include <cstdint>

#include "core/gl_object.h"

namespace pw {

// The one vertex shader of every program: passes the quad's position and uv.
extern const char* const kVertexShader;

// A shader of the given stage, or 0 after logging the failure. A failure's
// log line is the prefix, the program's name and ": " when one is given, then
// the driver's info log.
uint32_t compileShader(uint32_t stage, const char* source, const char* what = nullptr);
// A linked program with "InputTexture" (when used) fixed to unit 0, or an
// empty handle after logging the failure, named by `what` when given.
// Leaves program 0 current.
GlProgram buildProgram(const char* vertexSource, const char* fragmentSource, const char* what = nullptr);

// A program whose compile and link the driver may still be running on its own
// threads (where it offers parallel compilation): nothing has been checked yet.
struct ProgramBuild {
    GlProgram program;
    uint32_t vertex = 0;  // attached, already flagged for deletion
    uint32_t fragment = 0;
};
ProgramBuild startProgramBuild(const char* vertexSource, const char* fragmentSource);
// True once the driver has finished the build; at once without parallel compilation.
bool programBuildDone(const ProgramBuild& build);
// Checks the build, reporting a failure as buildProgram does, and fixes
// "InputTexture" to unit 0: the program, or an empty handle. Leaves program 0 current.
GlProgram finishProgramBuild(ProgramBuild& build, const char* what = nullptr);

}  // namespace pw
