// HostLog: the host's process-wide sink for plug-in log messages.
//
// A plug-in's SetLogCallback takes a plain function pointer, so there is one
// sink for the whole process: every loaded module logs into the same list.
// Messages are copied during the call, as the interface requires.
// Thread-safety: all functions may be called from any thread.
#pragma once

#include <string>
#include <vector>

#include "ffgl/abi.h"

namespace pw::host {

class HostLog {
public:
    // The function handed to SetLogCallback.
    static FFGLLogFunc sink();

    // A copy of the messages received so far, oldest first.
    static std::vector<std::string> messages();
    // The messages received so far; the log is empty afterwards.
    static std::vector<std::string> take();
    static void clear();
    static size_t size();

    // Also print each message to stderr as it arrives (off by default; the
    // environment variable PW_HOST_LOG_ECHO=1 turns it on at start-up).
    static void setEcho(bool on);
};

}  // namespace pw::host
