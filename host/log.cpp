/*
 * Collects plug-in log messages in one mutex-guarded list for the whole process, with an optional
 * echo to stderr. Plug-ins reach it through the function pointer from sink(); the host then
 * copies, takes or clears the list.
 */
#include "host/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace pw::host {
namespace {

struct LogStore {
    std::mutex mutex;
    std::vector<std::string> messages;
};

LogStore& store() {
    static LogStore s;  // never destroyed before modules: function-local, created on first use
    return s;
}

// Unset, empty and "0" mean off; any other value, even "no", turns the echo on.
bool echoFromEnvironment() {
    const char* v = std::getenv("PW_HOST_LOG_ECHO");
    return v != nullptr && std::strcmp(v, "0") != 0 && v[0] != '\0';
}

// The environment is read once, on first use; afterwards only setEcho() changes the flag.
std::atomic<bool>& echo() {
    static std::atomic<bool> on{echoFromEnvironment()};
    return on;
}

// Copying and echoing happen before the lock is taken, which keeps slow output from blocking other
// threads.
void FFGL_CALL logSink(const char* message) {
    std::string text = message != nullptr ? std::string(message) : std::string("(null)");
    if (echo().load(std::memory_order_relaxed)) std::fprintf(stderr, "[plug-in log] %s\n", text.c_str());
    LogStore& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.messages.push_back(std::move(text));
}

}  // namespace

FFGLLogFunc HostLog::sink() {
    return &logSink;
}

std::vector<std::string> HostLog::messages() {
    LogStore& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.messages;
}

std::vector<std::string> HostLog::take() {
    LogStore& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string> out;
    // Swapping empties the list without copying strings under the lock.
    out.swap(s.messages);
    return out;
}

void HostLog::clear() {
    LogStore& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.messages.clear();
}

size_t HostLog::size() {
    LogStore& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.messages.size();
}

void HostLog::setEcho(bool on) {
    echo().store(on, std::memory_order_relaxed);
}

}  // namespace pw::host
