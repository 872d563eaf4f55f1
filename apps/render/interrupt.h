// SIGINT, SIGTERM and SIGHUP (the terminal closed) while a render runs: the handler only records which
// came; the render loop asks between frames and cleans up in its own code.
#pragma once

namespace pw::render {

// From now on SIGINT, SIGTERM and SIGHUP are recorded instead of ending the process.
void catchInterrupts();

// The signal that came since catchInterrupts(), or 0.
int interruptSignal();

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* signalName(int signal);

}  // namespace pw::render
