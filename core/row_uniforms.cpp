/*
 * A missing name becomes location -1 without a GL call, and the setter then skips it.
 */
#include "core/row_uniforms.h"

#include <GL/glew.h>

namespace pw {

int32_t uniformLocation(uint32_t program, const char* name) {
    return name != nullptr ? glGetUniformLocation(program, name) : -1;
}

void setFloatUniform(int32_t location, float value) {
    if (location >= 0) glUniform1f(location, value);
}

}  // namespace pw
