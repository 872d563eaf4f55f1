// The platform's dynamic loader as the host uses it, one file per platform:
// dlopen on Linux (library_posix.cpp), LoadLibraryW on Windows
// (library_windows.cpp). Handles are opaque; null means "not loaded".
// Also the process environment the modules read their switches from.
#pragma once

#include <string>

namespace pw::host::library {

// Loads the module at `path` (each load takes a reference); null on failure
// with the loader's reason in `error`.
void* open(const std::string& path, std::string& error);
// The address of an exported symbol, or null.
void* symbol(void* handle, const char* name);
// Drops the reference open took.
void close(void* handle);

// Sets a variable of the process environment, for the modules loaded after;
// an empty value removes it.
void setEnvironment(const char* name, const char* value);

}  // namespace pw::host::library
