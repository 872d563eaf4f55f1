/*
 * Converts between a control's values and the text a person reads or types for them. colourHex
 * gives the text to show; enterText has the settings parser read what was typed and passes the
 * resulting changes to the viewer.
 */
#include "apps/view/text_entry.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "apps/common/settings.h"
#include "apps/view/viewer.h"

namespace pw::view {

std::string colourHex(const Control& control) {
    // A colour with fewer than three channels counts the absent ones as 1.
    const float h = control.values[0], s = control.values.size() > 1 ? control.values[1] : 1.0f,
                v = control.values.size() > 2 ? control.values[2] : 1.0f;
    // The hex --set turns into exactly these values, else the nearest.
    if (std::optional<std::string> exact = render::hexColour(h, s, v)) return *exact;
    float rgb[3];
    ImGui::ColorConvertHSVtoRGB(h, s, v, rgb[0], rgb[1], rgb[2]);
    // Room for #, six digits and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(std::lround(rgb[0] * 255.0f)),
                  static_cast<unsigned>(std::lround(rgb[1] * 255.0f)),
                  static_cast<unsigned>(std::lround(rgb[2] * 255.0f)));
    return text;
}

std::vector<host::ParamChange> enterText(Viewer& viewer, render::Plugin plugin, const Control& control,
                                         const std::string& typed) {
    // The parser knows parameters by name; the panel may show another.
    const host::Module& module = viewer.layer(plugin).instance->module();
    const std::string setting = module.param(control.params.front())->name + "=" + typed;
    std::vector<host::ParamChange> changes = viewer.settingsParser(plugin).parse({setting}, "typed");
    // A hex code says nothing of alpha, so any change the parser gives for the fourth channel is
    // dropped.
    if (control.kind == ControlKind::Colour && control.params.size() == 4) {
        const uint32_t alpha = control.params[3];
        changes.erase(std::remove_if(changes.begin(), changes.end(),
                                     [&](const host::ParamChange& c) { return c.index == alpha; }),
                      changes.end());
    }
    // Parsing is over by now, so a refused text has changed nothing.
    for (const host::ParamChange& c : changes) viewer.set(plugin, c);
    return changes;
}

}  // namespace pw::view
