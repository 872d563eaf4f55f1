#include "apps/view/parameter_widgets.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "apps/view/viewer.h"

namespace pw::view {
namespace {

// The value text as an ImGui format: shown as it is, with no number in it.
std::string literalFormat(const std::string& text) {
    std::string out;
    for (char ch : text) {
        out += ch;
        if (ch == '%') out += '%';
    }
    return out;
}

// The option element nearest a value.
size_t nearestElement(const host::ParamInfo& p, float value) {
    size_t best = 0;
    for (size_t i = 1; i < p.elements.size(); ++i) {
        if (std::abs(p.elements[i].value - value) < std::abs(p.elements[best].value - value)) best = i;
    }
    return best;
}

void optionWidget(Viewer& viewer, render::Plugin plugin, const host::ParamInfo& p, const Control& c) {
    if (p.elements.empty()) return;
    const size_t current = nearestElement(p, c.values[0]);
    if (!ImGui::BeginCombo(c.name.c_str(), p.elements[current].label.c_str())) return;
    for (size_t i = 0; i < p.elements.size(); ++i) {
        if (std::find(p.separators.begin(), p.separators.end(), i) != p.separators.end()) ImGui::Separator();
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(p.elements[i].label.c_str(), i == current) && i != current)
            viewer.set(plugin, {p.index, p.elements[i].value});
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void colourWidget(Viewer& viewer, render::Plugin plugin, const Control& c) {
    float hsva[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::copy(c.values.begin(), c.values.end(), hsva);
    ImGuiColorEditFlags flags =
        ImGuiColorEditFlags_InputHSV | ImGuiColorEditFlags_DisplayHSV | ImGuiColorEditFlags_Float;
    flags |= c.params.size() == 4 ? ImGuiColorEditFlags_AlphaBar : ImGuiColorEditFlags_NoAlpha;
    if (!ImGui::ColorEdit4(c.name.c_str(), hsva, flags)) return;
    for (size_t i = 0; i < c.params.size(); ++i) {
        if (hsva[i] != c.values[i]) viewer.set(plugin, {c.params[i], hsva[i]});
    }
}

void drawControl(Viewer& viewer, render::Plugin plugin, const host::Module& module, const Control& c) {
    const host::ParamInfo& p = *module.param(c.params.front());
    ImGui::PushID(static_cast<int>(p.index));
    switch (c.kind) {
        case ControlKind::Slider: {
            float v = c.values[0];
            if (ImGui::SliderFloat(c.name.c_str(), &v, 0.0f, 1.0f, literalFormat(c.text).c_str(),
                                   ImGuiSliderFlags_NoRoundToFormat | ImGuiSliderFlags_AlwaysClamp)) {
                viewer.set(plugin, {p.index, v});
            }
            break;
        }
        case ControlKind::Option: optionWidget(viewer, plugin, p, c); break;
        case ControlKind::Toggle: {
            bool on = c.values[0] >= 0.5f;
            if (ImGui::Checkbox(c.name.c_str(), &on)) viewer.set(plugin, {p.index, on ? 1.0f : 0.0f});
            break;
        }
        case ControlKind::Event:
            if (ImGui::Button(c.name.c_str())) viewer.set(plugin, {p.index, 1.0f});
            break;
        case ControlKind::Colour: colourWidget(viewer, plugin, c); break;
        case ControlKind::Text: {
            std::string text = c.text;
            if (ImGui::InputText(c.name.c_str(), &text, ImGuiInputTextFlags_EnterReturnsTrue))
                viewer.set(plugin, {p.index, text});
            break;
        }
    }
    ImGui::PopID();
}

}  // namespace

void drawParameterWidgets(Viewer& viewer, render::Plugin plugin) {
    Layer& layer = viewer.layer(plugin);
    const host::Module& module = layer.instance->module();
    for (const ControlGroup& group : layer.panel->groups()) {
        const bool shown =
            std::any_of(group.controls.begin(), group.controls.end(), [](const Control& c) { return c.visible; });
        if (!shown) continue;
        if (!group.name.empty() && !ImGui::CollapsingHeader(group.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
            continue;
        for (const Control& c : group.controls) {
            if (c.visible) drawControl(viewer, plugin, module, c);
        }
    }
}

}  // namespace pw::view
