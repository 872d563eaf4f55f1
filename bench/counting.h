// Counting layers for the per-frame invariants and the compile timings, linked
// into a bench program as an object library (the interposers must be in the
// executable, which exports them with -rdynamic so the dlopen'ed modules bind
// to them).
//
// GL calls: the modules load GL through GLEW's pointers, which GLEW takes from
// glXGetProcAddressARB. The program defines that function (and glXGetProcAddress,
// eglGetProcAddress), so each name gets a small generated stub that bumps the
// name's counter and jumps to the real entry point: any signature, no per-call
// branches. GL 1.1 functions the modules call by symbol (glDrawArrays...) are
// stubbed the same way as exported symbols. glCompileShader and glLinkProgram
// are also timed, and links and glDeleteProgram keep a count of live programs.
// x86-64 only.
//
// Heap: operator new/delete and malloc/calloc/realloc/free are replaced by
// counting versions over glibc's allocator; an allocation whose caller lies in
// a loaded Prismwell module counts as the plug-in's.
//
// Counters are cumulative; read them before and after a call and subtract.
// Not thread-safe: the bench reads them on the thread that makes the calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pwbench {

constexpr int kMaxGlNames = 8192;

struct GlCounters {
    uint64_t calls[kMaxGlNames];
};

// The counts handed out so far (stubs and GL 1.1 symbols), by slot.
void readGlCounters(GlCounters& out);

struct GlCallSummary {
    uint64_t total = 0;
    uint64_t uniformLookups = 0;  // glGetUniformLocation, ...Block/ResourceLocation, glGetAttribLocation
    uint64_t compiles = 0;        // glCompileShader
    uint64_t links = 0;           // glLinkProgram
    uint64_t programDeletes = 0;  // glDeleteProgram
    std::string byName;           // "glUniform1f 20, glUseProgram 2, ..." most frequent first
};
GlCallSummary summarise(const GlCounters& before, const GlCounters& after, uint64_t divisor = 1);

// The GL 1.1 symbols the layer stubs, to check a module imports no other.
std::vector<std::string> stubbedGlSymbols();
// True once a module's GLEW has asked for at least one name.
bool glLayerSeenLookups();
// True when calls to this GL name are counted (a loader asked for it).
bool glNameCounted(const char* name);

struct BuildTiming {
    bool link = false;   // glLinkProgram, else glCompileShader
    uint32_t stage = 0;  // shader type of a compile
    double milliseconds = 0.0;
};
// Timings of the compiles and links since the last call, in call order.
std::vector<BuildTiming> takeBuildTimings();

// Programs alive: glLinkProgram calls minus glDeleteProgram calls (of a
// non-zero name) since the program started, and the most there were at any
// moment since the last resetProgramPeak.
struct ProgramCount {
    int64_t live = 0, peak = 0;
};
ProgramCount programCount();
void resetProgramPeak();

struct AllocCounts {
    uint64_t all = 0;
    uint64_t plugin = 0;  // called from a Prismwell module's code
};
AllocCounts allocCounts();
// Finds the address ranges of the loaded Prismwell modules (after loading them).
void notePluginModules();
// Keeps the callers of allocations outside the modules' code while on.
void keepOtherCallers(bool on);
// Callers of the allocations made outside the modules' code since the last
// call, as "library count, ..." (most first); the first 4096 are kept.
std::string takeOtherCallers();

}  // namespace pwbench
