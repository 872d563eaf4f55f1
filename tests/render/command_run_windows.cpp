// The processes and scratch folders of command_run.h on Windows.
#include <windows.h>

#include <csignal>
#include <cstdlib>

#include "host/windows_text.h"
#include "tests/render/command_run.h"

namespace pwtest {
namespace {

using pw::host::narrow;
using pw::host::widen;

// One argument as the C runtime's parser takes it back: quoted when it has
// blanks or quotes (or is empty), backslashes doubled only before a quote.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t ch : arg) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(ch == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += ch;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

// The environment block of this process with extraEnv applied.
std::wstring environmentBlock(const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* e = strings; *e != L'\0'; e += wcslen(e) + 1) env.push_back(narrow(e));
    FreeEnvironmentStringsW(strings);
    std::wstring block;
    for (const std::string& entry : editedEnvironment(env, extraEnv)) block += widen(entry) + L'\0';
    return block + L'\0';
}

HANDLE inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The test sends console events it joins the console for: it takes no
// notice of them itself. A handler rather than ignoring them, which the
// programs it starts later would inherit.
BOOL WINAPI notForThisProcess(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

}  // namespace

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& extraEnv) {
    std::wstring commandLine = quoted(widen(program));
    for (const std::string& a : args) commandLine += L" " + quoted(widen(a));
    std::wstring env = environmentBlock(extraEnv);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = inheritable((capture_.path() / "stdout").wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = inheritable((capture_.path() / "stderr").wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION started = {};
    // A console of its own, which signal() sends its events to.
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, env.data(), nullptr, &startup, &started)) {
        CloseHandle(started.hThread);
        process_ = started.hProcess;
        id_ = started.dwProcessId;
    }
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) CloseHandle(h);
}

StartedProgram::~StartedProgram() {
    if (process_ != nullptr) wait();
}

bool StartedProgram::signal(int number) {
    if (process_ == nullptr || (number != SIGINT && number != SIGBREAK)) return false;
    // An event goes to the processes of the sender's console (Ctrl-C cannot be
    // sent to a process group): this process joins the program's for the send.
    // Wine 8 refuses Ctrl-Break (GenerateConsoleCtrlEvent fails) and sends Ctrl-C.
    static const bool deaf = SetConsoleCtrlHandler(notForThisProcess, TRUE) != FALSE;
    FreeConsole();
    if (!deaf || !AttachConsole(id_)) return false;
    const bool sent = GenerateConsoleCtrlEvent(number == SIGINT ? CTRL_C_EVENT : CTRL_BREAK_EVENT, 0) != FALSE;
    FreeConsole();
    return sent;
}

bool StartedProgram::running() const {
    return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

CommandResult StartedProgram::wait() {
    CommandResult result;
    if (process_ != nullptr) {
        WaitForSingleObject(process_, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        CloseHandle(process_);
        process_ = nullptr;
        result.exitCode = static_cast<int>(code);
        // What a console event's default handling ends a process with.
        result.killed = code == static_cast<DWORD>(STATUS_CONTROL_C_EXIT);
    }
    result.out = readText(capture_ / "stdout");
    result.err = readText(capture_ / "stderr");
    return result;
}

ScratchDir::ScratchDir() {
    static unsigned made = 0;
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    do {
        path_ = temp / ("pw-render-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made));
    } while (!CreateDirectoryW(path_.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
    if (!std::filesystem::is_directory(path_)) std::abort();
}

}  // namespace pwtest
