// The headless FFGL host: one include for everything.
//   GlContext     offscreen EGL context (gl_context.h)
//   Module        a loaded plug-in module and its global calls (module.h)
//   Instance      one plug-in instance and its per-instance calls (instance.h)
//   RenderTarget, InputTexture   host GL resources (render_target.h)
//   checkGlState  the interface's GL state promise (gl_state.h)
//   runFrame      one frame the way a real host drives it (frame.h)
//   HostLog       the plug-ins' log messages (log.h)
#pragma once

#include "host/frame.h"
#include "host/gl_context.h"
#include "host/gl_state.h"
#include "host/instance.h"
#include "host/log.h"
#include "host/module.h"
#include "host/render_target.h"
#include "host/result.h"
