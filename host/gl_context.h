// GlContext: an offscreen OpenGL context for the headless host.
//
// Linux: EGL with no visible window, on the first platform that works of
// Mesa's surfaceless platform, EGL's device platform and a hidden pbuffer on
// the X11 display (PRISMWELL_GL_PLATFORM=surfaceless|device|window forces
// one); contexts render into the host's framebuffer objects only.
// Windows: WGL on a hidden window, created through wglCreateContextAttribsARB.
// The default is a 4.1 core profile context, the version the plug-ins target.
//
// Several contexts may exist in one process; each shares nothing unless asked.
// The host's own GL entry points (GLEW, statically linked into the host) are
// loaded once per process when the first context is created.
//
// Thread-safety: a context is current on at most one thread at a time. create() and the static functions may be called
// from any thread. No public header of the host includes GL or EGL headers; handles are opaque.
#pragma once

#include <memory>
#include <string>

#include "host/result.h"

namespace pw::host {

struct GlContextOptions {
    int major = 4;
    int minor = 1;
    bool core = true;
    bool debug = false;                          // EGL_CONTEXT_OPENGL_DEBUG
    const class GlContext* shareWith = nullptr;  // share objects with this context
};

class GlContext {
public:
    // Creates a context and checks its version and profile. The calling
    // thread's current context is left as it was (the new one is not current).
    static Result<std::unique_ptr<GlContext>> create(const GlContextOptions& options = {});

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Binds this context to the calling thread (no surface).
    bool makeCurrent();
    // Releases whatever context is current on the calling thread.
    static bool doneCurrent();
    bool isCurrent() const;

    // Opaque EGLContext handle.
    void* handle() const { return context_; }

    // Facts read at creation: GL_VERSION, GL_RENDERER, version numbers, core flag.
    const std::string& versionString() const { return version_; }
    const std::string& renderer() const { return renderer_; }
    int majorVersion() const { return major_; }
    int minorVersion() const { return minor_; }
    bool isCoreProfile() const { return core_; }

    // The opaque handle of the context current on this thread, or null.
    static void* currentHandle();
    static bool hasCurrent() { return currentHandle() != nullptr; }

    // The last EGL error of the calling thread as text ("EGL_BAD_ACCESS").
    static std::string eglErrorText();
    // The platform the contexts are made on: "surfaceless", "device",
    // "window" or "wgl"; empty when none works.
    static std::string platformName();

private:
    explicit GlContext(void* context) : context_(context) {}
    void* context_ = nullptr;
    std::string version_;
    std::string renderer_;
    int major_ = 0;
    int minor_ = 0;
    bool core_ = false;
};

// Makes an opaque context handle current for a scope and restores the
// previously current context afterwards. ok() is false when the switch failed
// (for example when the context is current on another thread).
class ScopedCurrent {
public:
    explicit ScopedCurrent(void* contextHandle);
    ~ScopedCurrent();
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;
    bool ok() const { return ok_; }

private:
    void* previous_ = nullptr;
    bool switched_ = false;
    bool ok_ = false;
};

}  // namespace pw::host
