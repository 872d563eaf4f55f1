// Windows: WGL contexts made current on one hidden window's device context;
// they render into the host's framebuffer objects only. A versioned core
// context needs wglCreateContextAttribsARB, which only a current context can
// hand out, so a throwaway legacy context fetches it once.
#include <GL/glew.h>
// GLEW first: it must precede any gl.h.
#include <GL/wglew.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "host/gl_context_native.h"

namespace pw::host::native {
namespace {

// The code number comes first and does not depend on the lookup, so an unknown code still gives
// something like "error 0x5" with no text after it. Where Windows has a text, it follows after a
// colon, with its closing line break trimmed so that callers can embed the result in a longer
// message.
std::string errorText(DWORD code) {
    char text[256] = "";
    // System messages may hold placeholders such as %1; as no arguments are passed, IGNORE_INSERTS
    // is needed to leave them unexpanded.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                   nullptr);
    char number[32];
    std::snprintf(number, sizeof number, "error 0x%lX", static_cast<unsigned long>(code));
    std::string message = number;
    if (text[0] != '\0') message += std::string(": ") + text;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    return message;
}

// One hidden window for the process, never shown and never destroyed; every
// context shares its pixel format and is made current on its device context.
struct Window {
    // Set only when every step of openWindow has succeeded, so null means WGL is unusable and
    // error says why.
    HDC dc = nullptr;
    PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs = nullptr;
    std::string error;
};

// The order is fixed: the window gives the device context, which needs its pixel format before WGL
// can create a context on it, and the extension function can be fetched only while such a context
// is current. An early return leaves dc null.
Window openWindow() {
    Window w;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    // CS_OWNDC gives the window a private device context that keeps its settings, so the one
    // fetched here can be held and reused for later contexts.
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"PrismwellHeadlessHost";
    if (RegisterClassW(&windowClass) == 0) {
        w.error = "RegisterClassW failed: " + errorText(GetLastError());
        return w;
    }
    HWND hwnd = CreateWindowExW(0, windowClass.lpszClassName, L"Prismwell headless host", WS_OVERLAPPEDWINDOW, 0, 0, 16,
                                16, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) {
        w.error = "CreateWindowExW failed: " + errorText(GetLastError());
        return w;
    }
    HDC dc = GetDC(hwnd);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cAlphaBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0 || SetPixelFormat(dc, format, &pfd) == FALSE) {
        w.error = "no RGBA8 OpenGL pixel format: " + errorText(GetLastError());
        return w;
    }

    HGLRC legacy = wglCreateContext(dc);
    if (legacy == nullptr) {
        w.error = "wglCreateContext failed: " + errorText(GetLastError());
        return w;
    }
    // The first call may come while the thread already has a context current, so that binding is
    // saved before the throwaway one replaces it.
    HDC previousDc = wglGetCurrentDC();
    HGLRC previous = wglGetCurrentContext();
    if (wglMakeCurrent(dc, legacy) != FALSE) {
        // PROC stands in for any function type; this one's type is known.
        w.createContextAttribs = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
            reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
    }
    // Restores the caller's binding, or releases the throwaway context if nothing was current,
    // before that context is deleted.
    wglMakeCurrent(previousDc, previous);
    wglDeleteContext(legacy);
    if (w.createContextAttribs == nullptr) {
        w.error = "wglCreateContextAttribsARB is not available";
        return w;
    }
    w.dc = dc;
    return w;
}

const Window& window() {
    // A failed opening is kept as well: later calls see the same null dc and error text, with no
    // second attempt.
    static const Window w = openWindow();  // thread-safe once
    return w;
}

}  // namespace

Result<void*> createContext(const GlContextOptions& options, void* share) {
    const Window& w = window();
    if (w.dc == nullptr) return Error{"WGL: " + w.error};
    // Name and value pairs closed by a single 0. For a 4.1 core context without debug, the values
    // are 4, 1, the core profile bit and 0 for the flags.
    const int attribs[] = {WGL_CONTEXT_MAJOR_VERSION_ARB,
                           options.major,
                           WGL_CONTEXT_MINOR_VERSION_ARB,
                           options.minor,
                           WGL_CONTEXT_PROFILE_MASK_ARB,
                           options.core ? WGL_CONTEXT_CORE_PROFILE_BIT_ARB : WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB,
                           WGL_CONTEXT_FLAGS_ARB,
                           options.debug ? WGL_CONTEXT_DEBUG_BIT_ARB : 0,
                           0};
    HGLRC context = w.createContextAttribs(w.dc, static_cast<HGLRC>(share), attribs);
    if (context == nullptr) {
        return Error{"wglCreateContextAttribsARB(OpenGL " + std::to_string(options.major) + "." +
                     std::to_string(options.minor) + (options.core ? " core" : "") +
                     ") failed: " + errorText(GetLastError())};
    }
    return static_cast<void*>(context);
}

// WGL releases a context that is current on the calling thread before deleting it, but refuses one
// that is current on another thread, so release it there first.
void destroyContext(void* context) {
    wglDeleteContext(static_cast<HGLRC>(context));
}

bool makeCurrent(void* context) {
    // Releasing needs no device context, so this path never opens the window.
    if (context == nullptr) return wglMakeCurrent(nullptr, nullptr) != FALSE;
    const Window& w = window();
    return w.dc != nullptr && wglMakeCurrent(w.dc, static_cast<HGLRC>(context)) != FALSE;
}

void* currentContext() {
    return wglGetCurrentContext();
}

// Call it straight after the failure, since later Win32 calls on the thread may overwrite the
// code.
std::string lastErrorText() {
    return errorText(GetLastError());
}

std::string platformName() {
    return "wgl";
}

}  // namespace pw::host::native
