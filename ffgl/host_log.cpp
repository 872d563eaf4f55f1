/*
 * Keeps the host's log callback in one atomic for the whole module, so setting and sending may run
 * on different threads.
 */
#include <atomic>

#include "ffgl/module.h"

namespace ffgl {

namespace {
std::atomic<FFGLLogFunc> logCallback{nullptr};
}

void setHostLog(FFGLLogFunc log) {
    logCallback.store(log, std::memory_order_release);
}

void hostLog(const char* message) {
    const FFGLLogFunc log = logCallback.load(std::memory_order_acquire);
    if (log != nullptr && message != nullptr) log(message);
}

}  // namespace ffgl
