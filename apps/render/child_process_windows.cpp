#include "apps/render/child_process.h"

#include <windows.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "host/windows_text.h"

namespace pw::render {

namespace {

using host::narrow;
using host::widen;

constexpr size_t kKeptMessages = 4096;

// The system's words for an error code, as one line without its full stop.
std::string systemMessage(DWORD code) {
    wchar_t text[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                   sizeof text / sizeof text[0], nullptr);
    std::string message = narrow(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

[[noreturn]] void fail(const std::string& what) {
    const DWORD code = GetLastError();
    throw ChildProcess::StartError(what.empty() ? systemMessage(code) : what + ": " + systemMessage(code));
}

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void reset() {
        if (h_ != nullptr) CloseHandle(std::exchange(h_, nullptr));
    }

private:
    HANDLE h_ = nullptr;
};

// An anonymous pipe whose ends this process keeps to itself until it marks one for a child.
void makePipe(Handle& reading, Handle& writing) {
    HANDLE r = nullptr, w = nullptr;
    if (!CreatePipe(&r, &w, nullptr, 1 << 16)) fail("cannot create a pipe");
    reading = Handle(r);
    writing = Handle(w);
}

void markInherited(const Handle& h) {
    if (!SetHandleInformation(h.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) fail("cannot pass a pipe on");
}

Handle nullDevice(DWORD access) {
    SECURITY_ATTRIBUTES inherited = {static_cast<DWORD>(sizeof inherited), nullptr, TRUE};
    Handle h(CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr));
    if (!h) fail("cannot open NUL");
    return h;
}

// An inheritable copy of this process's stdout or stderr; none when it has none.
Handle standardCopy(DWORD which) {
    const HANDLE own = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (own == nullptr || own == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return Handle();
    return Handle(copy);
}

// One argument as the C runtime and CommandLineToArgvW read it back: quoted when
// empty or holding white space or a quote, where backslashes are literal except
// before a quote, so those are doubled and a quote in the argument escaped.
std::string quoted(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        out += c;
        backslashes = 0;
    }
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

std::wstring commandLine(const std::vector<std::string>& args) {
    // The program's name is read up to the next quote, backslashes and all;
    // a Windows path holds no quote.
    std::string line = "\"" + args[0] + "\"";
    for (size_t i = 1; i < args.size(); ++i) line += " " + quoted(args[i]);
    return widen(line);
}

bool isFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string environmentVariable(const wchar_t* name) {
    std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(std::min<size_t>(n, value.size()));
    return narrow(value);
}

}  // namespace

struct ChildProcess::State {
    Handle process;
    Handle input;     // the writing end of its stdin
    Handle messages;  // the reading end of its stderr, read by reader
    std::thread reader;
    std::string kept;
    int exitCode = -1;
    ~State() {
        // Only a failed start leaves the reader running: its pipe has no writer left.
        if (reader.joinable()) reader.join();
    }
};

ChildProcess::ChildProcess(const std::vector<std::string>& args, Input input, Output output, Messages messages)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    Handle childInput, childOutput, childMessages;
    if (input == Input::Pipe) {
        makePipe(childInput, s.input);
        markInherited(childInput);
    } else {
        childInput = nullDevice(GENERIC_READ);
    }
    childOutput = output == Output::Null ? nullDevice(GENERIC_WRITE) : standardCopy(STD_OUTPUT_HANDLE);
    if (messages == Messages::Kept) {
        makePipe(s.messages, childMessages);
        markInherited(childMessages);
        // Read to the end, so the child never stops on a full pipe; only the start is kept.
        s.reader = std::thread([&s] {
            char buffer[4096];
            DWORD n = 0;
            while (ReadFile(s.messages.get(), buffer, sizeof buffer, &n, nullptr))
                s.kept.append(buffer, std::min<size_t>(n, kKeptMessages - s.kept.size()));
        });
    } else {
        childMessages = standardCopy(STD_ERROR_HANDLE);
    }

    STARTUPINFOEXW info = {};
    info.StartupInfo.cb = sizeof info;
    info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    info.StartupInfo.hStdInput = childInput.get();
    info.StartupInfo.hStdOutput = childOutput.get();
    info.StartupInfo.hStdError = childMessages.get();
    // These and nothing else: another child's pipe held open in this one would never end for it.
    std::vector<HANDLE> passed;
    for (const Handle* h : {&childInput, &childOutput, &childMessages}) {
        if (*h) passed.push_back(h->get());
    }
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> storage(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) fail("");
    if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, passed.data(),
                                   passed.size() * sizeof(HANDLE), nullptr, nullptr)) {
        DeleteProcThreadAttributeList(attributes);
        fail("");
    }
    info.lpAttributeList = attributes;
    std::wstring line = commandLine(args);
    PROCESS_INFORMATION started = {};
    const BOOL ok = CreateProcessW(widen(args[0]).c_str(), line.data(), nullptr, nullptr, TRUE,
                                   EXTENDED_STARTUPINFO_PRESENT | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr,
                                   &info.StartupInfo, &started);
    const DWORD error = GetLastError();
    DeleteProcThreadAttributeList(attributes);
    // The child's ends are the child's now: the reader sees the end once it exits.
    childMessages.reset();
    if (!ok) {
        SetLastError(error);
        fail("");
    }
    CloseHandle(started.hThread);
    s.process = Handle(started.hProcess);
}

ChildProcess::~ChildProcess() {
    wait();
}

bool ChildProcess::write(const uint8_t* data, size_t size) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1 << 20));
        DWORD n = 0;
        // Once its reader is gone this fails (ERROR_NO_DATA, ERROR_BROKEN_PIPE): no signal, no crash.
        if (!WriteFile(state_->input.get(), data, chunk, &n, nullptr) || n == 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

int ChildProcess::wait() {
    State& s = *state_;
    s.input.reset();
    if (s.process) {
        WaitForSingleObject(s.process.get(), INFINITE);
        DWORD code = 0;
        s.exitCode = GetExitCodeProcess(s.process.get(), &code) ? static_cast<int>(code) : -1;
        s.process.reset();
        if (s.reader.joinable()) s.reader.join();
    }
    return s.exitCode;
}

std::string ChildProcess::messages() const {
    return state_->kept;
}

std::optional<std::string> findProgram(const std::string& name, const std::vector<std::string>& folders) {
    std::vector<std::string> dirs = folders;
    // ';' between folders, but not in quotes, which may hold one; empty entries name no folder.
    std::string entry;
    bool inQuotes = false;
    for (const char c : environmentVariable(L"PATH") + ";") {
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';' && !inQuotes) {
            if (!entry.empty()) dirs.push_back(entry);
            entry.clear();
        } else {
            entry += c;
        }
    }
    for (const std::string& dir : dirs) {
        const bool separated = dir.back() == '\\' || dir.back() == '/';
        const std::string candidate = dir + (separated ? "" : "\\") + name;
        if (isFile(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace pw::render
