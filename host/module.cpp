/*
 * Loads a plug-in library, resolves its entry points and wraps the calls that describe the plug-in
 * as a whole. load() opens the library, installs the log sink, initialises the plug-in and reads
 * its parameters into a cached list, which the lookups by index, name and label then use without
 * calling the plug-in. The query methods go through call() to plugMain and copy returned strings
 * into host-owned ones. Destruction deinitialises where needed and then closes the library, in
 * that order.
 */
#include "host/module.h"

#include <cstring>
#include <utility>

#include "host/library.h"
#include "host/log.h"

namespace pw::host {

// Plug-ins may signal failure with null or with the special failure value, so both are tested
// before a returned pointer is followed.
bool isFailurePointer(FFMixed m) {
    const auto bits = reinterpret_cast<uintptr_t>(m.PointerValue);
    return bits == 0 || bits == ffgl::kFailurePointer;
}

namespace {

// Reads a fixed-size character field that need not be terminated. A 16-byte field holding "Glow"
// and zeros gives 4 characters; one filled to the end gives all 16, with no read beyond it.
std::string fixedString(const char* chars, size_t n) {
    size_t len = 0;
    while (len < n && chars[len] != '\0') ++len;
    return std::string(chars, len);
}

}  // namespace

// Exact comparison; when labels repeat, the first one wins.
std::optional<size_t> ParamInfo::findElement(const std::string& label) const {
    for (size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].label == label) return i;
    }
    return std::nullopt;
}

Result<std::shared_ptr<Module>> Module::load(const std::string& path, const ModuleOptions& options) {
    std::string loadError;
    void* handle = library::open(path, loadError);
    if (handle == nullptr) return Error{"cannot load module " + path + ": " + loadError};
    std::shared_ptr<Module> m(new Module());
    m->path_ = path;
    // From here on the Module owns the handle, so each early return below closes the library
    // through the destructor.
    m->handle_ = handle;
    m->plugMain_ = reinterpret_cast<FFGLPlugMainFunc>(library::symbol(handle, "plugMain"));
    if (m->plugMain_ == nullptr) return Error{"module " + path + " does not export plugMain"};
    m->setLogCallback_ = reinterpret_cast<FFGLSetLogCallbackFunc>(library::symbol(handle, "SetLogCallback"));
    // Installed before initialisation so that messages logged during it are already collected.
    if (options.installLogCallback && m->setLogCallback_ != nullptr) m->setLogCallback_(HostLog::sink());
    if (options.initialise) {
        const uint32_t r = m->initialise();
        if (r != ffgl::kSuccess) return Error{"initialise (34) of " + path + " failed"};
        // initialise() reports only the plug-in's own result, so a failed parameter read has to be
        // picked up separately. The plug-in counts as initialised by then, and dropping m
        // deinitialises it before closing the library.
        if (!m->paramsError_.empty()) return Error{"reading the parameters of " + path + ": " + m->paramsError_};
    }
    return m;
}

Module::~Module() {
    if (handle_ == nullptr) return;
    // Must precede the close, since plugMain_ points into the library. A plug-in whose
    // initialisation failed, or that was already deinitialised, is not called again.
    if (initialised_ && plugMain_ != nullptr) deinitialise();
    library::close(handle_);
}

// plugMain_ is not tested here: load() returns no Module without it.
FFMixed Module::call(uint32_t code, FFMixed input, void* instance) const {
    return plugMain_(code, input, instance);
}

uint32_t Module::callUInt(uint32_t code, uint32_t input, void* instance) const {
    return call(code, mixedFromUInt(input), instance).UIntValue;
}

uint32_t Module::callPtr(uint32_t code, const void* input, void* instance) const {
    return call(code, mixedFromPointer(input), instance).UIntValue;
}

// The result points to memory of the plug-in, not a copy, so it must not be used after the Module
// is gone. info() copies the fields out.
const PluginInfoStruct* Module::rawInfo() const {
    const FFMixed r = call(ffgl::kGetInfo, mixedFromUInt(0));
    return isFailurePointer(r) ? nullptr : static_cast<const PluginInfoStruct*>(r.PointerValue);
}

const PluginExtendedInfoStruct* Module::rawExtendedInfo() const {
    const FFMixed r = call(ffgl::kGetExtendedInfo, mixedFromUInt(0));
    return isFailurePointer(r) ? nullptr : static_cast<const PluginExtendedInfoStruct*>(r.PointerValue);
}

Result<PluginInfo> Module::info() const {
    const PluginInfoStruct* raw = rawInfo();
    if (raw == nullptr) return Error{"get info (0) returned no structure"};
    PluginInfo i;
    i.apiMajor = raw->APIMajorVersion;
    i.apiMinor = raw->APIMinorVersion;
    // Taken at its full width, zero bytes included, whereas the name below stops at its first
    // zero.
    i.id = std::string(raw->PluginUniqueID, sizeof raw->PluginUniqueID);
    i.name = fixedString(raw->PluginName, sizeof raw->PluginName);
    i.type = raw->PluginType;
    return i;
}

Result<ExtendedInfo> Module::extendedInfo() const {
    const PluginExtendedInfoStruct* raw = rawExtendedInfo();
    if (raw == nullptr) return Error{"get extended info (13) returned no structure"};
    ExtendedInfo e;
    e.versionMajor = raw->PluginMajorVersion;
    e.versionMinor = raw->PluginMinorVersion;
    // A null text becomes an empty string, because building a std::string from null is undefined.
    e.description = raw->Description != nullptr ? raw->Description : "";
    e.about = raw->About != nullptr ? raw->About : "";
    e.extendedDataSize = raw->FreeFrameExtendedDataSize;
    e.extendedDataBlockNull = raw->FreeFrameExtendedDataBlock == nullptr;
    return e;
}

// The parameter list is read after the first successful initialisation and kept from then on.
// Initialising again does not replace it, so ParamInfo pointers handed out earlier stay valid. If
// the read fails, the return value is still the plug-in's success code, the reason goes into
// paramsError_, and the next initialise() tries again.
uint32_t Module::initialise() {
    const uint32_t r = callUInt(ffgl::kInitialiseV2, 0);
    if (r != ffgl::kSuccess) return r;
    initialised_ = true;
    if (!paramsRead_) {
        Result<std::vector<ParamInfo>> p = readParams();
        if (p) {
            params_ = std::move(p).value();
            paramsRead_ = true;
            paramsError_.clear();
        } else {
            paramsError_ = p.error();
        }
    }
    return r;
}

// The flag is cleared whatever the plug-in answers, so the destructor does not repeat the call.
// The cached parameters remain available.
uint32_t Module::deinitialise() {
    const uint32_t r = callUInt(ffgl::kDeinitialise, 0);
    initialised_ = false;
    return r;
}

uint32_t Module::capability(uint32_t code) const {
    return callUInt(ffgl::kGetPluginCaps, code);
}

uint32_t Module::parameterCount() const {
    return callUInt(ffgl::kGetNumParameters, 0);
}

std::optional<std::string> Module::parameterName(uint32_t index) const {
    const FFMixed r = call(ffgl::kGetParameterName, mixedFromUInt(index));
    if (isFailurePointer(r)) return std::nullopt;
    return std::string(static_cast<const char*>(r.PointerValue));
}

uint32_t Module::parameterType(uint32_t index) const {
    return callUInt(ffgl::kGetParameterType, index);
}

uint32_t Module::parameterDefaultBits(uint32_t index) const {
    return callUInt(ffgl::kGetParameterDefault, index);
}

// Reinterprets the 32 bits of the reply instead of converting the number: 0x3F800000 becomes 1.0.
float Module::parameterDefaultFloat(uint32_t index) const {
    return ffgl::floatFromBits(parameterDefaultBits(index));
}

// Sends the same request as parameterDefaultBits(), but reads the reply as a text pointer. It is
// meant for text parameters only, as a number's bits would be followed as an address.
std::optional<std::string> Module::parameterDefaultText(uint32_t index) const {
    const FFMixed r = call(ffgl::kGetParameterDefault, mixedFromUInt(index));
    if (isFailurePointer(r)) return std::nullopt;
    return std::string(static_cast<const char*>(r.PointerValue));
}

uint32_t Module::parameterElementCount(uint32_t index) const {
    return callUInt(ffgl::kGetNumParameterElements, index);
}

std::optional<std::string> Module::parameterElementName(uint32_t index, uint32_t element) const {
    GetParameterElementNameStruct q{index, element};
    const FFMixed r = call(ffgl::kGetParameterElementName, mixedFromPointer(&q));
    if (isFailurePointer(r)) return std::nullopt;
    return std::string(static_cast<const char*>(r.PointerValue));
}

uint32_t Module::parameterElementValueBits(uint32_t index, uint32_t element) const {
    GetParameterElementValueStruct q{index, element};
    return callPtr(ffgl::kGetParameterElementValue, &q);
}

uint32_t Module::parameterUsage(uint32_t index) const {
    return callUInt(ffgl::kGetParameterUsage, index);
}

uint32_t Module::separatorCount(uint32_t index) const {
    return callUInt(ffgl::kGetNumElementSeparators, index);
}

uint32_t Module::separatorElementIndex(uint32_t index, uint32_t separator) const {
    GetSeparatorElementIndexStruct q{index, separator};
    return callPtr(ffgl::kGetSeparatorElementIndex, &q);
}

// Offers the plug-in capacity - 1 bytes of a zeroed buffer. Capacity 0 is treated as 1, which
// keeps the subtraction from wrapping around. `code` is filled on failure as well.
std::optional<std::string> Module::parameterGroup(uint32_t index, uint32_t capacity, uint32_t* code) const {
    if (capacity == 0) capacity = 1;
    std::vector<char> buffer(capacity, '\0');
    GetStringStruct q{index, buffer.data(), capacity - 1};
    const uint32_t r = callPtr(ffgl::kGetParameterGroup, &q);
    if (code != nullptr) *code = r;
    if (r != ffgl::kSuccess) return std::nullopt;
    return std::string(buffer.data());  // the last byte is never written: terminated
}

uint32_t Module::defaultVisibility(uint32_t index) const {
    return callUInt(ffgl::kGetParameterVisibility, index);
}

// min and max are overwritten even when the call fails, with whatever the struct then holds, so
// the result has to be checked before using them.
uint32_t Module::range(uint32_t index, float& min, float& max) const {
    GetRangeStruct q{};
    q.parameterNumber = index;
    const uint32_t r = callPtr(ffgl::kGetRange, &q);
    min = q.range.min;
    max = q.range.max;
    return r;
}

// Builds the complete list or fails as a whole. A missing count, name, type, text default or
// option element ends the read with an error, while separators, group and range are optional and
// merely stay empty or unset.
Result<std::vector<ParamInfo>> Module::readParams() const {
    const uint32_t count = parameterCount();
    // Tested before reserve(), which would otherwise take the failure code for a number of
    // parameters.
    if (count == ffgl::kFailure) return Error{"parameter count (4) failed"};
    std::vector<ParamInfo> list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        ParamInfo p;
        p.index = i;
        std::optional<std::string> name = parameterName(i);
        if (!name) return Error{"parameter " + std::to_string(i) + " has no name (5)"};
        p.name = std::move(*name);
        p.type = parameterType(i);
        if (p.type == ffgl::kFailure) return Error{"parameter " + std::to_string(i) + " has no type (15)"};
        // The type decides how the default is read: as a pointer to text or as float bits.
        if (p.isText()) {
            std::optional<std::string> text = parameterDefaultText(i);
            if (!text) return Error{"text parameter " + std::to_string(i) + " has no default (6)"};
            p.defaultText = std::move(*text);
        } else {
            p.defaultValue = parameterDefaultFloat(i);
        }
        // Stored as returned for all types, so a parameter that is not an option may carry the
        // failure code here. Options are tested before the count is used as a loop limit.
        p.elementCount = parameterElementCount(i);
        if (p.isOption()) {
            if (p.elementCount == ffgl::kFailure) return Error{"option parameter " + p.name + ": element count failed"};
            for (uint32_t e = 0; e < p.elementCount; ++e) {
                std::optional<std::string> label = parameterElementName(i, e);
                if (!label)
                    return Error{"option parameter " + p.name + ": element " + std::to_string(e) + " has no name"};
                p.elements.push_back({std::move(*label), ffgl::floatFromBits(parameterElementValueBits(i, e))});
            }
        }
        const uint32_t seps = separatorCount(i);
        // A failure code means no separators here and must not become the loop limit.
        if (seps != ffgl::kFailure) {
            for (uint32_t s = 0; s < seps; ++s) p.separators.push_back(separatorElementIndex(i, s));
        }
        p.group = parameterGroup(i).value_or(std::string());
        p.defaultVisible = defaultVisibility(i) == ffgl::kTrue;
        float lo = 0.0f;
        float hi = 0.0f;
        // Text parameters are not asked for a range. For the others the values are kept only when
        // the call succeeds.
        if (!p.isText() && range(i, lo, hi) == ffgl::kSuccess) {
            p.hasRange = true;
            p.rangeMin = lo;
            p.rangeMax = hi;
        }
        list.push_back(std::move(p));
    }
    return list;
}

// The index doubles as the position, because readParams() appends one entry per index from 0
// upwards. Before a successful read the list is empty and the result is null.
const ParamInfo* Module::param(uint32_t index) const {
    return index < params_.size() ? &params_[index] : nullptr;
}

// Linear search with exact comparison; the first of several equal names is returned. The pointer
// refers into params_ and must not outlive the Module.
const ParamInfo* Module::findParam(const std::string& name) const {
    for (const ParamInfo& p : params_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

std::optional<uint32_t> Module::indexOf(const std::string& name) const {
    const ParamInfo* p = findParam(name);
    return p != nullptr ? std::optional<uint32_t>(p->index) : std::nullopt;
}

// Returns the cached value of the element, not its position; nullopt covers both an unknown
// parameter and an unknown label.
std::optional<float> Module::optionValue(const std::string& paramName, const std::string& label) const {
    const ParamInfo* p = findParam(paramName);
    if (p == nullptr) return std::nullopt;
    std::optional<size_t> e = p->findElement(label);
    if (!e) return std::nullopt;
    return p->elements[*e].value;
}

}  // namespace pw::host
