/*
 * Connects the colour source to the FFGL layer: one function supplies the identity and
 * description, the other creates an instance.
 */
#include "ffgl/module.h"
#include "source/source_plugin.h"

namespace ffgl {

const ModuleInfo& moduleInfo() {
    // Built on the first call and kept until exit, so the returned reference stays valid between
    // calls.
    static const ModuleInfo info{
        PluginInfoStruct{2, 1, {'P', 'W', 'L', 'S'}, "Prismwell", kTypeSource},
        PluginExtendedInfoStruct{PW_VERSION_MAJOR, PW_VERSION_MINOR,
                                 "Prismwell: colour source - Solid, Combo Split, Gradient, Radial, Angular, 60-30-10 x "
                                 "62 palettes + Custom, and 7 Color: a self-running 7-colour strip (12 modes, 5 "
                                 "layouts, LED pixels). Palette colours shown and editable (Color A-H, 1-8 colours), "
                                 "Center X/Y, Spin, BPM sync. Link A-D: the Prismwell effect can follow it.",
                                 "Orvane - https://orvane.com", 0, nullptr},
    };
    return info;
}

CFFGLPlugin* CFFGLPlugin::createInstance() {
    // Nothing here keeps the pointer, so the instance's lifetime is the caller's to manage.
    return new pw::PrismwellSource();
}

}  // namespace ffgl
