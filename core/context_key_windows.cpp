/*
 * Uses the current WGL context's handle itself as the key.
 */
#include <windows.h>

#include "core/context_key.h"

namespace pw {

const void* currentContextKey() {
    return wglGetCurrentContext();
}

}  // namespace pw
