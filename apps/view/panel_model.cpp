/*
 * Builds a plug-in's controls in one pass over its parameters, then keeps them current from frame
 * events and from values about to be sent. Updates find their control by parameter index through
 * controlOf(). In each control, values[i] belongs to params[i], and a colour's first parameter is
 * its hue, which decides its name and visibility. The model keeps a pointer to the instance and
 * asks it again for names and value texts, so the instance must outlive it.
 */
#include "apps/view/panel_model.h"

#include <algorithm>

#include "apps/common/colour_params.h"

namespace pw::view {
namespace {

ControlKind kindOf(const host::ParamInfo& p) {
    switch (p.type) {
        case ffgl::kParamBoolean: return ControlKind::Toggle;
        case ffgl::kParamEvent: return ControlKind::Event;
        case ffgl::kParamOption: return ControlKind::Option;
        case ffgl::kParamText: return ControlKind::Text;
        case ffgl::kParamHue: return ControlKind::Colour;
        // Every other type becomes a slider, including a colour companion that no hue parameter
        // has claimed.
        default: return ControlKind::Slider;
    }
}

// A hue parameter and its companions, in picker order; missing ones are left out.
std::vector<uint32_t> colourIndices(const host::Module& module, const host::ParamInfo& hue) {
    // Dropping missing companions shifts the later ones: hue 4, _Sat 5 and _Alpha 7 without a _Bri
    // give {4, 5, 7}, so a slot number alone does not tell the channel.
    std::vector<uint32_t> out;
    for (const host::ParamInfo* p : render::colourParams(module, hue)) {
        if (p != nullptr) out.push_back(p->index);
    }
    return out;
}

}  // namespace

const char* kindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Slider: return "slider";
        case ControlKind::Option: return "option";
        case ControlKind::Toggle: return "toggle";
        case ControlKind::Event: return "event";
        case ControlKind::Colour: return "colour";
        case ControlKind::Text: return "text";
    }
    // Reached only by a value outside the enum.
    return "?";
}

PanelModel::PanelModel(host::Instance& instance) : instance_(&instance) {
    const host::Module& module = instance.module();
    std::vector<bool> taken(module.parameterCount(), false);
    for (const host::ParamInfo& p : module.params()) {
        // Skips parameters that an earlier control owns: a hue at 3 that claims 3 to 6 makes the
        // loop pass over 4, 5 and 6. The range test comes first because it guards the lookup in
        // taken.
        if (p.index >= taken.size() || taken[p.index]) continue;
        Control c;
        c.kind = kindOf(p);
        c.params = c.kind == ControlKind::Colour ? colourIndices(module, p) : std::vector<uint32_t>{p.index};
        for (uint32_t i : c.params) taken[i] = true;
        const std::optional<std::string> display = instance.displayName(p.index);
        c.name = display && !display->empty() ? *display : p.name;
        for (uint32_t i : c.params) c.values.push_back(instance.getFloat(i));
        if (c.kind == ControlKind::Text) c.text = instance.getText(p.index).value_or("");
        c.visible = instance.visibility(p.index) != ffgl::kFalse;
        // Needs kind and params, which are set above.
        readText(c);

        auto group =
            std::find_if(groups_.begin(), groups_.end(), [&](const ControlGroup& g) { return g.name == p.group; });
        // Groups appear in the order of their first parameter. insert() returns an iterator to the
        // new group, which stays usable even if the vector had to grow.
        if (group == groups_.end()) group = groups_.insert(groups_.end(), ControlGroup{p.group, {}});
        group->controls.push_back(std::move(c));
    }
    // Ungrouped parameters come first, as a host lists them above the sections.
    std::stable_partition(groups_.begin(), groups_.end(), [](const ControlGroup& g) { return g.name.empty(); });
}

// The pointer stays good while the model lives in place, since groups and controls are not added
// or moved after construction.
Control* PanelModel::controlOf(uint32_t param) {
    for (ControlGroup& g : groups_) {
        for (Control& c : g.controls) {
            if (std::find(c.params.begin(), c.params.end(), param) != c.params.end()) return &c;
        }
    }
    return nullptr;
}

const Control* PanelModel::shownControl(const std::string& name) const {
    for (const ControlGroup& g : groups_) {
        for (const Control& c : g.controls) {
            // When two shown controls share a name, the first in panel order wins.
            if (c.visible && c.name == name) return &c;
        }
    }
    return nullptr;
}

std::vector<std::string> PanelModel::shownNames() const {
    std::vector<std::string> out;
    for (const ControlGroup& g : groups_) {
        for (const Control& c : g.controls) {
            if (c.visible) out.push_back(c.name);
        }
    }
    return out;
}

void PanelModel::apply(const std::vector<host::EventUpdate>& events) {
    for (const host::EventUpdate& e : events) {
        Control* c = controlOf(e.index);
        // Events for parameters that no control owns are ignored.
        if (c == nullptr) continue;
        // A colour shows and hides with its hue parameter.
        if (e.visible && e.index == c->params.front()) c->visible = *e.visible;
        // A value may belong to any channel of a colour, so setValue() finds its slot.
        if (e.value) setValue(e.index, *e.value);
        if (e.text) c->text = *e.text;
        // This event only says that the name changed, so the new one is read from the instance. An
        // empty answer keeps the old name.
        if ((e.flags & ffgl::kEventDisplayName) != 0 && e.index == c->params.front()) {
            const std::optional<std::string> display = instance_->displayName(e.index);
            if (display && !display->empty()) c->name = *display;
        }
    }
}

void PanelModel::setValue(uint32_t param, float value) {
    Control* c = controlOf(param);
    if (c == nullptr) return;
    // The position in params is also the position in values: parameter 6 in {4, 5, 6} writes
    // values[2]. controlOf() has already made sure it is found.
    const size_t slot = std::find(c->params.begin(), c->params.end(), param) - c->params.begin();
    c->values[slot] = value;
}

void PanelModel::setText(uint32_t param, const std::string& text) {
    if (Control* c = controlOf(param)) c->text = text;
}

void PanelModel::refreshTexts() {
    for (ControlGroup& g : groups_) {
        for (Control& c : g.controls) {
            // Hidden controls keep their old text until a refresh after they are shown again.
            if (c.visible) readText(c);
        }
    }
}

void PanelModel::readText(Control& control) {
    // A text control's text is its own value, which a value text must not overwrite, and a
    // colour's hex text is made from its values when needed.
    if (control.kind == ControlKind::Text || control.kind == ControlKind::Colour) return;
    control.text = instance_->displayText(control.params.front()).value_or("");
}

}  // namespace pw::view
