// The FFGL 2.1 binary interface as hosts speak it: codes, values and structure
// layouts. Shared by our plug-in layer and by the headless host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
// The calling convention must match on both sides of the boundary. On 32-bit x86 a mismatch would
// corrupt the stack; 64-bit Windows has a single convention and ignores the keyword.
#define FFGL_CALL __stdcall
// C linkage keeps the exported name free of C++ mangling, so a host can look it up by name.
#define FFGL_EXPORT extern "C" __declspec(dllexport)
#else
#define FFGL_CALL
// Default visibility keeps the symbol exported even when the build hides symbols with
// -fvisibility=hidden.
#define FFGL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

union FFMixed {
    uint32_t UIntValue;
    void* PointerValue;
};
// Holds only where pointers are 8 bytes, so a 32-bit build stops here.
static_assert(sizeof(FFMixed) == 8, "FFMixed is 8 bytes");

using FFGLPlugMainFunc = FFMixed(FFGL_CALL*)(uint32_t functionCode, FFMixed inputValue, void* instanceID);
using FFGLLogFunc = void(FFGL_CALL*)(const char* message);
using FFGLSetLogCallbackFunc = void(FFGL_CALL*)(FFGLLogFunc log);

namespace ffgl {

constexpr uint32_t kSuccess = 0;
constexpr uint32_t kFailure = 0xFFFFFFFFu;
constexpr uint32_t kTrue = 1;
constexpr uint32_t kFalse = 0;
// Zero-extended to pointer width, not all ones: as a 64-bit pointer it is 0x00000000FFFFFFFF, the
// same 8 bytes that mixedFromUInt(kFailure) produces on a little-endian machine.
constexpr uintptr_t kFailurePointer = 0xFFFFFFFFu;

// These numbers cross the binary boundary as the functionCode argument, so existing values and the
// gaps between them must stay as they are.
enum FunctionCode : uint32_t {
    kGetInfo = 0,
    kInitialiseV1 = 1,
    kDeinitialise = 2,
    kGetNumParameters = 4,
    kGetParameterName = 5,
    kGetParameterDefault = 6,
    kGetParameterDisplay = 7,
    kSetParameter = 8,
    kGetParameter = 9,
    kGetPluginCaps = 10,
    kGetExtendedInfo = 13,
    kGetParameterType = 15,
    kGetInputStatus = 16,
    kProcessOpenGL = 17,
    kInstantiateGL = 18,
    kDeinstantiateGL = 19,
    kSetTime = 20,
    kConnect = 21,
    kDisconnect = 22,
    kResize = 23,
    kGetNumParameterElements = 31,
    kGetParameterUsage = 32,
    kGetShortName = 33,
    kInitialiseV2 = 34,
    kGetParameterElementName = 35,
    kGetParameterElementValue = 36,
    kSetParameterElementValue = 37,
    kSetBeatInfo = 38,
    kSetHostInfo = 39,
    kSetSampleRate = 40,
    kGetRange = 41,
    kGetThumbnail = 42,
    kGetNumFileParameterExtensions = 43,
    kGetFileParameterExtension = 44,
    kGetParameterVisibility = 45,
    kGetParameterEvents = 46,
    kGetNumElementSeparators = 47,
    kGetSeparatorElementIndex = 48,
    kEnablePluginCap = 49,
    kGetParameterGroup = 50,
    kGetParameterDisplayName = 51,
};

// Values as they travel in FFMixed: all 8 bytes zeroed, then an integer or a
// float's bit pattern in the low 32 bits, or a pointer.
inline float floatFromBits(uint32_t bits) {
    float v;
    // Copying the bytes avoids the undefined behaviour of reading an integer through a float
    // pointer. The bits 0x3F800000 become 1.0f.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline FFMixed mixedFromUInt(uint32_t v) {
    FFMixed m;
    // Writing the pointer first clears all 8 bytes. UIntValue covers only four of them, so without
    // this step the other half would be indeterminate.
    m.PointerValue = nullptr;
    m.UIntValue = v;
    return m;
}

// Carries the bit pattern, not a converted number: 0.5f travels as 0x3F000000, whereas a cast to
// integer would give 0.
inline FFMixed mixedFromFloat(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return mixedFromUInt(bits);
}

inline FFMixed mixedFromPointer(const void* p) {
    FFMixed m;
    // The union has only a non-const pointer, so constness is lost here. The receiver must not
    // write through it when the object is const, and the object must outlive its use.
    m.PointerValue = const_cast<void*>(p);
    return m;
}

// Meaningful only if the sender stored a float: the integer 1 would read back as a tiny denormal,
// not as 1.0f.
inline float floatFromMixed(FFMixed m) {
    return floatFromBits(m.UIntValue);
}

enum PluginType : uint32_t { kTypeEffect = 0, kTypeSource = 1, kTypeMixer = 2 };

enum Capability : uint32_t {
    kCapSetTime = 5,
    kCapMinInputs = 10,
    kCapMaxInputs = 11,
    kCapTopLeftOrientation = 16,
};

enum ParamType : uint32_t {
    kParamBoolean = 0,
    kParamEvent = 1,
    kParamStandard = 10,
    kParamOption = 11,
    kParamText = 100,
    kParamHue = 200,
    kParamSaturation = 201,
    kParamBrightness = 202,
    kParamAlpha = 203,
};

// Each flag is a separate bit, so one event can report several changes: visibility and value
// together are 0x01 | 0x04 = 0x05.
enum EventFlag : uint64_t {
    kEventVisibility = 0x01,
    kEventDisplayName = 0x02,
    kEventValue = 0x04,
    kEventElements = 0x08,
};

}  // namespace ffgl

struct PluginInfoStruct {
    uint32_t APIMajorVersion;
    uint32_t APIMinorVersion;
    // Four raw characters with no room for a terminator when all are used, so this must not be
    // read as a C string.
    char PluginUniqueID[4];
    char PluginName[16];
    uint32_t PluginType;
};

struct PluginExtendedInfoStruct {
    uint32_t PluginMajorVersion;
    uint32_t PluginMinorVersion;
    const char* Description;
    const char* About;
    uint32_t FreeFrameExtendedDataSize;
    void* FreeFrameExtendedDataBlock;
};

struct SetParameterStruct {
    uint32_t ParameterNumber;
    // FFMixed is aligned to 8, so four padding bytes follow ParameterNumber and this field starts
    // at offset 8.
    FFMixed NewParameterValue;
};

struct FFGLViewportStruct {
    uint32_t x, y, width, height;
};

// Width and Height measure the picture, the Hardware pair the allocated texture. A picture 1920
// wide in a texture 2048 wide ends at U = 1920 / 2048 = 0.9375, so sampling up to 1 would read the
// padding.
struct FFGLTextureStruct {
    uint32_t Width, Height;
    uint32_t HardwareWidth, HardwareHeight;
    uint32_t Handle;
};

struct ProcessOpenGLStruct {
    uint32_t numInputTextures;
    // An array of pointers to textures, not an array of textures; numInputTextures gives its
    // length.
    FFGLTextureStruct** inputTextures;
    // The framebuffer the host expects the result in. A plug-in that renders to its own
    // framebuffer must bind this one again before its final draw.
    uint32_t HostFBO;
};

struct GetParameterElementNameStruct {
    uint32_t ParameterNumber;
    uint32_t ElementNumber;
};
using GetParameterElementValueStruct = GetParameterElementNameStruct;

struct SetParameterElementValueStruct {
    uint32_t ParameterNumber;
    uint32_t ElementNumber;
    FFMixed NewParameterValue;
};

struct SetBeatinfoStruct {
    float bpm;
    float barPhase;
};

struct SetHostinfoStruct {
    const char* name;
    const char* version;
};

struct RangeStruct {
    float min, max;
};

struct GetRangeStruct {
    uint32_t parameterNumber;
    RangeStruct range;
};

struct GetThumbnailStruct {
    uint32_t width, height;
    void* rgbaPixelBuffer;
};

struct ParamEventStruct {
    uint32_t ParameterNumber;
    uint64_t eventFlags;
};

struct GetParamEventsStruct {
    uint32_t numEvents;
    ParamEventStruct* events;
};

struct GetSeparatorElementIndexStruct {
    uint32_t ParameterNumber;
    uint32_t SeparatorIndex;
};

struct GetStringStruct {
    uint32_t parameterNumber;
    char* address;
    // Limits how much may be written at address, which is the caller's buffer.
    uint32_t maxToWrite;
};

// Host and plug-in are compiled separately, so a layout difference would silently shift fields.
// These checks turn it into a compile error. Here 4 + 4 + 4 + 16 = 28 bytes precede PluginType,
// with no padding.
static_assert(sizeof(PluginInfoStruct) == 32 && offsetof(PluginInfoStruct, PluginType) == 28, "PluginInfoStruct");
// The fields up to FreeFrameExtendedDataSize end at byte 28; four padding bytes then align the
// last pointer to 32.
static_assert(sizeof(PluginExtendedInfoStruct) == 40 && offsetof(PluginExtendedInfoStruct, About) == 16 &&
                  offsetof(PluginExtendedInfoStruct, FreeFrameExtendedDataBlock) == 32,
              "PluginExtendedInfoStruct");
static_assert(sizeof(SetParameterStruct) == 16 && offsetof(SetParameterStruct, NewParameterValue) == 8,
              "SetParameterStruct");
static_assert(sizeof(FFGLViewportStruct) == 16, "FFGLViewportStruct");
static_assert(sizeof(FFGLTextureStruct) == 20 && offsetof(FFGLTextureStruct, Handle) == 16, "FFGLTextureStruct");
static_assert(sizeof(ProcessOpenGLStruct) == 24 && offsetof(ProcessOpenGLStruct, inputTextures) == 8 &&
                  offsetof(ProcessOpenGLStruct, HostFBO) == 16,
              "ProcessOpenGLStruct");
// Two 4-byte numbers already fill 8 bytes, so the value needs no padding before it.
static_assert(sizeof(SetParameterElementValueStruct) == 16 &&
                  offsetof(SetParameterElementValueStruct, NewParameterValue) == 8,
              "SetParameterElementValueStruct");
static_assert(sizeof(GetRangeStruct) == 12 && offsetof(GetRangeStruct, range) == 4, "GetRangeStruct");
static_assert(sizeof(GetThumbnailStruct) == 16 && offsetof(GetThumbnailStruct, rgbaPixelBuffer) == 8,
              "GetThumbnailStruct");
static_assert(sizeof(ParamEventStruct) == 16 && offsetof(ParamEventStruct, eventFlags) == 8, "ParamEventStruct");
static_assert(sizeof(GetParamEventsStruct) == 16 && offsetof(GetParamEventsStruct, events) == 8,
              "GetParamEventsStruct");
// The fields end at byte 20, and the pointer's alignment rounds the size up to 24.
static_assert(sizeof(GetStringStruct) == 24 && offsetof(GetStringStruct, address) == 8 &&
                  offsetof(GetStringStruct, maxToWrite) == 16,
              "GetStringStruct");
