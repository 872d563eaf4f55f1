/*
 * Gives the FFGL layer this plug-in's identity and a way to create its instances.
 */
#include "ffgl/module.h"
#include "effect/effect_plugin.h"

namespace ffgl {

const ModuleInfo& moduleInfo() {
    // Built on the first call and kept for the life of the module, so the returned reference and
    // the strings it points to stay valid between calls.
    static const ModuleInfo info{
        PluginInfoStruct{2, 1, {'P', 'W', 'L', 'X'}, "Prismwell", kTypeEffect},
        PluginExtendedInfoStruct{PW_VERSION_MAJOR, PW_VERSION_MINOR,
                                 "Prismwell effect (colour only): Source Color (Own Style or Follow a Prismwell source "
                                 "on Link A-D), Color Mix, Colorize, Saturation, Hue Rotate / Hue Run, RGB, Exposure, "
                                 "Contrast, Gamma, Darken, Temp / Tint, Blackout, Duotone, Gradient Map, Posterize, 7 "
                                 "Color Run, Palette Run - palette colours shown and editable (Map Color A-H).",
                                 "Orvane - https://orvane.com", 0, nullptr},
    };
    return info;
}

// Ownership passes to the caller, which receives a plain pointer from new.
CFFGLPlugin* CFFGLPlugin::createInstance() {
    return new pw::PrismwellEffect();
}

}  // namespace ffgl
