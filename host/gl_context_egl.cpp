// Linux: EGL without a visible window. The display is the first of three
// platforms that gives a desktop OpenGL context, or the one named by
// PRISMWELL_GL_PLATFORM:
//   surfaceless  Mesa's surfaceless platform: contexts bind no surface;
//   device       EGL's device platform (what vendor drivers offer headless),
//                each device in turn: contexts bind no surface;
//   window       the X11 display: each context binds a 1x1 pbuffer of its own,
//                never shown.
// Every context renders into the host's framebuffer objects only.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/gl_context_native.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace pw::host::native {
namespace {

// Looks for name as a whole word in a space-separated extension list. A null list, as
// eglQueryString returns on failure, counts as empty.
bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        const bool startOk = p == list || p[-1] == ' ';
        // strstr also finds prefixes: EGL_KHR_create_context is found inside
        // EGL_KHR_create_context_no_error, but the next character there is '_', so the search
        // moves on.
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

// eglGetError also resets the thread's error to EGL_SUCCESS, so call this once, after the failing
// call and before another EGL call.
std::string lastError() {
    return eglErrorName(eglGetError());
}

// One EGL display for the process: initialised once, never terminated
// (eglTerminate is not reference counted and would kill every context).
struct Display {
    // Stays EGL_NO_DISPLAY on failure; callers test this field to tell a usable display from a
    // failed one.
    EGLDisplay dpy = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;  // EGL_NO_CONFIG_KHR when the display allows it
    bool pbuffer = false;        // each context binds a pbuffer of its own
    const char* platform = "";
    std::string error;
};

Display failed(std::string why) {
    Display d;
    d.error = std::move(why);
    return d;
}

// Initialises dpy for versioned desktop OpenGL contexts; terminates it again
// when it cannot give them, so that another platform may be tried.
Display initialise(EGLDisplay dpy, bool pbuffer) {
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(dpy, &major, &minor) != EGL_TRUE) return failed("eglInitialize failed: " + lastError());
    // The lambda lets each check leave with its own reason, while the single test after it decides
    // between keeping dpy and terminating it.
    Display d = [&] {
        const char* exts = eglQueryString(dpy, EGL_EXTENSIONS);
        // Without a pbuffer, eglMakeCurrent gets a context together with EGL_NO_SURFACE, which
        // needs this extension. The X11 path binds a pbuffer and skips the check.
        if (!pbuffer && !hasExtension(exts, "EGL_KHR_surfaceless_context"))
            return failed("the display lacks EGL_KHR_surfaceless_context");
        // EGL 1.5 has versioned context attributes in its core, older displays only through the
        // extension: a 1.4 display without it is refused, a 1.5 display passes.
        if (!hasExtension(exts, "EGL_KHR_create_context") && major == 1 && minor < 5)
            return failed("the display lacks EGL_KHR_create_context (needed for a versioned core context)");
        if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return failed("the display offers no desktop OpenGL");
        Display ok;
        ok.pbuffer = pbuffer;
        // Contexts with no surface can do without a config. A pbuffer cannot, as
        // eglCreatePbufferSurface needs a real one, so that path goes on to eglChooseConfig.
        if (!pbuffer &&
            (hasExtension(exts, "EGL_KHR_no_config_context") || hasExtension(exts, "EGL_MESA_configless_context"))) {
            ok.config = EGL_NO_CONFIG_KHR;
            return ok;
        }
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
        // eglChooseConfig can succeed with zero matches, so count is checked too. The colour sizes
        // are minimums, and only the first match in EGL's order is kept.
        if (eglChooseConfig(dpy, attribs, &ok.config, 1, &count) != EGL_TRUE || count < 1)
            return failed("no EGL config with desktop OpenGL, RGBA8 and pbuffers");
        return ok;
    }();
    if (d.error.empty()) {
        d.dpy = dpy;
    } else {
        eglTerminate(dpy);
    }
    return d;
}

struct ClientEgl {
    const char* extensions = nullptr;
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = nullptr;
};

Display openSurfaceless(const ClientEgl& egl) {
    if (!hasExtension(egl.extensions, "EGL_MESA_platform_surfaceless"))
        return failed("EGL_MESA_platform_surfaceless is missing (Mesa's libEGL offers it)");
    EGLDisplay dpy = egl.getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) return failed("eglGetPlatformDisplayEXT failed: " + lastError());
    return initialise(dpy, false);
}

Display openDevice(const ClientEgl& egl) {
    if (!hasExtension(egl.extensions, "EGL_EXT_platform_device")) return failed("EGL_EXT_platform_device is missing");
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    if (queryDevices == nullptr) return failed("eglQueryDevicesEXT is not available");
    EGLint count = 0;
    // This call asks only for the number of devices; the second one fills the vector and updates
    // count.
    if (queryDevices(0, nullptr, &count) != EGL_TRUE) return failed("eglQueryDevicesEXT failed: " + lastError());
    std::vector<EGLDeviceEXT> devices(static_cast<size_t>(count));
    if (count == 0 || queryDevices(count, devices.data(), &count) != EGL_TRUE) return failed("no EGL device");
    std::string why;
    for (EGLint i = 0; i < count; ++i) {
        EGLDisplay dpy = egl.getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[static_cast<size_t>(i)], nullptr);
        Display d =
            dpy == EGL_NO_DISPLAY ? failed("eglGetPlatformDisplayEXT failed: " + lastError()) : initialise(dpy, false);
        if (d.dpy != EGL_NO_DISPLAY) return d;
        // The reasons add up over the devices, so two failures read "device 0: reason, device 1:
        // reason".
        why += (i == 0 ? "" : ", ") + std::string("device ") + std::to_string(i) + ": " + d.error;
    }
    return failed(why);
}

Display openWindow(const ClientEgl& egl) {
    if (!hasExtension(egl.extensions, "EGL_KHR_platform_x11") && !hasExtension(egl.extensions, "EGL_EXT_platform_x11"))
        return failed("EGL offers no X11 platform");
    const char* name = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset. The value itself is used only as a prefix in the error
    // messages.
    if (name == nullptr || *name == '\0') return failed("DISPLAY is not set");
    // The default display is the one DISPLAY names; EGL opens the connection.
    const std::string which = std::string("X display ") + name + ": ";
    EGLDisplay dpy = egl.getPlatformDisplay(EGL_PLATFORM_X11_KHR, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) return failed(which + "eglGetPlatformDisplayEXT failed: " + lastError());
    Display d = initialise(dpy, true);
    if (d.dpy == EGL_NO_DISPLAY) d.error = which + d.error;
    return d;
}

// Pairs the name that PRISMWELL_GL_PLATFORM must match, and that platformName() reports, with the
// function that opens the platform.
struct Platform {
    const char* name;
    Display (*open)(const ClientEgl&);
};
// Array order is the order of preference when no platform is forced.
constexpr Platform kPlatforms[] = {{"surfaceless", openSurfaceless}, {"device", openDevice}, {"window", openWindow}};

std::string platformNames() {
    std::string names;
    for (const Platform& p : kPlatforms) names += (names.empty() ? "" : ", ") + std::string(p.name);
    return names;
}

// Tries the platforms in turn and returns the first usable Display; if there is none, the error
// joins the reasons of those tried. A forced platform has no fallback: the others are skipped even
// if it fails.
Display openDisplay() {
    const char* forced = std::getenv("PRISMWELL_GL_PLATFORM");
    const bool isForced = forced != nullptr && *forced != '\0';
    ClientEgl egl;
    // With EGL_NO_DISPLAY this asks for the client extensions, those of libEGL itself. It gives
    // null where such a query is unsupported, which hasExtension() reads as an empty list.
    egl.extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    egl.getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    std::string tried;
    bool named = false;
    for (const Platform& p : kPlatforms) {
        // The match is exact, so "Window" or "x11" selects nothing and named stays false.
        if (isForced && std::strcmp(forced, p.name) != 0) continue;
        named = true;
        Display d = egl.getPlatformDisplay != nullptr ? p.open(egl) : failed("eglGetPlatformDisplayEXT is missing");
        if (d.dpy != EGL_NO_DISPLAY) {
            d.platform = p.name;
            return d;
        }
        tried += (tried.empty() ? "" : "; ") + std::string(p.name) + ": " + d.error;
    }
    // Reached only with a forced name, since an unforced loop sets named on its first pass; forced
    // is therefore not null here.
    if (!named) return failed(std::string("PRISMWELL_GL_PLATFORM=") + forced + " is none of " + platformNames());
    return failed(std::string("no display for OpenGL") +
                  (isForced ? std::string(" (PRISMWELL_GL_PLATFORM=") + forced + ")" : std::string()) + ": " + tried);
}

const Display& display() {
    // A failure is kept as well: later calls return the same error, and changing
    // PRISMWELL_GL_PLATFORM after the first call has no effect.
    static const Display d = openDisplay();  // thread-safe once
    return d;
}

// The pbuffer each context binds on a display that needs one. Never
// destroyed: a context may outlive the process's static destruction.
struct Surfaces {
    // Guards byContext, as contexts may be created, bound and destroyed on different threads.
    std::mutex mutex;
    std::map<EGLContext, EGLSurface> byContext;
};

Surfaces& surfaces() {
    static Surfaces* const s = new Surfaces;
    return *s;
}

// Gives EGL_NO_SURFACE for a null context, because a release must pass no surface alongside
// EGL_NO_CONTEXT. Takes the mutex, which is not recursive, so callers must not hold it.
EGLSurface surfaceOf(const Display& d, EGLContext context) {
    if (!d.pbuffer || context == nullptr) return EGL_NO_SURFACE;
    std::lock_guard<std::mutex> lock(surfaces().mutex);
    const auto found = surfaces().byContext.find(context);
    return found == surfaces().byContext.end() ? EGL_NO_SURFACE : found->second;
}

}  // namespace

// Creates the context and, on a pbuffer display, its surface, but binds neither. The caller owns
// the returned handle and ends it with destroyContext().
Result<void*> createContext(const GlContextOptions& options, void* share) {
    const Display& d = display();
    if (d.dpy == EGL_NO_DISPLAY) return Error{"EGL: " + d.error};
    // The bound API is per-thread state with OpenGL ES as its default. display() may have been
    // opened on another thread, so its eglBindAPI call cannot be relied on here.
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
                     (options.core ? " core" : "") + ") failed: " + lastError()};
    }
    if (d.pbuffer) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        // The pbuffer uses the same config as the context, which keeps the two compatible for
        // eglMakeCurrent.
        EGLSurface surface = eglCreatePbufferSurface(d.dpy, d.config, size);
        if (surface == EGL_NO_SURFACE) {
            // Read before eglDestroyContext, which would replace the error with its own result.
            const std::string why = lastError();
            eglDestroyContext(d.dpy, ctx);
            return Error{"eglCreatePbufferSurface failed: " + why};
        }
        std::lock_guard<std::mutex> lock(surfaces().mutex);
        surfaces().byContext[ctx] = surface;
    }
    return static_cast<void*>(ctx);
}

void destroyContext(void* context) {
    const Display& d = display();
    if (d.dpy == EGL_NO_DISPLAY) return;
    // Fetched before the lock below is taken, since surfaceOf() locks the same mutex.
    const EGLSurface surface = surfaceOf(d, context);
    eglDestroyContext(d.dpy, context);  // deferred by EGL if current elsewhere, as is the surface's
    if (surface != EGL_NO_SURFACE) {
        eglDestroySurface(d.dpy, surface);
        std::lock_guard<std::mutex> lock(surfaces().mutex);
        surfaces().byContext.erase(context);
    }
}

bool makeCurrent(void* context) {
    const Display& d = display();
    if (d.dpy == EGL_NO_DISPLAY) return false;
    // Passing no context releases only the context of the bound API, so OpenGL must be bound on
    // this thread for a release to reach it.
    eglBindAPI(EGL_OPENGL_API);
    const EGLSurface surface = surfaceOf(d, context);
    return eglMakeCurrent(d.dpy, surface, surface, context != nullptr ? context : EGL_NO_CONTEXT) == EGL_TRUE;
}

void* currentContext() {
    eglBindAPI(EGL_OPENGL_API);  // current context is per API and per thread
    EGLContext c = eglGetCurrentContext();
    return c == EGL_NO_CONTEXT ? nullptr : c;
}

std::string lastErrorText() {
    return lastError();
}

std::string platformName() {
    // Opens the display if nothing has done so yet. A failed Display keeps its empty platform
    // name, as openDisplay() sets it only on success.
    return display().platform;
}

}  // namespace pw::host::native
