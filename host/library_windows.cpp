#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "host/library.h"
#include "host/windows_text.h"

namespace pw::host::library {

void* open(const std::string& path, std::string& error) {
    // The default search order finds a bare file name next to the program first.
    HMODULE handle = LoadLibraryW(widen(path).c_str());
    if (handle == nullptr) {
        const DWORD code = GetLastError();
        char text[256] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                       nullptr);
        char number[48];
        std::snprintf(number, sizeof number, "LoadLibraryW failed, error %lu: ", static_cast<unsigned long>(code));
        error = std::string(number) + text;
        while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
    }
    return handle;
}

void* symbol(void* handle, const char* name) {
    // FARPROC stands in for any function type; callers cast to the real one.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void close(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

void setEnvironment(const char* name, const char* value) {
    // An empty value removes the variable.
    _putenv_s(name, value);
}

}  // namespace pw::host::library
