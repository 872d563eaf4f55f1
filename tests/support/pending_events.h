// The parameter events a plug-in object has pending, drained as a host does.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ffgl/plugin_manager.h"

namespace pwtest {

// index -> flags; nothing stays pending afterwards.
inline std::map<uint32_t, uint64_t> drainPendingEvents(ffgl::CFFGLPluginManager& plugin) {
    std::vector<ParamEventStruct> records(plugin.collectEvents(nullptr, 0));
    records.resize(plugin.collectEvents(records.data(), static_cast<uint32_t>(records.size())));
    std::map<uint32_t, uint64_t> out;
    for (const ParamEventStruct& r : records) out[r.ParameterNumber] = r.eventFlags;
    return out;
}

}  // namespace pwtest
