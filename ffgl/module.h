// What each plug-in module supplies to the FFGL layer, and the module-wide
// services the layer offers back.
#pragma once

#include "ffgl/abi.h"

namespace ffgl {

struct ModuleInfo {
    PluginInfoStruct info;
    PluginExtendedInfoStruct extended;
};

// Defined once by each module, next to its plug-in class.
const ModuleInfo& moduleInfo();

// Sends a message to the host's log when the host registered a callback.
void hostLog(const char* message);
// Keeps the host's log callback for the whole module (null removes it).
void setHostLog(FFGLLogFunc log);

}  // namespace ffgl
