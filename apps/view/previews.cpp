/*
 * Copies each plug-in's finished output from its framebuffer to its place in the window, then
 * queues a caption for ImGui to draw above it.
 */
#include "apps/view/previews.h"

#include <GL/glew.h>
#include <imgui.h>

#include "apps/view/viewer.h"

namespace pw::view {

void drawPreviews(Viewer& viewer, const std::vector<Preview>& previews, int windowHeight) {
    for (const Preview& p : previews) {
        const host::RenderTarget& target = viewer.layer(p.plugin).target;
        const Rect& r = p.rect;
        // The output's premultiplied RGB is its picture over black, as the window shows it.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // GL counts rows from the bottom and the layout from the top, so y is turned over: in a
        // window 900 high, a preview at y 40 and 500 high fills rows 360 to 860. At scale 1
        // NEAREST copies the pixels unchanged.
        glBlitFramebuffer(0, 0, static_cast<GLint>(target.width()), static_cast<GLint>(target.height()), r.x,
                          windowHeight - r.y - r.height, r.x + r.width, windowHeight - r.y, GL_COLOR_BUFFER_BIT,
                          p.scale == 1.0f ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);

        // The percentage is cut, not rounded: a scale of 0.667 reads 66%.
        const std::string caption =
            std::string(p.plugin == render::Plugin::Source ? "Prismwell_Source" : "Prismwell_Effect") + "  " +
            std::to_string(target.width()) + "x" + std::to_string(target.height()) +
            (p.scale == 1.0f ? "" : "  (scaled " + std::to_string(static_cast<int>(p.scale * 100)) + "%)");
        ImGui::GetBackgroundDrawList()->AddText(
            ImVec2(static_cast<float>(r.x), static_cast<float>(r.y - kTitleHeight + 4)), IM_COL32(220, 220, 220, 255),
            caption.c_str());
    }
}

}  // namespace pw::view
