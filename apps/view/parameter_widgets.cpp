/*
 * Draws one plug-in's controls afresh each frame from the panel model's current values and turns
 * the user's actions into changes on the viewer. drawParameterWidgets walks the groups,
 * drawControl picks a widget by the control's kind, and the widget lets ImGui edit a local copy of
 * the value. The copy is dropped when the function returns, so an edit lasts only if it reaches
 * Viewer::set(), directly or through enterText(). What carries over between frames, such as a
 * half-typed text or an open popup, lives in ImGui under IDs made from the parameter index.
 */
#include "apps/view/parameter_widgets.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "apps/common/command_error.h"
#include "apps/view/text_entry.h"
#include "apps/view/viewer.h"

namespace pw::view {
namespace {

// The value text as an ImGui format: shown as it is, with no number in it.
std::string literalFormat(const std::string& text) {
    // A lone % would be taken as the start of a conversion for the slider's float, so "50%"
    // becomes "50%%", which ImGui prints as "50%".
    std::string out;
    for (char ch : text) {
        out += ch;
        if (ch == '%') out += '%';
    }
    return out;
}

// The option element nearest a value.
size_t nearestElement(const host::ParamInfo& p, float value) {
    // The comparison is strict, so on a tie the earlier element stays. An empty list also gives 0,
    // so the caller has to rule that out first.
    size_t best = 0;
    for (size_t i = 1; i < p.elements.size(); ++i) {
        if (std::abs(p.elements[i].value - value) < std::abs(p.elements[best].value - value)) best = i;
    }
    return best;
}

void optionWidget(Viewer& viewer, render::Plugin plugin, const host::ParamInfo& p, const Control& c) {
    if (p.elements.empty()) return;
    // The value need not equal an element's: with elements at 0, 0.5 and 1, a value of 0.6 shows
    // the second.
    const size_t current = nearestElement(p, c.values[0]);
    if (!ImGui::BeginCombo(c.name.c_str(), p.elements[current].label.c_str())) return;
    for (size_t i = 0; i < p.elements.size(); ++i) {
        if (std::find(p.separators.begin(), p.separators.end(), i) != p.separators.end()) ImGui::Separator();
        // The index serves as ID, so two elements with the same label stay separate items.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(p.elements[i].label.c_str(), i == current) && i != current)
            viewer.set(plugin, {p.index, p.elements[i].value});
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

// Typed text goes in as --set reads it; a refusal is shown in the panel's status line.
void typed(Viewer& viewer, render::Plugin plugin, const Control& c, const std::string& text, std::string& status) {
    // The refusal stops here because an exception going further would skip the PopID, EndChild and
    // End calls the callers still owe ImGui in this frame.
    try {
        enterText(viewer, plugin, c, text);
    } catch (const render::CommandError& e) {
        status = e.what();
    }
}

// A slider; Ctrl+click turns it into a text field for the value as shown, until Enter or a click elsewhere.
void sliderWidget(Viewer& viewer, render::Plugin plugin, const Control& c, std::string& status) {
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    // The ID includes the parameter index pushed by drawControl, so each slider has its own flag.
    const ImGuiID typing = ImGui::GetID("typing");
    if (storage.GetBool(typing)) {
        // Copying the shown text every frame does not undo the typing: while the field is active,
        // ImGui edits a buffer of its own.
        std::string text = c.text;
        // Focus is asked for only until the field has become active.
        if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
        const bool entered = ImGui::InputText((c.name + "##typed").c_str(), &text,
                                              ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
        if (entered) typed(viewer, plugin, c, text, status);
        // Leaving the field without Enter closes it too, and the text is then dropped, since
        // InputText returns true on Enter alone.
        if (entered || ImGui::IsItemDeactivated()) storage.SetBool(typing, false);
        return;
    }
    // The slider moves the raw value over 0 to 1, while its label is the plug-in's text;
    // NoRoundToFormat keeps ImGui from rounding the value to that text.
    float v = c.values[0];
    // ImGui's own text entry would read the typed text as the raw value.
    const bool moved =
        ImGui::SliderFloat(c.name.c_str(), &v, 0.0f, 1.0f, literalFormat(c.text).c_str(),
                           ImGuiSliderFlags_NoRoundToFormat | ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput);
    // Activation is tested before movement, because the click that opens the text field can also
    // make the slider jump, and that jump must not be sent.
    if (ImGui::IsItemActivated() && ImGui::GetIO().KeyCtrl) {
        storage.SetBool(typing, true);
    } else if (moved) {
        viewer.set(plugin, {c.params.front(), v});
    }
}

// A colour: its swatch opens an HSV picker over the slot's own channels; the hex field beside it
// shows and takes #RRGGBB.
void colourWidget(Viewer& viewer, render::Plugin plugin, const Control& c, std::string& status) {
    // Alpha starts at 1, so a colour without an alpha channel gets an opaque swatch. The array has
    // room for four values at most.
    float hsva[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::copy(c.values.begin(), c.values.end(), hsva);
    const bool alpha = c.params.size() == 4;
    ImVec4 swatch(0.0f, 0.0f, 0.0f, hsva[3]);
    ImGui::ColorConvertHSVtoRGB(hsva[0], hsva[1], hsva[2], swatch.x, swatch.y, swatch.z);
    if (ImGui::ColorButton("##swatch", swatch,
                           alpha ? ImGuiColorEditFlags_AlphaPreviewHalf : ImGuiColorEditFlags_NoAlpha))
        ImGui::OpenPopup("picker");
    if (ImGui::BeginPopup("picker")) {
        // The picker works in HSV from end to end. Going through RGB would lose the hue of a grey:
        // hue 0.6 at saturation 0 would come back as 0.
        ImGuiColorEditFlags flags = ImGuiColorEditFlags_InputHSV | ImGuiColorEditFlags_DisplayHSV |
                                    ImGuiColorEditFlags_Float | ImGuiColorEditFlags_NoOptions |
                                    ImGuiColorEditFlags_NoSidePreview;
        flags |= alpha ? ImGuiColorEditFlags_AlphaBar : ImGuiColorEditFlags_NoAlpha;
        if (ImGui::ColorPicker4(c.name.c_str(), hsva, flags)) {
            for (size_t i = 0; i < c.params.size(); ++i) {
                // Only the channels that differ are sent, so dragging the hue leaves the other
                // parameters alone. params and values must run in the same order.
                if (hsva[i] != c.values[i]) viewer.set(plugin, {c.params[i], hsva[i]});
            }
        }
        ImGui::EndPopup();
    }
    const float gap = ImGui::GetStyle().ItemInnerSpacing.x;
    ImGui::SameLine(0.0f, gap);
    ImGui::SetNextItemWidth(ImGui::CalcItemWidth() - ImGui::GetFrameHeight() - gap);
    std::string hex = colourHex(c);
    if (ImGui::InputText(c.name.c_str(), &hex,
                         ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CharsUppercase |
                             ImGuiInputTextFlags_AutoSelectAll))
        typed(viewer, plugin, c, hex, status);
}

void drawControl(Viewer& viewer, render::Plugin plugin, const host::Module& module, const Control& c,
                 std::string& status) {
    // The first parameter stands for the whole control, so params must not be empty and the module
    // must know that parameter.
    const host::ParamInfo& p = *module.param(c.params.front());
    // Names such as "##swatch", "picker" and "typing" recur from control to control; the pushed
    // index keeps them apart.
    ImGui::PushID(static_cast<int>(p.index));
    switch (c.kind) {
        case ControlKind::Slider: sliderWidget(viewer, plugin, c, status); break;
        case ControlKind::Option: optionWidget(viewer, plugin, p, c); break;
        case ControlKind::Toggle: {
            // A value of exactly 0.5 counts as on, and a click writes a plain 0 or 1.
            bool on = c.values[0] >= 0.5f;
            if (ImGui::Checkbox(c.name.c_str(), &on)) viewer.set(plugin, {p.index, on ? 1.0f : 0.0f});
            break;
        }
        case ControlKind::Event:
            if (ImGui::Button(c.name.c_str())) viewer.set(plugin, {p.index, 1.0f});
            break;
        case ControlKind::Colour: colourWidget(viewer, plugin, c, status); break;
        case ControlKind::Text: {
            std::string text = c.text;
            // The text goes to the viewer as it is, without the settings parser, so an empty text
            // is sent too.
            if (ImGui::InputText(c.name.c_str(), &text, ImGuiInputTextFlags_EnterReturnsTrue))
                viewer.set(plugin, {p.index, text});
            break;
        }
    }
    ImGui::PopID();
}

}  // namespace

void drawParameterWidgets(Viewer& viewer, render::Plugin plugin, std::string& status) {
    Layer& layer = viewer.layer(plugin);
    const host::Module& module = layer.instance->module();
    for (const ControlGroup& group : layer.panel->groups()) {
        // A group whose controls are all hidden gets no header either.
        const bool shown =
            std::any_of(group.controls.begin(), group.controls.end(), [](const Control& c) { return c.visible; });
        if (!shown) continue;
        if (!group.name.empty() && !ImGui::CollapsingHeader(group.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
            continue;
        for (const Control& c : group.controls) {
            if (c.visible) drawControl(viewer, plugin, module, c, status);
        }
    }
}

}  // namespace pw::view
