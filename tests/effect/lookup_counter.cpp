#include "tests/effect/lookup_counter.h"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstring>

struct dl_phdr_info;
using PhdrCallback = int (*)(dl_phdr_info*, size_t, void*);
using IteratePhdr = int (*)(PhdrCallback, void*);

namespace {

std::atomic<int> lookups{0};

// The sanitizer runtime calls dl_iterate_phdr while it starts, before
// instrumented code or its interceptors (dladdr) may run: until this
// program's own initialisers have run, calls are only passed on, and nothing
// on that path is instrumented.
#define PW_UNINSTRUMENTED __attribute__((no_sanitize("address", "undefined")))

bool started = false;
__attribute__((constructor)) void markStarted() {
    __atomic_store_n(&started, true, __ATOMIC_RELEASE);
}

PW_UNINSTRUMENTED bool calledFromEffectModule(void* returnAddress) {
    Dl_info info{};
    if (dladdr(returnAddress, &info) == 0 || info.dli_fname == nullptr) return false;
    const char* slash = std::strrchr(info.dli_fname, '/');
    return std::strcmp(slash != nullptr ? slash + 1 : info.dli_fname, "Prismwell_Effect.so") == 0;
}

}  // namespace

// Exported from the executable, so it comes first in the modules' symbol search.
extern "C" __attribute__((visibility("default"))) PW_UNINSTRUMENTED int dl_iterate_phdr(PhdrCallback callback,
                                                                                        void* data) {
    static const auto next = reinterpret_cast<IteratePhdr>(dlsym(RTLD_NEXT, "dl_iterate_phdr"));
    const bool counted = __atomic_load_n(&started, __ATOMIC_ACQUIRE);
    if (counted && calledFromEffectModule(__builtin_return_address(0))) ++lookups;
    return next(callback, data);
}

namespace pwtest {

int effectModuleLookups() {
    return lookups.load();
}

}  // namespace pwtest
