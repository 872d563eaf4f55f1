#include <EGL/egl.h>
#include <GL/glx.h>

#include "core/context_key.h"

namespace pw {

// Hosts run on GLX or EGL; whichever has a context current names it.
const void* currentContextKey() {
    if (EGLContext egl = eglGetCurrentContext(); egl != EGL_NO_CONTEXT) return egl;
    return glXGetCurrentContext();
}

}  // namespace pw
