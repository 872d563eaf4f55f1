/*
 * Wraps a native context handle in an owning object and checks what the driver really delivered
 * before handing it out. create() gets a handle from the native layer, makes it current through
 * ScopedCurrent, loads the GL function pointers, then compares version and profile with the
 * options. One GlContext owns the handle and destroys it in its destructor; ScopedCurrent only
 * borrows handles.
 */
#include "host/gl_context.h"

#include <GL/glew.h>

#include <mutex>

#include "host/gl_context_native.h"

namespace pw::host {
namespace {

// GLEW's function pointers are process-wide; load them once, under a lock,
// with a context current.
std::mutex glewMutex;
bool glewLoaded = false;

std::string loadGlew() {
    std::lock_guard<std::mutex> lock(glewMutex);
    // A failed attempt leaves the flag false, so the next create() tries again.
    if (glewLoaded) return {};
    // Lets GLEW fetch entry points without relying on the old extension string, which core
    // profiles no longer offer.
    glewExperimental = GL_TRUE;
    const GLenum r = glewInit();
    // Under EGL, a GLX-built GLEW loads the GL entry points, then fails looking
    // for a GLX display (GLEW_ERROR_NO_GLX_DISPLAY): acceptable when GL is there.
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    const bool acceptable = r == GLEW_OK || r == GLEW_ERROR_NO_GLX_DISPLAY;
#else
    const bool acceptable = r == GLEW_OK;
#endif
    if (!acceptable) {
        return std::string("glewInit failed: ") + reinterpret_cast<const char*>(glewGetErrorString(r));
    }
    // A tolerated display error says nothing about the GL pointers themselves, so the ones listed
    // are checked before the flag is set.
    const void* needed[] = {reinterpret_cast<const void*>(glGenFramebuffers),
                            reinterpret_cast<const void*>(glBindFramebuffer),
                            reinterpret_cast<const void*>(glFramebufferTexture2D),
                            reinterpret_cast<const void*>(glCheckFramebufferStatus),
                            reinterpret_cast<const void*>(glDeleteFramebuffers),
                            reinterpret_cast<const void*>(glActiveTexture),
                            reinterpret_cast<const void*>(glCreateShader),
                            reinterpret_cast<const void*>(glUseProgram),
                            reinterpret_cast<const void*>(glGenVertexArrays),
                            reinterpret_cast<const void*>(glBindVertexArray),
                            reinterpret_cast<const void*>(glBindBuffer),
                            reinterpret_cast<const void*>(glGetStringi),
                            reinterpret_cast<const void*>(glColorMaski)};
    for (const void* p : needed) {
        if (p == nullptr) return "glewInit left needed GL entry points null";
    }
    glewLoaded = true;
    return {};
}

}  // namespace

std::string GlContext::eglErrorText() {
    return native::lastErrorText();
}

std::string GlContext::platformName() {
    return native::platformName();
}

void* GlContext::currentHandle() {
    return native::currentContext();
}

Result<std::unique_ptr<GlContext>> GlContext::create(const GlContextOptions& options) {
    Result<void*> created =
        native::createContext(options, options.shareWith != nullptr ? options.shareWith->context_ : nullptr);
    if (!created) return Error{created.error()};
    std::unique_ptr<GlContext> context(new GlContext(created.value()));

    // Declared after context, so it is destroyed first: on an early return the previous context is
    // restored before the new one is destroyed.
    ScopedCurrent scope(context->context_);
    if (!scope.ok()) return Error{"making the new context current failed: " + eglErrorText()};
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
    // The queries can leave errors behind, for example the profile mask on a context older than
    // 3.2; draining them keeps later glGetError calls from reporting them.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Versions compare as two-digit numbers: 3.3 gives 33, below the 41 of a requested 4.1, while
    // 4.6 gives 46 and passes.
    if (major * 10 + minor < options.major * 10 + options.minor) {
        return Error{"OpenGL context is " + context->version_ + ", below the requested " +
                     std::to_string(options.major) + "." + std::to_string(options.minor)};
    }
    if (options.core && !context->core_) return Error{"OpenGL context is not a core profile"};
    return context;
}

GlContext::~GlContext() {
    if (context_ == nullptr) return;
    // EGL puts off destroying a context that is still current, so it is released from this thread
    // first. A context current on another thread is not noticed here.
    if (isCurrent()) native::makeCurrent(nullptr);
    native::destroyContext(context_);
}

bool GlContext::makeCurrent() {
    return native::makeCurrent(context_);
}

bool GlContext::doneCurrent() {
    return native::makeCurrent(nullptr);
}

bool GlContext::isCurrent() const {
    return context_ != nullptr && currentHandle() == context_;
}

ScopedCurrent::ScopedCurrent(void* contextHandle) {
    previous_ = GlContext::currentHandle();
    // Nothing to switch, so the destructor has nothing to restore. A null handle reports not ok
    // even when no context is current.
    if (previous_ == contextHandle) {
        ok_ = contextHandle != nullptr;
        return;
    }
    if (contextHandle == nullptr) return;
    ok_ = native::makeCurrent(contextHandle);
    switched_ = ok_;
}

ScopedCurrent::~ScopedCurrent() {
    if (switched_) native::makeCurrent(previous_);
}

}  // namespace pw::host
