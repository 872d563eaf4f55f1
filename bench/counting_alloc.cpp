// The heap counter of counting.h: operator new/delete and the malloc family,
// replaced in the executable and exported, over glibc's own allocator.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bench/counting.h"

// Each exported allocation function passes its own return address to count(), which adds to the
// total and, when the address lies in a noted module range, to the plug-in's share, and then calls
// glibc's allocator directly. The ranges come from notePluginModules, which must run after the
// modules are loaded; before that, no allocation counts as a plug-in's. The state is plain static
// data without locks, so it works before any constructor has run.
#define PW_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
// glibc's own entry points, called by name. Looking up the next malloc with dlsym could itself
// allocate and so come back into the function being set up.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace pwbench {
namespace {

struct Range {
    uintptr_t begin, end;
};
// Fixed arrays, here and for the callers, because count() runs inside malloc and a growing
// container would call it again.
constexpr int kMaxRanges = 16;
Range gRanges[kMaxRanges];
int gRangeCount = 0;
uint64_t gAll = 0, gPlugin = 0;
constexpr int kMaxOthers = 4096;
const void* gOthers[kMaxOthers];
int gOtherCount = 0;
bool gKeepOthers = false;

// Must not allocate. A caller inside a module returns early, so the kept callers are those from
// outside. Once 4096 are kept, further ones are dropped while the totals go on counting.
inline void count(const void* caller) {
    ++gAll;
    const auto a = reinterpret_cast<uintptr_t>(caller);
    for (int i = 0; i < gRangeCount; ++i) {
        if (a >= gRanges[i].begin && a < gRanges[i].end) {
            ++gPlugin;
            return;
        }
    }
    if (gKeepOthers && gOtherCount < kMaxOthers) gOthers[gOtherCount++] = caller;
}

int addModuleRanges(dl_phdr_info* info, size_t, void*) {
    // Returning 0 tells dl_iterate_phdr to go on to the next library.
    if (info->dlpi_name == nullptr || std::strstr(info->dlpi_name, "Prismwell_") == nullptr) return 0;
    for (int i = 0; i < info->dlpi_phnum && gRangeCount < kMaxRanges; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        // Only executable segments matter, since a return address points into code.
        if (ph.p_type != PT_LOAD || (ph.p_flags & PF_X) == 0) continue;
        // The load address plus the segment's offset. A module loaded at 0x10000 with code at
        // 0x1000 and size 0x2000 gives the half-open range 0x11000 to 0x13000.
        const uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        gRanges[gRangeCount++] = {begin, begin + ph.p_memsz};
    }
    return 0;
}

void* allocateOrThrow(size_t size) {
    // operator new must give a non-null pointer for size 0 as well, which malloc does not promise,
    // so one byte is asked for. The counting is left to the exported operators, where the return
    // address is that of the real caller.
    void* p = __libc_malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* allocateAlignedOrThrow(size_t size, std::align_val_t alignment) {
    void* p = __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

AllocCounts allocCounts() {
    return {gAll, gPlugin};
}

void keepOtherCallers(bool on) {
    gKeepOthers = on;
}

std::string takeOtherCallers() {
    // The number is fixed before anything below allocates; with keeping on, those allocations add
    // entries behind it.
    const int n = gOtherCount;
    std::map<std::string, uint64_t> byLibrary;  // allocates: after the copy of the callers
    const std::vector<const void*> callers(gOthers, gOthers + n);
    for (const void* c : callers) {
        Dl_info info{};
        std::string lib = dladdr(c, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "?";
        // For a path, what follows the last slash. Without a slash rfind gives npos, and npos + 1
        // is 0, which keeps the whole name.
        lib = lib.substr(lib.rfind('/') + 1);
        ++byLibrary[lib];
    }
    std::vector<std::pair<uint64_t, std::string>> sorted;
    for (const auto& [lib, k] : byLibrary) sorted.emplace_back(k, lib);
    // Sorting through reverse iterators puts the largest count first.
    std::sort(sorted.rbegin(), sorted.rend());
    std::string out;
    for (const auto& [k, lib] : sorted) out += (out.empty() ? "" : ", ") + lib + " " + std::to_string(k);
    // Also discards the entries that this function's own allocations have added.
    gOtherCount = 0;
    return out;
}

void notePluginModules() {
    // Starts over, so a second call after loading more modules does not enter the same ranges
    // twice.
    gRangeCount = 0;
    dl_iterate_phdr(addModuleRanges, nullptr);
}

}  // namespace pwbench

// A macro, because it must expand in the exported function itself; inside a helper it would give
// an address in this file.
#define PW_CALLER __builtin_return_address(0)

PW_EXPORT void* malloc(size_t size) {
    pwbench::count(PW_CALLER);
    return __libc_malloc(size);
}
PW_EXPORT void* calloc(size_t count, size_t size) {
    // The qualified name is needed here, as the parameter count hides the function.
    pwbench::count(PW_CALLER);
    return __libc_calloc(count, size);
}
PW_EXPORT void* realloc(void* p, size_t size) {
    pwbench::count(PW_CALLER);
    return __libc_realloc(p, size);
}
PW_EXPORT void* aligned_alloc(size_t alignment, size_t size) {
    pwbench::count(PW_CALLER);
    return __libc_memalign(alignment, size);
}
PW_EXPORT void* memalign(size_t alignment, size_t size) {
    pwbench::count(PW_CALLER);
    return __libc_memalign(alignment, size);
}
PW_EXPORT int posix_memalign(void** out, size_t alignment, size_t size) {
    pwbench::count(PW_CALLER);
    void* p = __libc_memalign(alignment, size);
    // The error is the return value, and the caller's pointer stays untouched on failure.
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
PW_EXPORT void free(void* p) {
    // Frees are not counted, so the counters tell how many allocations were made, not how many are
    // alive.
    __libc_free(p);
}

#define PW_NEW_EXPORT __attribute__((visibility("default")))

PW_NEW_EXPORT void* operator new(size_t size) {
    pwbench::count(PW_CALLER);
    return pwbench::allocateOrThrow(size);
}
PW_NEW_EXPORT void* operator new[](size_t size) {
    pwbench::count(PW_CALLER);
    return pwbench::allocateOrThrow(size);
}
PW_NEW_EXPORT void* operator new(size_t size, const std::nothrow_t&) noexcept {
    pwbench::count(PW_CALLER);
    // Returns null on failure, where the plain form throws.
    return __libc_malloc(size == 0 ? 1 : size);
}
PW_NEW_EXPORT void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    pwbench::count(PW_CALLER);
    return __libc_malloc(size == 0 ? 1 : size);
}
PW_NEW_EXPORT void* operator new(size_t size, std::align_val_t alignment) {
    pwbench::count(PW_CALLER);
    return pwbench::allocateAlignedOrThrow(size, alignment);
}
PW_NEW_EXPORT void* operator new[](size_t size, std::align_val_t alignment) {
    pwbench::count(PW_CALLER);
    return pwbench::allocateAlignedOrThrow(size, alignment);
}
PW_NEW_EXPORT void operator delete(void* p) noexcept {
    __libc_free(p);
}
PW_NEW_EXPORT void operator delete[](void* p) noexcept {
    __libc_free(p);
}
PW_NEW_EXPORT void operator delete(void* p, size_t) noexcept {
    __libc_free(p);
}
PW_NEW_EXPORT void operator delete[](void* p, size_t) noexcept {
    __libc_free(p);
}
PW_NEW_EXPORT void operator delete(void* p, std::align_val_t) noexcept {
    // Memory from memalign is released with the same free, so the alignment, like the size in the
    // sized forms, can be ignored.
    __libc_free(p);
}
PW_NEW_EXPORT void operator delete[](void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
PW_NEW_EXPORT void operator delete(void* p, size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
PW_NEW_EXPORT void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
