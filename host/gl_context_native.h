// The window-system side of GlContext, one file per platform: EGL on Linux
// (gl_context_egl.cpp), WGL on Windows (gl_context_wgl.cpp). Contexts travel
// as opaque handles; a null handle means "no context".
#pragma once

#include <string>

#include "host/gl_context.h"
#include "host/result.h"

namespace pw::host::native {

// A new context of the requested version and profile, sharing objects with
// `share` when not null. Not made current.
Result<void*> createContext(const GlContextOptions& options, void* share);
void destroyContext(void* context);
// Binds the context to the calling thread; null releases the current one.
bool makeCurrent(void* context);
void* currentContext();
// The calling thread's last window-system error as text.
std::string lastErrorText();
// Where contexts are made ("surfaceless", "device", "window", "wgl"); empty
// when no context can be.
std::string platformName();

}  // namespace pw::host::native
