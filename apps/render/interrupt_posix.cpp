#include "apps/render/interrupt.h"

#include <csignal>

namespace pw::render {
namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void record(int signal) {
    caught = signal;
}

}  // namespace

void catchInterrupts() {
    struct sigaction action = {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    // Calls under way go on: the loop looks at the flag between frames.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

int interruptSignal() {
    return caught;
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace pw::render
