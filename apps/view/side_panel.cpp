/*
 * Lays out the side panel from top to bottom each frame: transport, view choices, frame times,
 * brand colours, the status line and the parameter tabs. Each section reads the present state from
 * the viewer or its transport, hands ImGui a local copy and writes back what the user changed.
 * ViewState carries what must outlast a frame here: the previews shown, a pending tab choice and
 * the status text. The tabs come after the status line, so a refusal they store appears in the
 * next frame.
 */
#include "apps/view/side_panel.h"

#include <imgui.h>

#include <cstdio>
#include <vector>

#include "apps/common/brand_palette.h"
#include "apps/common/command_error.h"
#include "apps/view/parameter_widgets.h"
#include "apps/view/viewer.h"

namespace pw::view {
namespace {

using render::Plugin;

void transportSection(Viewer& viewer) {
    Transport& transport = viewer.transport();
    if (ImGui::Button(transport.playing() ? "Pause" : "Play", ImVec2(70, 0))) {
        transport.playing() ? transport.pause() : transport.play();
    }
    ImGui::SameLine();
    if (ImGui::Button("Restart")) viewer.restart();
    ImGui::SameLine();
    if (ImGui::Button("Tap")) transport.tap(ImGui::GetTime());
    ImGui::SameLine();
    double bpm = transport.bpm();
    ImGui::SetNextItemWidth(120);
    // setBpm clamps, so a typed 5 shows as 20.0 in the next frame, when the field is filled from
    // the transport again.
    if (ImGui::InputDouble("BPM", &bpm, 1.0, 10.0, "%.1f")) transport.setBpm(bpm);

    // The bar phase the plug-ins receive: four beat cells and the position in the bar.
    const double phase = transport.barPhase();
    // The phase lies from 0 up to but not including 1, so the cell is 0 to 3: a phase of 0.6 gives
    // 2.4 and lights the third.
    const int beat = static_cast<int>(phase * 4.0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) ImGui::SameLine();
        const ImVec4 lit(0.95f, 0.55f, 0.15f, 1.0f), dark(0.25f, 0.25f, 0.28f, 1.0f);
        ImGui::ColorButton(("##beat" + std::to_string(i)).c_str(), i == beat ? lit : dark,
                           ImGuiColorEditFlags_NoTooltip, ImVec2(20, 20));
    }
    ImGui::SameLine();
    char text[48];
    std::snprintf(text, sizeof text, "bar %.2f  t %.2f s", phase, transport.time());
    ImGui::ProgressBar(static_cast<float>(phase), ImVec2(-1, 20), text);
}

void viewSection(Viewer& viewer, ViewState& state) {
    int shown = static_cast<int>(state.shown);
    // The position in the list is cast straight to Shown, so the items must keep that enum's
    // order. Each item ends in \0, and the literal's own terminator ends the list.
    ImGui::Combo("Show", &shown, "Source\0Effect\0Both\0");
    state.shown = static_cast<Shown>(shown);
    // The same holds for EffectInput. The picture comes last, so leaving it out does not shift the
    // other two.
    int input = static_cast<int>(viewer.effectInput());
    const char* inputs =
        viewer.hasPicture() ? "Test card\0Source output\0Picture (--input)\0" : "Test card\0Source output\0";
    if (ImGui::Combo("Effect input", &input, inputs)) viewer.setEffectInput(static_cast<EffectInput>(input));
}

void frameTimes(Viewer& viewer) {
    for (Plugin plugin : {Plugin::Source, Plugin::Effect}) {
        const std::deque<float>& ms = viewer.layer(plugin).frameMs;
        // PlotLines needs its values in one contiguous block, which a deque does not provide.
        const std::vector<float> values(ms.begin(), ms.end());
        char label[48];
        std::snprintf(label, sizeof label, "%s %.2f ms", plugin == Plugin::Source ? "Source" : "Effect",
                      values.empty() ? 0.0 : static_cast<double>(values.back()));
        // The scale starts at 0, and FLT_MAX lets ImGui fit the top to the largest value.
        ImGui::PlotLines(label, values.data(), static_cast<int>(values.size()), 0, nullptr, 0.0f, FLT_MAX,
                         ImVec2(0, 36));
    }
}

// The brand colours in the palettes, as swatches with their codes.
void brandSwatches(const Viewer& viewer) {
    if (viewer.brand().empty()) return;
    ImGui::TextUnformatted("Brand colours");
    for (size_t i = 0; i < viewer.brand().size(); ++i) {
        const render::Rgb8 c = viewer.brand()[i];
        // Four to a row: swatches 0, 4 and 8 begin a new line.
        if (i % 4 != 0) ImGui::SameLine();
        const std::string code = render::hexText(c);
        ImGui::ColorButton(("##brand" + std::to_string(i)).c_str(),
                           ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f), ImGuiColorEditFlags_NoTooltip,
                           ImVec2(20, 20));
        ImGui::SameLine();
        ImGui::TextUnformatted(code.c_str());
    }
}

void parameterTabs(Viewer& viewer, ViewState& state) {
    if (!ImGui::BeginTabBar("plugins")) return;
    for (Plugin plugin : {Plugin::Source, Plugin::Effect}) {
        const ImGuiTabItemFlags flags = state.selectTab == plugin ? ImGuiTabItemFlags_SetSelected : 0;
        if (ImGui::BeginTabItem(plugin == Plugin::Source ? "Source" : "Effect", nullptr, flags)) {
            // The child takes the remaining height and scrolls by itself, so the sections above
            // stay in view. EndChild is due whatever BeginChild returns.
            ImGui::BeginChild("parameters");
            // A negative width leaves that many pixels free at the right, here for the labels.
            ImGui::PushItemWidth(-150);
            drawParameterWidgets(viewer, plugin, state.status);
            ImGui::PopItemWidth();
            ImGui::EndChild();
            ImGui::EndTabItem();
        }
    }
    // Cleared after one use, or the tab would be selected again every frame and the user could not
    // leave it.
    state.selectTab.reset();
    ImGui::EndTabBar();
}

}  // namespace

void drawSidePanel(Viewer& viewer, ViewState& state, int windowHeight) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(kPanelWidth), static_cast<float>(windowHeight)));
    ImGui::Begin("Prismwell", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    transportSection(viewer);
    ImGui::Separator();
    viewSection(viewer, state);
    frameTimes(viewer);
    brandSwatches(viewer);
    ImGui::TextDisabled("S: save frame   P: save preset");
    // The status goes in as an argument, not as the format, because it may contain a %.
    if (!state.status.empty()) ImGui::TextWrapped("%s", state.status.c_str());
    ImGui::Separator();
    parameterTabs(viewer, state);
    ImGui::End();
}

}  // namespace pw::view
