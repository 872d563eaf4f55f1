#include "host/gl_context.h"

#include <GL/glew.h>
// GLEW first: it must precede any gl.h.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace pw::host {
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
        const EGLint attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                  EGL_RED_SIZE,        8,              EGL_GREEN_SIZE,   8,
                                  EGL_BLUE_SIZE,       8,              EGL_ALPHA_SIZE,   8,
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

// GLEW's function pointers are process-wide; load them once, under a lock,
// with a context current.
std::mutex glewMutex;
bool glewLoaded = false;

std::string loadGlew() {
    std::lock_guard<std::mutex> lock(glewMutex);
    if (glewLoaded) return {};
    glewExperimental = GL_TRUE;
    const GLenum r = glewInit();
    // Under EGL, glewInit loads the GL entry points, then fails looking for a
    // GLX display (GLEW_ERROR_NO_GLX_DISPLAY): acceptable when GL is there.
    if (r != GLEW_OK && r != GLEW_ERROR_NO_GLX_DISPLAY) {
        return std::string("glewInit failed: ") + reinterpret_cast<const char*>(glewGetErrorString(r));
    }
    const void* needed[] = {
        reinterpret_cast<const void*>(glGenFramebuffers), reinterpret_cast<const void*>(glBindFramebuffer),
        reinterpret_cast<const void*>(glFramebufferTexture2D), reinterpret_cast<const void*>(glCheckFramebufferStatus),
        reinterpret_cast<const void*>(glDeleteFramebuffers), reinterpret_cast<const void*>(glActiveTexture),
        reinterpret_cast<const void*>(glCreateShader), reinterpret_cast<const void*>(glUseProgram),
        reinterpret_cast<const void*>(glGenVertexArrays), reinterpret_cast<const void*>(glBindVertexArray),
        reinterpret_cast<const void*>(glBindBuffer), reinterpret_cast<const void*>(glGetStringi),
        reinterpret_cast<const void*>(glColorMaski)};
    for (const void* p : needed) {
        if (p == nullptr) return "glewInit left needed GL entry points null";
    }
    glewLoaded = true;
    return {};
}

}  // namespace

std::string GlContext::eglErrorText() { return eglErrorName(eglGetError()); }

void* GlContext::currentHandle() {
    eglBindAPI(EGL_OPENGL_API);  // current context is per API and per thread
    EGLContext c = eglGetCurrentContext();
    return c == EGL_NO_CONTEXT ? nullptr : c;
}

Result<std::unique_ptr<GlContext>> GlContext::create(const GlContextOptions& options) {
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
    EGLContext share = options.shareWith != nullptr ? options.shareWith->context_ : EGL_NO_CONTEXT;
    EGLContext ctx = eglCreateContext(d.dpy, d.config, share, attribs);
    if (ctx == EGL_NO_CONTEXT) {
        return Error{"eglCreateContext(OpenGL " + std::to_string(options.major) + "." + std::to_string(options.minor) +
                     (options.core ? " core" : "") + ") failed: " + eglErrorName(eglGetError())};
    }
    std::unique_ptr<GlContext> context(new GlContext(ctx));

    ScopedCurrent scope(ctx);
    if (!scope.ok()) return Error{"eglMakeCurrent on the new context failed: " + eglErrorText()};
    if (std::string e = loadGlew(); !e.empty()) return Error{e};

    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    context->version_ = version != nullptr ? version : "";
    context->renderer_ = renderer != nullptr ? renderer : "";
    GLint major = 0;
    GLint minor = 0;
    GLint mask = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    context->major_ = major;
    context->minor_ = minor;
    context->core_ = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    while (glGetError() != GL_NO_ERROR) {
    }
    if (major * 10 + minor < options.major * 10 + options.minor) {
        return Error{"OpenGL context is " + context->version_ + ", below the requested " +
                     std::to_string(options.major) + "." + std::to_string(options.minor)};
    }
    if (options.core && !context->core_) return Error{"OpenGL context is not a core profile"};
    return context;
}

GlContext::~GlContext() {
    const Display& d = display();
    if (context_ == nullptr || d.dpy == EGL_NO_DISPLAY) return;
    if (isCurrent()) eglMakeCurrent(d.dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(d.dpy, context_);  // deferred by EGL if current elsewhere
}

bool GlContext::makeCurrent() {
    const Display& d = display();
    if (d.dpy == EGL_NO_DISPLAY) return false;
    eglBindAPI(EGL_OPENGL_API);
    return eglMakeCurrent(d.dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

bool GlContext::doneCurrent() {
    const Display& d = display();
    if (d.dpy == EGL_NO_DISPLAY) return false;
    eglBindAPI(EGL_OPENGL_API);
    return eglMakeCurrent(d.dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
}

bool GlContext::isCurrent() const { return context_ != nullptr && currentHandle() == context_; }

ScopedCurrent::ScopedCurrent(void* contextHandle) {
    previous_ = GlContext::currentHandle();
    if (previous_ == contextHandle) {
        ok_ = contextHandle != nullptr;
        return;
    }
    const Display& d = display();
    if (d.dpy == EGL_NO_DISPLAY || contextHandle == nullptr) return;
    ok_ = eglMakeCurrent(d.dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, contextHandle) == EGL_TRUE;
    switched_ = ok_;
}

ScopedCurrent::~ScopedCurrent() {
    if (!switched_) return;
    eglMakeCurrent(display().dpy, EGL_NO_SURFACE, EGL_NO_SURFACE,
                   previous_ != nullptr ? previous_ : EGL_NO_CONTEXT);
}

}  // namespace pw::host
