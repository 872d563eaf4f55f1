#include <windows.h>

#include <atomic>
#include <csignal>

#include "apps/render/interrupt.h"

namespace pw::render {
namespace {

// Named as the console events they stand for; the exit codes follow the
// POSIX build's 128 + signal.
constexpr int kCtrlC = SIGINT;
constexpr int kCtrlBreak = SIGBREAK;
constexpr int kConsoleGone = SIGTERM;

std::atomic<int> caught{0};

}  // namespace

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT: caught = kCtrlC; return TRUE;
        case CTRL_BREAK_EVENT: caught = kCtrlBreak; return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Windows ends the process as soon as this returns: the render
            // loop cleans up on its own thread and exits while this one waits.
            caught = kConsoleGone;
            Sleep(INFINITE);
            return TRUE;
        default: return FALSE;
    }
}

void catchInterrupts() {
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

int interruptSignal() {
    return caught;
}

const char* signalName(int signal) {
    switch (signal) {
        case kCtrlC: return "Ctrl-C";
        case kCtrlBreak: return "Ctrl-Break";
        case kConsoleGone: return "the console closing";
        default: return "a console event";
    }
}

}  // namespace pw::render
