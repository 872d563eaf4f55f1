// ffmpeg.exe for the tests: takes what prismwell-render.exe sends it and
// keeps a record, told what to do by environment variables:
//   PW_STAND_IN_ARGS      file for the argument vector, one argument a line
//   PW_STAND_IN_STDIN     file for every byte read from stdin
//   PW_STAND_IN_EXIT      exit code (0 unless given); not 0, an error line on stderr
//   PW_STAND_IN_READ      stops reading after this many bytes and exits, as a crashed encoder
//   PW_STAND_IN_SEEN      file made once PW_STAND_IN_SEEN_BYTES bytes have come
// Like ffmpeg it creates the output it is given ("file:PATH", the last
// argument) when it starts; it writes nothing into it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/windows_text.h"

namespace {

std::wstring variable(const wchar_t* name) {
    wchar_t value[32768];
    const DWORD n = GetEnvironmentVariableW(name, value, 32768);
    return n > 0 && n < 32768 ? std::wstring(value, n) : std::wstring();
}

unsigned long long number(const wchar_t* name, unsigned long long otherwise) {
    const std::wstring text = variable(name);
    return text.empty() ? otherwise : std::wcstoull(text.c_str(), nullptr, 10);
}

HANDLE created(const std::wstring& path) {
    return path.empty() ? INVALID_HANDLE_VALUE
                        : CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void put(HANDLE file, const void* bytes, size_t size) {
    DWORD written = 0;
    if (file != INVALID_HANDLE_VALUE) WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr);
}

}  // namespace

// A console's Ctrl-C ends it as it ends any program that does not handle it:
// the render keeps ffmpeg out of its console's events.
int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const HANDLE args = created(variable(L"PW_STAND_IN_ARGS"));
    for (int i = 0; i < argc; ++i) {
        const std::string line = pw::host::narrow(argv[i]) + "\n";
        put(args, line.data(), line.size());
    }
    CloseHandle(args);
    const std::wstring last = argc > 1 ? argv[argc - 1] : L"";
    if (last.rfind(L"file:", 0) == 0) CloseHandle(created(last.substr(5)));

    const unsigned long long limit = number(L"PW_STAND_IN_READ", ~0ull);
    const unsigned long long seenAt = number(L"PW_STAND_IN_SEEN_BYTES", 0);
    const std::wstring seen = variable(L"PW_STAND_IN_SEEN");
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE record = created(variable(L"PW_STAND_IN_STDIN"));
    std::vector<char> buffer(1 << 16);
    unsigned long long total = 0;
    for (DWORD n = 0; total < limit; total += n) {
        const DWORD want = static_cast<DWORD>(std::min<unsigned long long>(buffer.size(), limit - total));
        if (!ReadFile(input, buffer.data(), want, &n, nullptr) || n == 0) break;
        put(record, buffer.data(), n);
        if (!seen.empty() && total < seenAt && total + n >= seenAt) CloseHandle(created(seen));
    }
    CloseHandle(record);

    const int code = static_cast<int>(number(L"PW_STAND_IN_EXIT", 0));
    if (code != 0) {
        std::fprintf(stderr, "[out#0/stand-in @ 000001d5f3a0c2c0] stand-in encoder failed after %llu bytes\n", total);
    }
    return code;
}
