// Linux: EGL on Mesa's surfaceless platform, no window system and no surface.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <string>

#include "host/gl_context_native.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace pw::host::native {
namespace {

bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[n] == '\0' || p[n] == ' ';
        if (startOk && endOk) return true;
    }
    return false;
}

const char* eglErrorName(EGLint e) {
    switch (e) {
        case EGL_SUCCESS: return "EGL_SUCCESS";
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
        case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
        case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
        case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
        default: return "unknown EGL error";
    }
}

// One EGL display for the process: initialised once, never terminated
// (eglTerminate is not reference counted and would kill every context).
struct Display {
    EGLDisplay dpy = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;  // EGL_NO_CONFIG_KHR when the display allows it
    std::string error;
};

Display openDisplay() {
    Display d;
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExts, "EGL_MESA_platform_surfaceless")) {
        d.error = "EGL client extension EGL_MESA_platform_surfaceless is missing (is Mesa's libEGL installed?)";
        return d;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        d.error = "eglGetPlatformDisplayEXT is not available";
        return d;
    }
    EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) {
        d.error = std::string("eglGetPlatformDisplayEXT(surfaceless) failed: ") + eglErrorName(eglGetError());
        return d;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(dpy, &major, &minor) != EGL_TRUE) {
        d.error = std::string("eglInitialize failed: ") + eglErrorName(eglGetError());
        return d;
    }
    const char* exts = eglQueryString(dpy, EGL_EXTENSIONS);
    if (!hasExtension(exts, "EGL_KHR_surfaceless_context")) {
        d.error = "EGL display lacks EGL_KHR_surfaceless_context";
        return d;
    }
    const bool createContextExt = hasExtension(exts, "EGL_KHR_create_context") || major > 1 || minor >= 5;
    if (!createContextExt) {
        d.error = "EGL display lacks EGL_KHR_create_context (needed for a versioned core context)";
        return d;
    }
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        d.error = "eglBindAPI(EGL_OPENGL_API) failed: desktop OpenGL is not supported by this EGL";
        return d;
    }
    if (hasExtension(exts, "EGL_KHR_no_config_context") || hasExtension(exts, "EGL_MESA_configless_context")) {
        d.config = EGL_NO_CONFIG_KHR;
    } else {
        const EGLint attribs[] = {EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_BIT,
                                  EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_ALPHA_SIZE,
                                  8,
                                  EGL_NONE};
        EGLint count = 0;
        if (eglChooseConfig(dpy, attribs, &d.config, 1, &count) != EGL_TRUE || count < 1) {
            d.error = "no EGL config with desktop OpenGL and RGBA8";
            return d;
        }
    }
    d.dpy = dpy;
    return d;
}

const Display& display() {
    static const Display d = openDisplay();  // thread-safe once
    return d;
}

}  // namespace

Result<void*> createContext(const GlContextOptions& options, void* share) {
    const Display& d = display();
    if (d.dpy == EGL_NO_DISPLAY) return Error{"EGL: " + d.error};
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return Error{"eglBindAPI(EGL_OPENGL_API) failed"};

    const EGLint profile =
        options.core ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT;
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                              options.major,
                              EGL_CONTEXT_MINOR_VERSION,
                              options.minor,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              profile,
                              EGL_CONTEXT_OPENGL_DEBUG,
                              options.debug ? EGL_TRUE : EGL_FALSE,
                              EGL_NONE};
    EGLContext ctx = eglCreateContext(d.dpy, d.config, share != nullptr ? share : EGL_NO_CONTEXT, attribs);
    if (ctx == EGL_NO_CONTEXT) {
        return Error{"eglCreateContext(OpenGL " + std::to_string(options.major) + "." + std::to_string(options.minor) +
                     (options.core ? " core" : "") + ") failed: " + eglErrorName(eglGetError())};
    }
    return static_cast<void*>(ctx);
}

void destroyContext(void* context) {
    const Display& d = display();
    if (d.dpy != EGL_NO_DISPLAY) eglDestroyContext(d.dpy, context);  // deferred by EGL if current elsewhere
}

bool makeCurrent(void* context) {
    const Display& d = display();
    if (d.dpy == EGL_NO_DISPLAY) return false;
    eglBindAPI(EGL_OPENGL_API);
    return eglMakeCurrent(d.dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, context != nullptr ? context : EGL_NO_CONTEXT) ==
           EGL_TRUE;
}

void* currentContext() {
    eglBindAPI(EGL_OPENGL_API);  // current context is per API and per thread
    EGLContext c = eglGetCurrentContext();
    return c == EGL_NO_CONTEXT ? nullptr : c;
}

std::string lastErrorText() {
    return eglErrorName(eglGetError());
}

}  // namespace pw::host::native
