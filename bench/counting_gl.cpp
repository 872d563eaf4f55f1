// The GL counting layer of counting.h: generated counting stubs behind
// glXGetProcAddressARB, exported counting stubs for the GL 1.1 symbols, timed
// compiles and links, and the live-program count.
#include <GL/glew.h>
#include <dlfcn.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "bench/counting.h"

#if !defined(__x86_64__)
#error "the GL counting stubs are x86-64 machine code"
#endif

#define PW_EXPORT extern "C" __attribute__((visibility("default")))

using Proc = void (*)();
using GetProc = Proc (*)(const unsigned char*);

// GL 1.1 functions a module can import by symbol. Each becomes an exported
// function here that counts and jumps on, so the modules bind to it.
// clang-format off
#define PW_DIRECT_GL(X)                                                                                        \
    X(glDrawArrays) X(glDrawElements) X(glBindTexture) X(glGetIntegerv) X(glGetFloatv) X(glGetBooleanv)      \
    X(glGetError) X(glGetString) X(glEnable) X(glDisable) X(glIsEnabled) X(glViewport) X(glScissor)        \
    X(glClear) X(glClearColor) X(glBlendFunc) X(glColorMask) X(glTexParameteri) X(glTexImage2D)            \
    X(glTexSubImage2D) X(glGenTextures) X(glDeleteTextures) X(glIsTexture) X(glPixelStorei) X(glReadPixels) \
    X(glFlush) X(glFinish)

// The variables have C linkage so that the assembly can refer to them by their plain names. The
// stub leaves the argument registers and the stack as they are and jumps instead of calling, so
// the real function returns straight to the caller and no signature is needed.
#define PW_DIRECT_VARS(name)                                                              \
    extern "C" {                                                                          \
    __attribute__((used)) uint64_t pw_count_##name = 0;                                   \
    __attribute__((used)) void* pw_real_##name = nullptr;                                 \
    }                                                                                     \
    __asm__(".text\n.globl " #name "\n.type " #name ", @function\n" #name ":\n"           \
            "\tincq pw_count_" #name "(%rip)\n\tjmp *pw_real_" #name "(%rip)\n.size " #name \
            ", .-" #name "\n");
PW_DIRECT_GL(PW_DIRECT_VARS)
// clang-format on

namespace pwbench {
namespace {

struct DirectEntry {
    const char* name;
    uint64_t* count;
    void** real;
};
#define PW_DIRECT_ENTRY(name) {#name, &pw_count_##name, &pw_real_##name},
// The position in this table is the name's slot, so the table and the counters must keep the same
// order.
const DirectEntry kDirect[] = {PW_DIRECT_GL(PW_DIRECT_ENTRY)};
constexpr int kDirectCount = static_cast<int>(sizeof kDirect / sizeof kDirect[0]);

void* openGlLibrary() {
    static void* handle = dlopen("libOpenGL.so.0", RTLD_NOW | RTLD_GLOBAL);
    return handle;
}

void* realSymbol(const char* name) {
    // RTLD_NEXT skips the executable, which defines the same name itself; an ordinary lookup could
    // return the stub, which would then jump to itself forever.
    void* p = dlsym(RTLD_NEXT, name);
    return p != nullptr ? p : dlsym(openGlLibrary(), name);
}

// Runs before anything can call the stubs.
__attribute__((constructor(101))) void resolveDirect() {
    // Until this has run the targets are null. 101 is the earliest priority open to programs,
    // ahead of constructors without one.
    for (const DirectEntry& e : kDirect) *e.real = realSymbol(e.name);
}

// ------------------------------------------------------------ generated stubs

uint64_t gStubCalls[kMaxGlNames] = {};
std::string gNames[kMaxGlNames];
// Generated stubs start behind the exported symbols, so the first slots of the two arrays above
// stay unused.
int gNameCount = kDirectCount;
bool gLookups = false;

// movabs r11, counter; inc qword [r11]; movabs r11, target; jmp r11
Proc makeStub(uint64_t* counter, Proc target) {
    constexpr size_t kStub = 32, kPool = size_t{1} << 20;
    static unsigned char* pool = nullptr;
    // Starts as full, so the first call maps a pool. One pool holds 32768 stubs of 32 bytes, more
    // than the 8192 names there can be.
    static size_t used = kPool;
    if (used + kStub > kPool) {
        void* p = mmap(nullptr, kPool, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return target;  // uncounted rather than broken
        pool = static_cast<unsigned char*>(p);
        used = 0;
    }
    unsigned char* s = pool + used;
    used += kStub;
    // Full 64-bit addresses, since the mapped pool may lie too far from the counter or the target
    // for a relative one. The stub uses r11, which the calling convention leaves free and which
    // carries no argument.
    const uint64_t c = reinterpret_cast<uint64_t>(counter), t = reinterpret_cast<uint64_t>(target);
    const unsigned char head[] = {0x49, 0xBB}, inc[] = {0x49, 0xFF, 0x03}, jmp[] = {0x41, 0xFF, 0xE3};
    std::memcpy(s, head, 2);
    std::memcpy(s + 2, &c, 8);
    std::memcpy(s + 10, inc, 3);
    std::memcpy(s + 13, head, 2);
    std::memcpy(s + 15, &t, 8);
    std::memcpy(s + 23, jmp, 3);
    return reinterpret_cast<Proc>(s);
}

// ------------------------------------------------------------ timed builds

PFNGLCOMPILESHADERPROC realCompile = nullptr;
PFNGLLINKPROGRAMPROC realLink = nullptr;
PFNGLGETSHADERIVPROC realGetShaderiv = nullptr;
PFNGLDELETEPROGRAMPROC realDeleteProgram = nullptr;
std::vector<BuildTiming> gTimings;
ProgramCount gPrograms;

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void GLAPIENTRY timedCompile(GLuint shader) {
    const auto t0 = std::chrono::steady_clock::now();
    realCompile(shader);
    // Taken before the shader type is asked for, so the query is not part of the compile time. The
    // type stays 0 when no loader has asked for glGetShaderiv.
    const double ms = msSince(t0);
    GLint type = 0;
    if (realGetShaderiv != nullptr) realGetShaderiv(shader, GL_SHADER_TYPE, &type);
    gTimings.push_back({false, static_cast<uint32_t>(type), ms});
}

void GLAPIENTRY timedLink(GLuint program) {
    const auto t0 = std::chrono::steady_clock::now();
    realLink(program);
    gTimings.push_back({true, 0, msSince(t0)});
    // The new link is counted first and then compared. With live and peak at 3, a link makes both
    // 4, and a delete afterwards lowers live to 3 and leaves the peak. Linking the same program
    // again counts once more.
    gPrograms.peak = std::max(gPrograms.peak, ++gPrograms.live);
}

void GLAPIENTRY trackedDeleteProgram(GLuint program) {
    realDeleteProgram(program);
    // GL ignores a delete of name 0, so it must not lower the count.
    if (program != 0) --gPrograms.live;
}

// One stub per name, whichever loader asks for it.
Proc countingLookup(GetProc real, const unsigned char* name) {
    // Shared by the three lookup functions, so a name has one stub and one slot however many
    // loaders ask. The first to ask decides which real function is behind it.
    static std::unordered_map<std::string, Proc> handedOut;
    if (real == nullptr || name == nullptr) return nullptr;
    const std::string key(reinterpret_cast<const char*>(name));
    if (auto it = handedOut.find(key); it != handedOut.end()) return it->second;
    Proc target = real(name);
    // With the table full the real function is handed out uncounted, and the program still works.
    if (target == nullptr || gNameCount >= kMaxGlNames) return target;
    gLookups = true;
    if (key == "glCompileShader") {
        realCompile = reinterpret_cast<PFNGLCOMPILESHADERPROC>(target);
        // The stub is made for the wrapper, so a call goes from stub to wrapper to driver and is
        // both counted and timed.
        target = reinterpret_cast<Proc>(&timedCompile);
    } else if (key == "glLinkProgram") {
        realLink = reinterpret_cast<PFNGLLINKPROGRAMPROC>(target);
        target = reinterpret_cast<Proc>(&timedLink);
    } else if (key == "glDeleteProgram") {
        realDeleteProgram = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(target);
        target = reinterpret_cast<Proc>(&trackedDeleteProgram);
    } else if (key == "glGetShaderiv") {
        // Only remembered for timedCompile; the stub still leads straight to the driver.
        realGetShaderiv = reinterpret_cast<PFNGLGETSHADERIVPROC>(target);
    }
    const int slot = gNameCount++;
    gNames[slot] = key;
    Proc stub = makeStub(&gStubCalls[slot], target);
    handedOut.emplace(key, stub);
    return stub;
}

GetProc realGetProc(const char* which) {
    // Looks past the executable, whose own function of this name would otherwise call itself.
    return reinterpret_cast<GetProc>(dlsym(RTLD_NEXT, which));
}

bool isUniformLookup(const std::string& n) {
    return n == "glGetUniformLocation" || n == "glGetUniformLocationARB" || n == "glGetUniformBlockIndex" ||
           n == "glGetProgramResourceLocation" || n == "glGetProgramResourceIndex" || n == "glGetAttribLocation";
}

}  // namespace

void readGlCounters(GlCounters& out) {
    // The exported symbols count in variables of their own, which fill the first slots here; the
    // rest is copied from the stub counters.
    for (int i = 0; i < kDirectCount; ++i) out.calls[i] = *kDirect[i].count;
    std::copy(gStubCalls + kDirectCount, gStubCalls + kMaxGlNames, out.calls + kDirectCount);
}

GlCallSummary summarise(const GlCounters& before, const GlCounters& after, uint64_t divisor) {
    GlCallSummary s;
    std::vector<std::pair<uint64_t, std::string>> named;
    for (int i = 0; i < gNameCount; ++i) {
        // The later reading must be the second argument, as the difference is unsigned. A name
        // first asked for between the two readings has 0 in the earlier one, so its calls come out
        // right.
        const uint64_t n = after.calls[i] - before.calls[i];
        if (n == 0) continue;
        const std::string name = i < kDirectCount ? kDirect[i].name : gNames[i];
        s.total += n;
        if (isUniformLookup(name)) s.uniformLookups += n;
        if (name == "glCompileShader" || name == "glCompileShaderARB") s.compiles += n;
        if (name == "glLinkProgram" || name == "glLinkProgramARB") s.links += n;
        if (name == "glDeleteProgram") s.programDeletes += n;
        named.emplace_back(n, name);
    }
    // Stable, so names with equal counts keep their slot order and the text does not change
    // between runs with the same lookups.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const uint64_t d = divisor > 0 ? divisor : 1;
    for (const auto& [n, name] : named) {
        // Whole-number division for each name, while the totals are divided after adding up. Two
        // names with 15 calls each and a divisor of 10 show as 1 and 1, but the total is 3. A name
        // with fewer calls than the divisor is listed with 0.
        s.byName += (s.byName.empty() ? "" : ", ") + name + " " + std::to_string(n / d);
    }
    s.total /= d;
    s.uniformLookups /= d;
    s.compiles /= d;
    s.links /= d;
    s.programDeletes /= d;
    return s;
}

std::vector<std::string> stubbedGlSymbols() {
    std::vector<std::string> out;
    for (const DirectEntry& e : kDirect) out.emplace_back(e.name);
    return out;
}

bool glLayerSeenLookups() {
    return gLookups;
}

bool glNameCounted(const char* name) {
    for (int i = 0; i < gNameCount; ++i) {
        // True for the exported symbols from the start, and for other names once a lookup has
        // given them a slot.
        if ((i < kDirectCount ? std::string(kDirect[i].name) : gNames[i]) == name) return true;
    }
    return false;
}

std::vector<BuildTiming> takeBuildTimings() {
    // Hands the list over and leaves an empty one, so no build is reported twice.
    return std::exchange(gTimings, {});
}

ProgramCount programCount() {
    return gPrograms;
}

void resetProgramPeak() {
    // The peak restarts at the present count, not at 0, because programs already alive still
    // count.
    gPrograms.peak = gPrograms.live;
}

}  // namespace pwbench

PW_EXPORT Proc glXGetProcAddressARB(const unsigned char* name) {
    // Looked up once, on the first call. If no library behind the executable has the function,
    // this is null and the lookup returns null.
    static const GetProc real = pwbench::realGetProc("glXGetProcAddressARB");
    return pwbench::countingLookup(real, name);
}

PW_EXPORT Proc glXGetProcAddress(const unsigned char* name) {
    static const GetProc real = pwbench::realGetProc("glXGetProcAddress");
    return pwbench::countingLookup(real, name);
}

PW_EXPORT Proc eglGetProcAddress(const char* name) {
    static const GetProc real = pwbench::realGetProc("eglGetProcAddress");
    return pwbench::countingLookup(real, reinterpret_cast<const unsigned char*>(name));
}
