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
std::unique_ptr<CFFGLPlugin> infoInstance;

// Per-instance calls only ever touch instances this module handed out.
std::mutex liveMutex;
std::unordered_set<const void*> liveInstances;

CFFGLPlugin* information() {
    std::lock_guard<std::mutex> lock(infoMutex);
    if (!infoInstance) infoInstance.reset(CFFGLPlugin::createInstance());
    return infoInstance.get();
}

void dropInformation() {
    std::lock_guard<std::mutex> lock(infoMutex);
    infoInstance.reset();
}

CFFGLPlugin* liveInstance(void* id) {
    if (id == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(liveMutex);
    return liveInstances.count(id) != 0 ? static_cast<CFFGLPlugin*>(id) : nullptr;
}

FFMixed fromUInt(uint32_t value) {
    FFMixed m;
    m.PointerValue = nullptr;
    m.UIntValue = value;
    return m;
}

FFMixed fromFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return fromUInt(bits);
}

FFMixed fromPointer(const void* p) {
    FFMixed m;
    m.PointerValue = const_cast<void*>(p);
    return m;
}

FFMixed failurePointer() { return fromPointer(reinterpret_cast<const void*>(kFailurePointer)); }

float toFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

FFMixed instantiate(const FFGLViewportStruct* viewport) {
    if (viewport == nullptr) return failurePointer();
    std::unique_ptr<CFFGLPlugin> plugin(CFFGLPlugin::createInstance());
    if (!plugin) return failurePointer();
    for (uint32_t i = 0; i < plugin->numParams(); ++i) {
        const uint32_t result = plugin->paramType(i) == kParamText
                                    ? plugin->setText(i, plugin->paramDefaultText(i))
                                    : plugin->setFloat(i, plugin->paramDefault(i));
        if (result != kSuccess) return failurePointer();
    }
    if (!loadGLEntryPoints()) return failurePointer();
    if (plugin->glSetup(*viewport) != kSuccess) {
        plugin->glTeardown();
        return failurePointer();
    }
    std::lock_guard<std::mutex> lock(liveMutex);
    liveInstances.insert(plugin.get());
    return fromPointer(plugin.release());
}

FFMixed deinstantiate(CFFGLPlugin* plugin) {
    {
        std::lock_guard<std::mutex> lock(liveMutex);
        liveInstances.erase(plugin);
    }
    if (plugin->isConnected()) plugin->disconnect();
    plugin->glTeardown();
    delete plugin;
    return fromUInt(kSuccess);
}

FFMixed globalCall(uint32_t code, FFMixed input) {
    const uint32_t index = input.UIntValue;
    switch (code) {
        case kGetInfo: return fromPointer(&moduleInfo().info);
        case kGetExtendedInfo: return fromPointer(&moduleInfo().extended);
        case kInitialiseV2: return fromUInt(information() != nullptr ? kSuccess : kFailure);
        case kDeinitialise: dropInformation(); return fromUInt(kSuccess);
        case kGetShortName: return fromPointer(nullptr);
        case kGetNumFileParameterExtensions: return fromUInt(0);
        case kGetFileParameterExtension: return fromPointer(nullptr);
        case kInstantiateGL: return instantiate(static_cast<const FFGLViewportStruct*>(input.PointerValue));
        default: break;
    }

    CFFGLPlugin* info = information();
    if (info == nullptr) return fromUInt(kFailure);
    switch (code) {
        case kGetNumParameters: return fromUInt(info->numParams());
        case kGetParameterName: return fromPointer(info->paramName(index));
        case kGetParameterDefault:
            if (!info->hasParam(index)) return fromUInt(kFailure);
            if (info->paramType(index) == kParamText) return fromPointer(info->paramDefaultText(index));
            return fromFloat(info->paramDefault(index));
        case kGetPluginCaps: return fromUInt(info->capability(index));
        case kGetParameterType: return fromUInt(info->paramType(index));
        case kGetNumParameterElements:
            return fromUInt(info->hasParam(index) ? info->elementCount(index) : kFailure);
        case kGetParameterUsage: return fromUInt(info->parameterUsage(index));
        case kGetParameterElementName: {
            const auto* q = static_cast<const GetParameterElementNameStruct*>(input.PointerValue);
            return fromPointer(q != nullptr ? info->elementName(q->ParameterNumber, q->ElementNumber) : nullptr);
        }
        case kGetParameterElementValue: {
            const auto* q = static_cast<const GetParameterElementValueStruct*>(input.PointerValue);
            float value = 0.0f;
            if (q == nullptr || !info->elementValue(q->ParameterNumber, q->ElementNumber, &value))
                return fromUInt(kFailure);
            return fromFloat(value);
        }
        case kGetRange: {
            auto* q = static_cast<GetRangeStruct*>(input.PointerValue);
            if (q == nullptr || !info->hasParam(q->parameterNumber)) return fromUInt(kFailure);
            const uint32_t options = info->elementCount(q->parameterNumber);
            const bool isOption = info->paramType(q->parameterNumber) == kParamOption;
            q->range = RangeStruct{0.0f, isOption && options > 1 ? static_cast<float>(options - 1) : 1.0f};
            return fromUInt(kSuccess);
        }
        case kGetThumbnail: {
            auto* q = static_cast<GetThumbnailStruct*>(input.PointerValue);
            if (q != nullptr) q->width = q->height = 0;
            return fromUInt(kFailure);
        }
        case kGetParameterVisibility:
            if (!info->hasParam(index)) return fromUInt(kFailure);
            return fromUInt(info->paramVisible(index) ? kTrue : kFalse);
        case kGetNumElementSeparators: return fromUInt(info->separatorCount(index));
        case kGetSeparatorElementIndex: {
            const auto* q = static_cast<const GetSeparatorElementIndexStruct*>(input.PointerValue);
            return fromUInt(q != nullptr ? info->separatorElement(q->ParameterNumber, q->SeparatorIndex) : kFailure);
        }
        case kGetParameterGroup: {
            const auto* q = static_cast<const GetStringStruct*>(input.PointerValue);
            if (q == nullptr || q->address == nullptr || q->maxToWrite == 0) return fromUInt(kFailure);
            if (!info->hasParam(q->parameterNumber)) return fromUInt(kFailure);
            const std::string& group = info->paramGroup(q->parameterNumber);
            std::memcpy(q->address, group.data(), std::min<size_t>(group.size(), q->maxToWrite));
            return fromUInt(kSuccess);
        }
        default: return fromUInt(kFailure);
    }
}

FFMixed instanceCall(CFFGLPlugin* plugin, uint32_t code, FFMixed input) {
    const uint32_t index = input.UIntValue;
    switch (code) {
        case kGetParameterDisplay: {
            const char* text = plugin->parameterDisplay(index);
            return fromPointer(text);
        }
        case kSetParameter: {
            const auto* p = static_cast<const SetParameterStruct*>(input.PointerValue);
            if (p == nullptr) return fromUInt(kFailure);
            if (plugin->paramType(p->ParameterNumber) == kParamText)
                return fromUInt(plugin->setText(p->ParameterNumber,
                                                static_cast<const char*>(p->NewParameterValue.PointerValue)));
            return fromUInt(plugin->setFloat(p->ParameterNumber, toFloat(p->NewParameterValue.UIntValue)));
        }
        case kGetParameter:
            if (!plugin->hasParam(index)) return fromUInt(kFailure);
            if (plugin->paramType(index) == kParamText) return fromPointer(plugin->getText(index));
            return fromFloat(plugin->getFloat(index));
        case kGetInputStatus: return fromUInt(plugin->inputStatus(index));
        case kProcessOpenGL: {
            const auto* frame = static_cast<const ProcessOpenGLStruct*>(input.PointerValue);
            if (frame == nullptr) return fromUInt(kFailure);
            if (!plugin->isConnected()) plugin->connect();
            return fromUInt(plugin->processFrame(*frame));
        }
        case kDeinstantiateGL: return deinstantiate(plugin);
        case kSetTime: {
            const auto* seconds = static_cast<const double*>(input.PointerValue);
            return fromUInt(seconds != nullptr ? plugin->setTime(*seconds) : kFailure);
        }
        case kConnect: return fromUInt(plugin->connect());
        case kDisconnect: return fromUInt(plugin->disconnect());
        case kResize: {
            const auto* vp = static_cast<const FFGLViewportStruct*>(input.PointerValue);
            return fromUInt(vp != nullptr ? plugin->resize(*vp) : kFailure);
        }
        case kSetParameterElementValue: return fromUInt(kFailure);
        case kSetBeatInfo: {
            const auto* beat = static_cast<const SetBeatinfoStruct*>(input.PointerValue);
            return fromUInt(beat != nullptr ? plugin->setBeat(beat->bpm, beat->barPhase) : kFailure);
        }
        case kSetHostInfo: {
            const auto* host = static_cast<const SetHostinfoStruct*>(input.PointerValue);
            return fromUInt(host != nullptr ? plugin->setHostInfo(host->name, host->version) : kFailure);
        }
        case kSetSampleRate: return fromUInt(plugin->setSampleRate(index));
        case kGetParameterVisibility:
            if (!plugin->hasParam(index)) return fromUInt(kFailure);
            return fromUInt(plugin->paramVisible(index) ? kTrue : kFalse);
        case kGetParameterEvents: {
            auto* q = static_cast<GetParamEventsStruct*>(input.PointerValue);
            if (q == nullptr) return fromUInt(kFailure);
            q->numEvents = plugin->collectEvents(q->events, q->numEvents);
            return fromUInt(kSuccess);
        }
        case kEnablePluginCap: return fromUInt(kFailure);
        case kGetParameterDisplayName: {
            const auto* q = static_cast<const GetStringStruct*>(input.PointerValue);
            return fromUInt(q != nullptr && plugin->hasParam(q->parameterNumber) ? kSuccess : kFailure);
        }
        default: return fromUInt(kFailure);
    }
}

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
        return plugin != nullptr ? instanceCall(plugin, code, input) : fromUInt(kFailure);
    }
    if (!isInstanceCode(code)) return globalCall(code, input);
    CFFGLPlugin* plugin = liveInstance(instanceID);
    if (plugin == nullptr) return code == kGetParameterDisplay ? failurePointer() : fromUInt(kFailure);
    return instanceCall(plugin, code, input);
}

}  // namespace

}  // namespace ffgl

FFGL_EXPORT FFMixed FFGL_CALL plugMain(uint32_t functionCode, FFMixed inputValue, void* instanceID) {
    try {
        return ffgl::dispatch(functionCode, inputValue, instanceID);
    } catch (...) {
        FFMixed failure;
        failure.PointerValue = nullptr;
        failure.UIntValue = ffgl::kFailure;
        return failure;
    }
}

FFGL_EXPORT void FFGL_CALL SetLogCallback(FFGLLogFunc log) {
    ffgl::setHostLog(log);
}
