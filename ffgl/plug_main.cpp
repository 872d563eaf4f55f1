// The module's entry points: plugMain dispatches every host call to the
// information instance (global calls) or to a live instance (per-instance
// calls). Nothing here throws and no input can make it dereference a stale or
// null pointer.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>

#include "ffgl/gl_entry_points.h"
#include "ffgl/module.h"
#include "ffgl/plugin.h"

namespace ffgl {

namespace {

// The information instance answers parameter queries; some hosts query before
// they initialise, so any global query builds it on demand.
std::mutex infoMutex;
// Guarded by infoMutex. It is only constructed: it gets no glSetup and no pushed defaults, so a
// plug-in's constructor must manage without a GL context.
std::unique_ptr<CFFGLPlugin> infoInstance;

// Per-instance calls only ever touch instances this module handed out.
std::mutex liveMutex;
// Guarded by liveMutex. An address enters once instantiate has finished set-up and leaves before
// deinstantiate begins the tear-down. Lookups compare addresses only, so an unknown id can be
// tested without reading the memory behind it.
std::unordered_set<const void*> liveInstances;

// Returns null when createInstance does. The pointer stays valid until dropInformation resets the
// owner; a query after that builds a new instance.
CFFGLPlugin* information() {
    std::lock_guard<std::mutex> lock(infoMutex);
    if (!infoInstance) infoInstance.reset(CFFGLPlugin::createInstance());
    return infoInstance.get();
}

void dropInformation() {
    std::lock_guard<std::mutex> lock(infoMutex);
    infoInstance.reset();
}

// The cast back from void* relies on ids having been made from a CFFGLPlugin pointer, as
// instantiate does. Handing out a pointer to a derived type instead could shift the address and
// break both the lookup and the cast.
CFFGLPlugin* liveInstance(void* id) {
    if (id == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(liveMutex);
    return liveInstances.count(id) != 0 ? static_cast<CFFGLPlugin*>(id) : nullptr;
}

// The failure answer for calls whose result the host reads as a pointer; the other calls fail with
// kFailure in the integer member.
FFMixed failurePointer() {
    return mixedFromPointer(reinterpret_cast<const void*>(kFailurePointer));
}

// Builds an instance, gives it its defaults, sets up GL and only then makes it known. Until
// release the unique_ptr owns the object, so each early return deletes it.
FFMixed instantiate(const FFGLViewportStruct* viewport) {
    if (viewport == nullptr) return failurePointer();
    std::unique_ptr<CFFGLPlugin> plugin(CFFGLPlugin::createInstance());
    if (!plugin) return failurePointer();
    // Each default goes through the same setter a host call would use, so the plug-in's own stored
    // values start in step with the registry. One refused default fails the whole instantiation.
    for (uint32_t i = 0; i < plugin->numParams(); ++i) {
        const uint32_t result = plugin->paramType(i) == kParamText ? plugin->setText(i, plugin->paramDefaultText(i))
                                                                   : plugin->setFloat(i, plugin->paramDefault(i));
        if (result != kSuccess) return failurePointer();
    }
    // Must come before glSetup, which may call GL functions through these entry points. No
    // tear-down is needed on this path because set-up has not started.
    if (!loadGLEntryPoints()) return failurePointer();
    if (plugin->glSetup(*viewport) != kSuccess) {
        plugin->glTeardown();
        return failurePointer();
    }
    // Inserting before releasing matters: if the insertion throws, the unique_ptr still owns the
    // object and deletes it.
    std::lock_guard<std::mutex> lock(liveMutex);
    liveInstances.insert(plugin.get());
    return mixedFromPointer(plugin.release());
}

// The id is withdrawn first, so a later call with it is refused. The inner scope ends the lock
// there, and the plug-in's own disconnect and tear-down run without holding it.
FFMixed deinstantiate(CFFGLPlugin* plugin) {
    {
        std::lock_guard<std::mutex> lock(liveMutex);
        liveInstances.erase(plugin);
    }
    if (plugin->isConnected()) plugin->disconnect();
    plugin->glTeardown();
    delete plugin;
    return mixedFromUInt(kSuccess);
}

// Works in two stages. The first switch holds the calls that need no information instance or that
// manage its lifetime; whatever is left, unknown codes included, builds that instance on demand
// and is answered from it.
FFMixed globalCall(uint32_t code, FFMixed input) {
    // Meaningful only for codes that take an integer; the others read PointerValue from the same
    // input and ignore this.
    const uint32_t index = input.UIntValue;
    switch (code) {
        case kGetInfo: return mixedFromPointer(&moduleInfo().info);
        case kGetExtendedInfo: return mixedFromPointer(&moduleInfo().extended);
        case kInitialiseV2: return mixedFromUInt(information() != nullptr ? kSuccess : kFailure);
        // Drops only the information instance. Live instances are separate objects and carry on.
        case kDeinitialise: dropInformation(); return mixedFromUInt(kSuccess);
        case kGetShortName: return mixedFromPointer(nullptr);
        case kGetNumFileParameterExtensions: return mixedFromUInt(0);
        case kGetFileParameterExtension: return mixedFromPointer(nullptr);
        case kInstantiateGL: return instantiate(static_cast<const FFGLViewportStruct*>(input.PointerValue));
        default: break;
    }

    CFFGLPlugin* info = information();
    if (info == nullptr) return mixedFromUInt(kFailure);
    switch (code) {
        case kGetNumParameters: return mixedFromUInt(info->numParams());
        case kGetParameterName: return mixedFromPointer(info->paramName(index));
        case kGetParameterDefault:
            // Checked here because the registry answers 0.0 for a missing parameter, which would
            // look like a real default.
            if (!info->hasParam(index)) return mixedFromUInt(kFailure);
            if (info->paramType(index) == kParamText) return mixedFromPointer(info->paramDefaultText(index));
            return mixedFromFloat(info->paramDefault(index));
        case kGetPluginCaps: return mixedFromUInt(info->capability(index));
        case kGetParameterType: return mixedFromUInt(info->paramType(index));
        case kGetNumParameterElements:
            // The count is 0 both for a missing parameter and for on/off and event parameters, so
            // hasParam has to tell failure from a true zero.
            return mixedFromUInt(info->hasParam(index) ? info->elementCount(index) : kFailure);
        case kGetParameterUsage: return mixedFromUInt(info->parameterUsage(index));
        case kGetParameterElementName: {
            const auto* q = static_cast<const GetParameterElementNameStruct*>(input.PointerValue);
            return mixedFromPointer(q != nullptr ? info->elementName(q->ParameterNumber, q->ElementNumber) : nullptr);
        }
        case kGetParameterElementValue: {
            const auto* q = static_cast<const GetParameterElementValueStruct*>(input.PointerValue);
            float value = 0.0f;
            if (q == nullptr || !info->elementValue(q->ParameterNumber, q->ElementNumber, &value))
                return mixedFromUInt(kFailure);
            return mixedFromFloat(value);
        }
        case kGetRange: {
            auto* q = static_cast<GetRangeStruct*>(input.PointerValue);
            if (q == nullptr || !info->hasParam(q->parameterNumber)) return mixedFromUInt(kFailure);
            const uint32_t options = info->elementCount(q->parameterNumber);
            const bool isOption = info->paramType(q->parameterNumber) == kParamOption;
            // An option parameter's value is an element index, so five options give the range 0 to
            // 4. Other types, and options with fewer than two elements, get 0 to 1.
            q->range = RangeStruct{0.0f, isOption && options > 1 ? static_cast<float>(options - 1) : 1.0f};
            return mixedFromUInt(kSuccess);
        }
        case kGetThumbnail: {
            auto* q = static_cast<GetThumbnailStruct*>(input.PointerValue);
            // The size is cleared although the call fails, so the host's structure describes an
            // empty picture instead of keeping old numbers.
            if (q != nullptr) q->width = q->height = 0;
            return mixedFromUInt(kFailure);
        }
        case kGetParameterVisibility:
            // paramVisible is false for a missing parameter too; without this check a bad index
            // would read as hidden.
            if (!info->hasParam(index)) return mixedFromUInt(kFailure);
            return mixedFromUInt(info->paramVisible(index) ? kTrue : kFalse);
        case kGetNumElementSeparators: return mixedFromUInt(info->separatorCount(index));
        case kGetSeparatorElementIndex: {
            const auto* q = static_cast<const GetSeparatorElementIndexStruct*>(input.PointerValue);
            return mixedFromUInt(q != nullptr ? info->separatorElement(q->ParameterNumber, q->SeparatorIndex)
                                              : kFailure);
        }
        case kGetParameterGroup: {
            const auto* q = static_cast<const GetStringStruct*>(input.PointerValue);
            if (q == nullptr || q->address == nullptr || q->maxToWrite == 0) return mixedFromUInt(kFailure);
            if (!info->hasParam(q->parameterNumber)) return mixedFromUInt(kFailure);
            const std::string& group = info->paramGroup(q->parameterNumber);
            // Copies the bytes that fit and adds no terminator: a 20-byte group with maxToWrite 16
            // writes 16 bytes, and an empty group writes none.
            std::memcpy(q->address, group.data(), std::min<size_t>(group.size(), q->maxToWrite));
            return mixedFromUInt(kSuccess);
        }
        default: return mixedFromUInt(kFailure);
    }
}

// Expects a plug-in that liveInstance has already confirmed; dispatch is the caller that ensures
// it. Structures passed by pointer are checked for null here before they are read.
FFMixed instanceCall(CFFGLPlugin* plugin, uint32_t code, FFMixed input) {
    const uint32_t index = input.UIntValue;
    switch (code) {
        case kGetParameterDisplay: {
            const char* text = plugin->parameterDisplay(index);
            return mixedFromPointer(text);
        }
        case kSetParameter: {
            const auto* p = static_cast<const SetParameterStruct*>(input.PointerValue);
            if (p == nullptr) return mixedFromUInt(kFailure);
            // The type decides which member of the value is read. A missing index has type
            // kFailure and so takes the float path, which means setFloat overrides can be handed
            // indices outside the registry.
            if (plugin->paramType(p->ParameterNumber) == kParamText)
                return mixedFromUInt(
                    plugin->setText(p->ParameterNumber, static_cast<const char*>(p->NewParameterValue.PointerValue)));
            // The host sends the float's bit pattern in the integer member, so it is reinterpreted
            // and not converted: 0x3F800000 arrives as 1.0.
            return mixedFromUInt(plugin->setFloat(p->ParameterNumber, floatFromBits(p->NewParameterValue.UIntValue)));
        }
        case kGetParameter:
            // Out of range reads 0.0: hosts take the answer as a float, and the failure bits are NaN.
            if (!plugin->hasParam(index)) return mixedFromFloat(0.0f);
            if (plugin->paramType(index) == kParamText) return mixedFromPointer(plugin->getText(index));
            return mixedFromFloat(plugin->getFloat(index));
        case kGetInputStatus: return mixedFromUInt(plugin->inputStatus(index));
        case kProcessOpenGL: {
            const auto* frame = static_cast<const ProcessOpenGLStruct*>(input.PointerValue);
            if (frame == nullptr) return mixedFromUInt(kFailure);
            // A host may draw without ever sending kConnect, or draw again after kDisconnect;
            // either way the frame connects the plug-in first.
            if (!plugin->isConnected()) plugin->connect();
            return mixedFromUInt(plugin->processFrame(*frame));
        }
        // The plug-in is deleted inside this call, so nothing may touch the pointer afterwards.
        case kDeinstantiateGL: return deinstantiate(plugin);
        case kSetTime: {
            const auto* seconds = static_cast<const double*>(input.PointerValue);
            return mixedFromUInt(seconds != nullptr ? plugin->setTime(*seconds) : kFailure);
        }
        case kConnect: return mixedFromUInt(plugin->connect());
        case kDisconnect: return mixedFromUInt(plugin->disconnect());
        case kResize: {
            const auto* vp = static_cast<const FFGLViewportStruct*>(input.PointerValue);
            return mixedFromUInt(vp != nullptr ? plugin->resize(*vp) : kFailure);
        }
        case kSetParameterElementValue: return mixedFromUInt(kFailure);
        case kSetBeatInfo: {
            const auto* beat = static_cast<const SetBeatinfoStruct*>(input.PointerValue);
            return mixedFromUInt(beat != nullptr ? plugin->setBeat(beat->bpm, beat->barPhase) : kFailure);
        }
        case kSetHostInfo: {
            const auto* host = static_cast<const SetHostinfoStruct*>(input.PointerValue);
            return mixedFromUInt(host != nullptr ? plugin->setHostInfo(host->name, host->version) : kFailure);
        }
        case kSetSampleRate: return mixedFromUInt(plugin->setSampleRate(index));
        case kGetParameterVisibility:
            if (!plugin->hasParam(index)) return mixedFromUInt(kFailure);
            return mixedFromUInt(plugin->paramVisible(index) ? kTrue : kFalse);
        case kGetParameterEvents: {
            auto* q = static_cast<GetParamEventsStruct*>(input.PointerValue);
            if (q == nullptr) return mixedFromUInt(kFailure);
            // numEvents is the array's capacity on the way in and the count on the way out. With
            // three parameters pending, a query with null events sets it to 3 and clears nothing;
            // a second query with room for three fetches and clears them.
            q->numEvents = plugin->collectEvents(q->events, q->numEvents);
            return mixedFromUInt(kSuccess);
        }
        case kEnablePluginCap: return mixedFromUInt(kFailure);
        case kGetParameterDisplayName: {
            const auto* q = static_cast<const GetStringStruct*>(input.PointerValue);
            return mixedFromUInt(q != nullptr && plugin->hasParam(q->parameterNumber) ? kSuccess : kFailure);
        }
        default: return mixedFromUInt(kFailure);
    }
}

// Must list every code instanceCall handles except kGetParameterVisibility, which also has a
// global answer and is routed by dispatch. A code handled there but left out here would go to
// globalCall instead.
bool isInstanceCode(uint32_t code) {
    switch (code) {
        case kGetParameterDisplay:
        case kSetParameter:
        case kGetParameter:
        case kGetInputStatus:
        case kProcessOpenGL:
        case kDeinstantiateGL:
        case kSetTime:
        case kConnect:
        case kDisconnect:
        case kResize:
        case kSetParameterElementValue:
        case kSetBeatInfo:
        case kSetHostInfo:
        case kSetSampleRate:
        case kGetParameterEvents:
        case kEnablePluginCap:
        case kGetParameterDisplayName: return true;
        default: return false;
    }
}

FFMixed dispatch(uint32_t code, FFMixed input, void* instanceID) {
    // Visibility answers for the instance when there is one, else the default.
    if (code == kGetParameterVisibility && instanceID != nullptr) {
        CFFGLPlugin* plugin = liveInstance(instanceID);
        // An id that is not live fails outright; it does not fall back to the default visibility.
        return plugin != nullptr ? instanceCall(plugin, code, input) : mixedFromUInt(kFailure);
    }
    // Global codes ignore instanceID, so they are answered whatever id comes with them.
    if (!isInstanceCode(code)) return globalCall(code, input);
    CFFGLPlugin* plugin = liveInstance(instanceID);
    // The display text is read as a pointer, so its failure must be the pointer form.
    if (plugin == nullptr) return code == kGetParameterDisplay ? failurePointer() : mixedFromUInt(kFailure);
    return instanceCall(plugin, code, input);
}

}  // namespace

}  // namespace ffgl

// Exceptions must not cross this C interface into the host, so an allocation failure or a throwing
// plug-in becomes an ordinary failure answer. Locks taken on the way are released as the stack
// unwinds.
FFGL_EXPORT FFMixed FFGL_CALL plugMain(uint32_t functionCode, FFMixed inputValue, void* instanceID) {
    try {
        return ffgl::dispatch(functionCode, inputValue, instanceID);
    } catch (...) {
        FFMixed failure;
        // The members share storage and the integer is narrower than a 64-bit pointer, so nulling
        // the pointer first gives the remaining bytes a defined value.
        failure.PointerValue = nullptr;
        failure.UIntValue = ffgl::kFailure;
        return failure;
    }
}

FFGL_EXPORT void FFGL_CALL SetLogCallback(FFGLLogFunc log) {
    ffgl::setHostLog(log);
}
