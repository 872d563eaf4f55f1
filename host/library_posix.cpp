#include <dlfcn.h>

#include <cstdlib>

#include "host/library.h"

namespace pw::host::library {

void* open(const std::string& path, std::string& error) {
    dlerror();
    // Local: two modules never resolve each other's symbols, as in a real host.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* e = dlerror();
        error = e != nullptr ? e : "dlopen failed";
    }
    return handle;
}

void* symbol(void* handle, const char* name) {
    return dlsym(handle, name);
}

void close(void* handle) {
    dlclose(handle);
}

void setEnvironment(const char* name, const char* value) {
    if (value[0] != '\0')
        setenv(name, value, 1);
    else
        unsetenv(name);
}

}  // namespace pw::host::library
