// plugMain fuzzer: both modules loaded into one process on one EGL context,
// driven by call sequences decoded from the input. Every input pointer is
// valid for the structure its code expects (a host that hands over garbage
// memory is not something a plug-in can survive); everything inside those
// structures is hostile: indices, float bit patterns, texture descriptions,
// null members, unknown and dead instance ids, calls in any order.
//
// An input is a list of operations, one byte each plus operands read from
// the bytes that follow (zeros once the input runs out), so the seed corpus
// can be written by hand. Each input starts and ends with no fuzzed instance
// alive; one kept instance per module holds the compiled programs so an input
// does not pay for shader compilation.
#include <GL/glew.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/link_table.h"
#include "ffgl/abi.h"
#include "host/gl_context.h"
#include "host/gl_state.h"
#include "host/module.h"
#include "host/render_target.h"

namespace {

using pw::host::mixedFromPointer;
using pw::host::mixedFromUInt;

constexpr uint32_t kWidth = 64, kHeight = 36;
constexpr size_t kMaxInstances = 4;  // per module
constexpr size_t kMaxDeadIds = 8;

// Reads operands from the front of the input; zeros once it is used up.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
    uint32_t u32() { return static_cast<uint32_t>(u16()) | static_cast<uint32_t>(u16()) << 16; }
    uint64_t u64() { return static_cast<uint64_t>(u32()) | static_cast<uint64_t>(u32()) << 32; }
    // Up to `max` bytes of text without a terminator inside.
    std::string text(size_t max) {
        const size_t n = std::min<size_t>(u16() % (max + 1), size_ - std::min(pos_, size_));
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        for (char& c : s)
            if (c == '\0') c = 'x';
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

float floatFromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t bitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Values hosts send by mistake, and ones that break careless arithmetic.
uint32_t hostileFloatBits(Reader& in) {
    const float specials[] = {
        std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        1e30f,
        -1e30f,
        std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        -0.0f,
        0.0f,
        0.5f,
        1.0f,
        2.0f,
        -1.0f,
        0.4999999f,
    };
    const uint8_t pick = in.u8();
    if (pick < 2 * std::size(specials)) return bitsOf(specials[pick % std::size(specials)]);
    if (pick < 200) return bitsOf(static_cast<float>(in.u8()) / 32.0f);  // 0 .. ~8: the ordinary range and past it
    return in.u32();
}

double hostileTime(Reader& in) {
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               1e300,
                               -1e300,
                               -1.0,
                               0.0,
                               std::numeric_limits<double>::denorm_min()};
    const uint8_t pick = in.u8();
    if (pick < std::size(specials)) return specials[pick];
    if (pick < 128) return static_cast<double>(in.u16()) / 60.0;
    uint64_t bits = in.u64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Codes worth reaching: everything the interface defines, its neighbours and the extremes.
uint32_t anyCode(Reader& in) {
    const uint8_t pick = in.u8();
    if (pick <= 60) return pick;
    if (pick < 250) return pick % 52;
    if (pick < 254) return 0xFFFFFFFFu - (pick - 250);
    return in.u32();
}

uint32_t anyIndex(Reader& in, uint32_t count) {
    const uint8_t pick = in.u8();
    if (pick < 224) return count == 0 ? pick : pick % (count + 3);
    if (pick < 240) return 0xFFFFFFFFu - (pick - 224);
    return in.u32();
}

struct ModuleState {
    std::shared_ptr<pw::host::Module> module;
    uint32_t paramCount = 0;
    bool hasInput = false;  // an effect
    std::vector<void*> live;
};

struct Process {
    std::unique_ptr<pw::host::GlContext> context;
    ModuleState modules[2];  // source, effect
    void* kept[2] = {};      // one instance per module that lives for the whole run
    pw::host::RenderTarget target;
    pw::host::InputTexture picture;  // 64 x 36
    pw::host::InputTexture padded;   // 48 x 27 in 64 x 32
    pw::LinkTable* links = nullptr;  // the source module's
    std::vector<void*> dead;         // ids deinstantiated earlier: as unknown as any other
    uint8_t bogus[64] = {};          // an address no module handed out
};

Process* process = nullptr;

[[noreturn]] void fail(const char* what, uint32_t code) {
    std::fprintf(stderr, "plugmain_fuzzer: %s (code %u)\n", what, code);
    std::abort();
}

void* instantiate(ModuleState& m, const FFGLViewportStruct* viewport) {
    const FFMixed r = m.module->call(ffgl::kInstantiateGL, mixedFromPointer(viewport));
    if (pw::host::isFailurePointer(r)) return nullptr;
    if (viewport == nullptr) fail("instantiate succeeded without a viewport", ffgl::kInstantiateGL);
    return r.PointerValue;
}

void forget(std::vector<void*>& ids, void* id) {
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == id) {
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool isLive(const ModuleState& m, const void* id) {
    for (const void* l : m.live)
        if (l == id) return true;
    return false;
}

// The codes answered per instance (45 also globally, without an id).
constexpr uint32_t kInstanceCodes[] = {7, 8, 9, 16, 17, 19, 20, 21, 22, 23, 37, 38, 39, 40, 45, 46, 49, 51};

bool isInstanceCode(uint32_t code) {
    return std::find(std::begin(kInstanceCodes), std::end(kInstanceCodes), code) != std::end(kInstanceCodes);
}

void remember(void* id) {
    if (process->dead.size() == kMaxDeadIds) process->dead.erase(process->dead.begin());
    process->dead.push_back(id);
}

// Any id: one of this module's instances, none, another module's, a dead or a bogus one.
void* anyId(Reader& in, ModuleState& m, ModuleState& other) {
    const uint8_t pick = in.u8();
    switch (pick % 8) {
        case 0: return nullptr;
        case 1: return process->bogus;
        case 2: return process->dead.empty() ? nullptr : process->dead[pick / 8 % process->dead.size()];
        case 3: return other.live.empty() ? nullptr : other.live[pick / 8 % other.live.size()];
        default: return m.live.empty() ? nullptr : m.live[pick / 8 % m.live.size()];
    }
}

// A texture description: a real picture, a padded one, or sizes and names no host should send.
FFGLTextureStruct anyTexture(Reader& in) {
    const uint8_t pick = in.u8();
    switch (pick % 6) {
        case 0: return process->picture.desc();
        case 1: return process->padded.desc();
        case 2: {
            FFGLTextureStruct t = process->picture.desc();
            t.Width = t.Height = 0;  // zero sizes
            return t;
        }
        case 3: {
            FFGLTextureStruct t = process->padded.desc();
            t.HardwareWidth = t.HardwareHeight = 0;
            return t;
        }
        case 4: return FFGLTextureStruct{in.u16(), in.u16(), in.u16(), in.u16(), process->picture.texture()};
        default: return FFGLTextureStruct{in.u32(), in.u32(), in.u32(), in.u32(), pick < 128 ? 0u : in.u32()};
    }
}

// Process frame with the target bound as the host binds it; the structure is
// valid, missing or empty as the input says. A live source always draws; a
// live effect draws when it has a texture record naming a texture or 0 (the
// default texture); nobody else's id draws.
void processFrame(ModuleState& m, void* id, Reader& in) {
    FFGLTextureStruct textures[3];
    FFGLTextureStruct* pointers[3] = {};
    const uint8_t shape = in.u8();
    ProcessOpenGLStruct frame{};
    frame.HostFBO = process->target.framebuffer();
    frame.numInputTextures = shape % 4;
    for (uint32_t i = 0; i < frame.numInputTextures; ++i) {
        textures[i] = anyTexture(in);
        pointers[i] = (shape >> 4) & (1u << i) ? nullptr : &textures[i];  // null texture pointers
    }
    frame.inputTextures = (shape & 0x08) != 0 ? nullptr : pointers;  // a count with no array
    const bool nullFrame = shape == 0xFF;
    process->target.bind();
    const uint32_t r =
        m.module->call(ffgl::kProcessOpenGL, mixedFromPointer(nullFrame ? nullptr : &frame), id).UIntValue;
    pw::host::RenderTarget::unbind();

    const bool hasTexture = frame.numInputTextures > 0 && frame.inputTextures != nullptr && pointers[0] != nullptr &&
                            (pointers[0]->Handle == 0 || glIsTexture(pointers[0]->Handle) == GL_TRUE);
    const bool draws = !nullFrame && isLive(m, id) && (!m.hasInput || hasTexture);
    if (r != (draws ? ffgl::kSuccess : ffgl::kFailure)) fail("process frame answered wrongly", 17);
}

// Every structure a call can take, filled from the input. A code that takes
// a pointer gets the one of its type (or null); the others get an integer.
struct CallInputs {
    CallInputs(Reader& in, const ModuleState& m) {
        index = anyIndex(in, m.paramCount);
        null = in.u8() < 24;
        name = in.text(300);
        version = in.text(300);
        set = SetParameterStruct{index, mixedFromUInt(hostileFloatBits(in))};
        if (const pw::host::ParamInfo* p = m.module->param(index); p != nullptr && p->isText())
            set.NewParameterValue = mixedFromPointer(in.u8() < 32 ? nullptr : name.c_str());
        seconds = hostileTime(in);
        beat = SetBeatinfoStruct{floatFromBits(hostileFloatBits(in)), floatFromBits(hostileFloatBits(in))};
        host = SetHostinfoStruct{in.u8() < 64 ? nullptr : name.c_str(), in.u8() < 64 ? nullptr : version.c_str()};
        const uint8_t sized = in.u8();
        viewport =
            FFGLViewportStruct{in.u16(), in.u16(), sized < 128 ? in.u8() : in.u32(), sized < 128 ? in.u8() : in.u32()};
        element = GetParameterElementNameStruct{index, anyIndex(in, 64)};
        elementValue = SetParameterElementValueStruct{index, in.u32(), mixedFromUInt(in.u32())};
        range = GetRangeStruct{index, {-7.0f, -7.0f}};
        separator = GetSeparatorElementIndexStruct{index, anyIndex(in, 16)};
        eventQuery = GetParamEventsStruct{in.u8() % (kEventRoom + 1u), in.u8() < 64 ? nullptr : events};
        string = GetStringStruct{index, in.u8() < 32 ? nullptr : buffer, in.u8()};  // capacity 255 and the canary
    }

    FFMixed input(uint32_t code) {
        void* p = nullptr;
        switch (code) {
            case ffgl::kSetParameter: p = &set; break;
            case ffgl::kSetTime: p = &seconds; break;
            case ffgl::kResize: p = &viewport; break;
            case ffgl::kGetParameterElementName:
            case ffgl::kGetParameterElementValue: p = &element; break;
            case ffgl::kSetParameterElementValue: p = &elementValue; break;
            case ffgl::kSetBeatInfo: p = &beat; break;
            case ffgl::kSetHostInfo: p = &host; break;
            case ffgl::kGetRange: p = &range; break;
            case ffgl::kGetThumbnail: p = &thumbnail; break;
            case ffgl::kGetParameterEvents: p = &eventQuery; break;
            case ffgl::kGetSeparatorElementIndex: p = &separator; break;
            case ffgl::kGetParameterGroup:
            case ffgl::kGetParameterDisplayName: p = &string; break;
            default: return mixedFromUInt(index);
        }
        return mixedFromPointer(null ? nullptr : p);
    }

    // Checks what the plug-in wrote back.
    void check(uint32_t code, FFMixed r) const {
        if (buffer[sizeof buffer - 1] != '\0') fail("string buffer overrun", code);
        switch (code) {
            case ffgl::kGetInfo:
            case ffgl::kGetExtendedInfo:
                if (pw::host::isFailurePointer(r)) fail("no plug-in information", code);
                break;
            case ffgl::kGetParameterName:
            case ffgl::kGetParameterElementName:
                if (r.PointerValue != nullptr && strnlen(static_cast<const char*>(r.PointerValue), 256) > 64)
                    fail("name without a sane end", code);
                break;
            case ffgl::kGetThumbnail:
                if (!null && (thumbnail.width != 0 || thumbnail.height != 0)) fail("thumbnail size left set", code);
                break;
            case ffgl::kGetParameterEvents:
                if (!null && eventQuery.events != nullptr && eventQuery.numEvents > kEventRoom)
                    fail("more events than room", code);
                break;
            default: break;
        }
    }

    static constexpr uint32_t kEventRoom = 200;
    uint32_t index = 0;
    bool null = false;
    std::string name, version;
    SetParameterStruct set{};
    double seconds = 0.0;
    SetBeatinfoStruct beat{};
    SetHostinfoStruct host{};
    FFGLViewportStruct viewport{};
    GetParameterElementNameStruct element{};
    SetParameterElementValueStruct elementValue{};
    GetRangeStruct range{};
    GetThumbnailStruct thumbnail{7, 7, nullptr};
    GetSeparatorElementIndexStruct separator{};
    ParamEventStruct events[kEventRoom] = {};
    GetParamEventsStruct eventQuery{};
    char buffer[256] = {};
    GetStringStruct string{};
};

void globalCall(ModuleState& m, Reader& in) {
    const uint32_t code = anyCode(in);
    if (code == ffgl::kInstantiateGL || code == ffgl::kDeinstantiateGL) return;  // their own operations
    CallInputs inputs(in, m);
    inputs.check(code, m.module->call(code, inputs.input(code), nullptr));
}

void instanceCall(ModuleState& m, ModuleState& other, Reader& in) {
    const uint32_t code = anyCode(in);
    void* id = anyId(in, m, other);
    if (code == ffgl::kInstantiateGL || code == ffgl::kDeinstantiateGL) return;  // their own operations
    if (code == ffgl::kProcessOpenGL) {
        processFrame(m, id, in);
        return;
    }
    CallInputs inputs(in, m);
    const FFMixed r = m.module->call(code, inputs.input(code), id);
    inputs.check(code, r);
    if (!isLive(m, id) && (id != nullptr || code != ffgl::kGetParameterVisibility) && isInstanceCode(code)) {
        const bool failed = code == ffgl::kGetParameterDisplay
                                ? reinterpret_cast<uintptr_t>(r.PointerValue) == ffgl::kFailurePointer
                                : r.UIntValue == ffgl::kFailure;
        if (!failed) fail("a call on an instance this module never handed out succeeded", code);
    } else if (code == ffgl::kGetParameterDisplay && !pw::host::isFailurePointer(r) &&
               strnlen(static_cast<const char*>(r.PointerValue), 256) > 200) {
        fail("value text without a sane end", code);
    }
}

// A set parameter of any value; what the instance keeps must stay in its range.
void setParameter(ModuleState& m, void* id, Reader& in) {
    const uint32_t index = anyIndex(in, m.paramCount);
    const uint32_t bits = hostileFloatBits(in);
    SetParameterStruct set{index, mixedFromUInt(bits)};
    const pw::host::ParamInfo* info = m.module->param(index);
    if (info != nullptr && info->isText()) set.NewParameterValue = mixedFromPointer(nullptr);
    const uint32_t r = m.module->call(ffgl::kSetParameter, mixedFromPointer(&set), id).UIntValue;
    if (info == nullptr) {
        if (r != ffgl::kFailure) fail("set parameter out of range succeeded", ffgl::kSetParameter);
        return;
    }
    if (r != ffgl::kSuccess) fail("set parameter in range failed", ffgl::kSetParameter);
    if (info->isText()) return;
    const float stored = pw::host::floatFromMixed(m.module->call(ffgl::kGetParameter, mixedFromUInt(index), id));
    const float top = info->isOption() ? static_cast<float>(std::max<size_t>(info->elements.size(), 1) - 1) : 1.0f;
    if (!(stored >= 0.0f && stored <= top)) fail("a parameter left its range", ffgl::kGetParameter);
    const FFMixed text = m.module->call(ffgl::kGetParameterDisplay, mixedFromUInt(index), id);
    if (pw::host::isFailurePointer(text) || strnlen(static_cast<const char*>(text.PointerValue), 64) > 15)
        fail("value text missing or longer than 15 characters", ffgl::kGetParameterDisplay);
}

// What a source publishes is drawn by every effect that follows it: no NaN, no infinity.
void checkPublished(void* id) {
    for (const pw::LinkSlot& slot : process->links->slots) {
        if (slot.owner != reinterpret_cast<uintptr_t>(id)) continue;
        float words[sizeof slot.snapshot / sizeof(float)];
        std::memcpy(words, &slot.snapshot, sizeof words);
        for (float w : words)
            if (!std::isfinite(w)) fail("a published snapshot holds a value that is not finite", 17);
    }
}

// One frame the way a host drives it: time, beat, changes, the frame, events.
void hostFrame(ModuleState& m, size_t which, Reader& in) {
    if (m.live.empty()) return;
    void* id = m.live[in.u8() % m.live.size()];
    double seconds = hostileTime(in);
    m.module->call(ffgl::kSetTime, mixedFromPointer(&seconds), id);
    SetBeatinfoStruct beat{floatFromBits(hostileFloatBits(in)), floatFromBits(hostileFloatBits(in))};
    m.module->call(ffgl::kSetBeatInfo, mixedFromPointer(&beat), id);
    for (uint8_t changes = in.u8() % 4; changes > 0; --changes) setParameter(m, id, in);

    const FFGLTextureStruct picture = in.u8() < 192 ? process->picture.desc() : process->padded.desc();
    const FFGLTextureStruct* inputs[] = {&picture};
    ProcessOpenGLStruct frame{which == 1 ? 1u : 0u, const_cast<FFGLTextureStruct**>(inputs),
                              process->target.framebuffer()};
    process->target.bind();
    const uint32_t r = m.module->call(ffgl::kProcessOpenGL, mixedFromPointer(&frame), id).UIntValue;
    pw::host::RenderTarget::unbind();
    if (r != ffgl::kSuccess) fail("a frame of a live instance failed", ffgl::kProcessOpenGL);
    if (which == 0) checkPublished(id);

    GetParamEventsStruct count{0, nullptr};
    m.module->call(ffgl::kGetParameterEvents, mixedFromPointer(&count), id);
    std::vector<ParamEventStruct> events(count.numEvents + 1);
    GetParamEventsStruct drain{count.numEvents, events.data()};
    m.module->call(ffgl::kGetParameterEvents, mixedFromPointer(&drain), id);
    if (drain.numEvents > count.numEvents) fail("more events drained than counted", ffgl::kGetParameterEvents);
}

void deinstantiate(ModuleState& m, void* id) {
    const uint32_t r = m.module->call(ffgl::kDeinstantiateGL, mixedFromUInt(0), id).UIntValue;
    if (isLive(m, id)) {
        if (r != ffgl::kSuccess) fail("deinstantiate of a live instance failed", ffgl::kDeinstantiateGL);
        forget(m.live, id);
        remember(id);
    } else if (r != ffgl::kFailure) {
        fail("deinstantiate of an unknown id succeeded", ffgl::kDeinstantiateGL);
    }
}

void runOperation(uint8_t op, Reader& in) {
    const size_t which = op & 1u;
    ModuleState& m = process->modules[which];
    ModuleState& other = process->modules[1 - which];
    switch ((op >> 1) % 8) {
        case 0: globalCall(m, in); break;
        case 1: {
            if (m.live.size() == kMaxInstances) break;
            const uint8_t shape = in.u8();
            FFGLViewportStruct viewport{in.u16(), in.u16(), shape < 128 ? kWidth : in.u32(),
                                        shape < 128 ? kHeight : in.u32()};
            if (void* id = instantiate(m, shape == 0xFF ? nullptr : &viewport)) m.live.push_back(id);
            break;
        }
        case 2: deinstantiate(m, anyId(in, m, other)); break;
        case 3: instanceCall(m, other, in); break;
        case 4: hostFrame(m, which, in); break;
        case 5:
            if (!m.live.empty()) setParameter(m, m.live[in.u8() % m.live.size()], in);
            break;
        case 6: {
            // Deinitialise, initialise, or the retired initialise, with or without instances alive.
            const uint32_t codes[] = {ffgl::kDeinitialise, ffgl::kInitialiseV2, ffgl::kInitialiseV1};
            const uint32_t code = codes[in.u8() % 3];
            const uint32_t r = m.module->call(code, mixedFromUInt(in.u8() < 128 ? 0 : in.u32())).UIntValue;
            if (code == ffgl::kInitialiseV1 && r != ffgl::kFailure) fail("the retired initialise succeeded", code);
            break;
        }
        default: processFrame(m, anyId(in, m, other), in); break;
    }
    pw::host::drainGlErrors();  // a bogus texture name leaves one; the next call starts clean
}

std::string modulePath(const char* variable, const char* built) {
    const char* path = std::getenv(variable);
    return path != nullptr && path[0] != '\0' ? path : built;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    process = new Process;  // lives until exit: nothing is torn down behind the fuzzer's back
    auto context = pw::host::GlContext::create();
    if (!context) fail(context.error().c_str(), 0);
    process->context = std::move(context.value());
    if (!process->context->makeCurrent()) fail("cannot make the context current", 0);

    const std::string paths[] = {modulePath("PW_SOURCE_MODULE", PW_SOURCE_MODULE),
                                 modulePath("PW_EFFECT_MODULE", PW_EFFECT_MODULE)};
    for (size_t i = 0; i < 2; ++i) {
        auto module = pw::host::Module::load(paths[i]);
        if (!module) fail(module.error().c_str(), 0);
        ModuleState& m = process->modules[i];
        m.module = module.value();
        m.paramCount = m.module->parameterCount();
        m.hasInput = m.module->capability(ffgl::kCapMaxInputs) > 0;
        // Kept for the whole run so the programs stay compiled between inputs.
        const FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
        process->kept[i] = instantiate(m, &viewport);
        if (process->kept[i] == nullptr) fail("the kept instance could not be created", 18);
    }
    using LinkTableFunc = pw::LinkTable* (*)();
    void* source = dlopen(paths[0].c_str(), RTLD_NOW | RTLD_NOLOAD);
    auto links = source != nullptr ? reinterpret_cast<LinkTableFunc>(dlsym(source, "PW_GetLinkTable")) : nullptr;
    if (links == nullptr) fail("the source exports no link table", 0);
    process->links = links();
    dlclose(source);  // the Module keeps it loaded

    auto target = pw::host::RenderTarget::create(kWidth, kHeight);
    std::vector<uint8_t> pixels(kWidth * kHeight * 4, 200);
    auto picture = pw::host::InputTexture::create(kWidth, kHeight, pixels.data());
    auto padded = pw::host::InputTexture::create(48, 27, pixels.data(), 64, 32, pw::host::Rgba8{255, 0, 255, 255});
    if (!target || !picture || !padded) fail("host textures", 0);
    process->target = std::move(target.value());
    process->picture = std::move(picture.value());
    process->padded = std::move(padded.value());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    for (int operations = 0; !in.empty() && operations < 64; ++operations) runOperation(in.u8(), in);
    for (ModuleState& m : process->modules) {
        while (!m.live.empty()) deinstantiate(m, m.live.back());
    }
    // What a host's buffer swap does each frame: llvmpipe keeps queued work
    // (and its memory) until something waits for it.
    glFinish();
    return 0;
}
