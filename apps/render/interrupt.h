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

#ifdef _WIN32
// The console control handler catchInterrupts() installs, as Windows calls it
// (BOOL WINAPI (DWORD)): for the tests, since Wine sends no Ctrl-Break and no
// console-closing event. For closing it does not return: Windows ends the
// process as soon as it does.
int __stdcall onConsoleEvent(unsigned long event);
#endif

}  // namespace pw::render
