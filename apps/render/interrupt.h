// SIGINT, SIGTERM and SIGHUP (the terminal closed) while a render runs, or on
// Windows Ctrl-C, Ctrl-Break and the console window closing: the handler only
// records which came; the render loop asks between frames and cleans up in its
// own code.
#pragma once

namespace pw::render {

// From now on those are recorded instead of ending the process.
void catchInterrupts();

// The signal that came since catchInterrupts(), or 0.
int interruptSignal();

// "SIGINT", "SIGTERM" or "SIGHUP"; "Ctrl-C", "Ctrl-Break" or "the console closing".
const char* signalName(int signal);

}  // namespace pw::render
