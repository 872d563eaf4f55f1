/*
 * Turns the panel's model and the preview layout into one indented JSON text. It runs no frame, so
 * it tells the state as the last events and queued changes left it. The ordered JSON type keeps
 * keys in the order they are added here, which keeps the output steady for comparison.
 */
#include "apps/view/panel_json.h"

#include <nlohmann/json.hpp>

#include "apps/view/text_entry.h"
#include "apps/view/viewer.h"

namespace pw::view {
namespace {

using Json = nlohmann::ordered_json;

// What the control's widget shows: an option's label, a colour's channels, the value text.
Json shownValue(const host::Module& module, const Control& c) {
    // The JSON type follows the kind: a label for an option, an array for a colour, a string for a
    // text, and one number for the rest.
    switch (c.kind) {
        case ControlKind::Option: {
            const host::ParamInfo& p = *module.param(c.params.front());
            for (const host::ParamElement& e : p.elements) {
                // Compared exactly; a value that matches no element is written as the number
                // itself.
                if (e.value == c.values[0]) return e.label;
            }
            return c.values[0];
        }
        // One number per parameter in the order of params, so a colour without all its companions
        // gives a shorter array.
        case ControlKind::Colour: return c.values;
        case ControlKind::Text: return c.text;
        default: return c.values[0];
    }
}

Json pluginJson(Viewer& viewer, render::Plugin plugin) {
    const Layer& layer = viewer.layer(plugin);
    const host::Module& module = layer.instance->module();
    Json groups = Json::array();
    for (const ControlGroup& g : layer.panel->groups()) {
        Json controls = Json::array();
        for (const Control& c : g.controls) {
            if (!c.visible) continue;
            // A colour's text is its hex field's.
            controls.push_back({{"name", c.name},
                                {"kind", kindName(c.kind)},
                                {"value", shownValue(module, c)},
                                {"text", c.kind == ControlKind::Colour ? colourHex(c) : c.text}});
        }
        // A group whose controls are all hidden is left out, not written with an empty list.
        if (!controls.empty()) groups.push_back({{"group", g.name}, {"controls", std::move(controls)}});
    }
    return groups;
}

}  // namespace

// The "brand" key is present only when brand colours are set, so a reader must allow for its
// absence.
std::string panelJson(Viewer& viewer, const std::vector<Preview>& previews, int windowWidth, int windowHeight) {
    Json doc;
    doc["window"] = {{"width", windowWidth}, {"height", windowHeight}};
    Json shown = Json::array();
    for (const Preview& p : previews) {
        shown.push_back({{"plugin", render::pluginName(p.plugin)},
                         {"x", p.rect.x},
                         {"y", p.rect.y},
                         {"width", p.rect.width},
                         {"height", p.rect.height},
                         {"scale", p.scale}});
    }
    doc["previews"] = std::move(shown);
    // The swatches the panel shows, when brand colours were set.
    if (!viewer.brand().empty()) {
        Json brand = Json::array();
        for (const render::Rgb8& c : viewer.brand()) brand.push_back(render::hexText(c));
        doc["brand"] = std::move(brand);
    }
    doc["source"] = pluginJson(viewer, render::Plugin::Source);
    doc["effect"] = pluginJson(viewer, render::Plugin::Effect);
    return doc.dump(2) + "\n";
}

}  // namespace pw::view
