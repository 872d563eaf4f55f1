#include "tests/view/view_run.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace pwtest {

// LeakSanitizer off: at exit, a sanitized GLFW program that only opens and
// closes a 4.1 core window on Xvfb reports ~5 kB, and the viewer ~100 bytes,
// allocated by Mesa's driver, unloaded by then (no frame names it), so no
// suppression can pick it out and the exit code would be 1. Leaks of our own
// code stay checked by the in-process host tests.
CommandResult runView(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = {"LSAN_OPTIONS=detect_leaks=0"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return runProgram(PW_VIEW_COMMAND, args, env);
}

CommandResult runViewScript(const ScratchDir& dir, const std::string& name, const std::vector<std::string>& lines,
                            const std::vector<std::string>& args) {
    const std::string script = dir / (name + ".script");
    {
        std::ofstream out(script, std::ios::binary);
        for (const std::string& line : lines) out << line << '\n';
    }
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--script", script});
    return runView(all);
}

nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return nlohmann::json::parse(in, nullptr, false);
}

const nlohmann::json* findControl(const nlohmann::json& panel, const std::string& plugin, const std::string& name) {
    if (!panel.is_object() || !panel.contains(plugin) || !panel[plugin].is_array()) return nullptr;
    for (const nlohmann::json& group : panel[plugin]) {
        if (!group.is_object() || !group.contains("controls")) continue;
        for (const nlohmann::json& control : group["controls"]) {
            if (control.value("name", "") == name) return &control;
        }
    }
    return nullptr;
}

const nlohmann::json* findPreview(const nlohmann::json& panel, const std::string& plugin) {
    if (!panel.is_object() || !panel.contains("previews")) return nullptr;
    for (const nlohmann::json& preview : panel["previews"]) {
        if (preview.value("plugin", "") == plugin) return &preview;
    }
    return nullptr;
}

Picture crop(const Picture& picture, int x, int y, int width, int height) {
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > picture.width || y + height > picture.height)
        return {};
    Picture part{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (int row = 0; row < height; ++row) {
        std::copy_n(picture.at(x, y + row), static_cast<size_t>(width) * 4,
                    &part.rgba[static_cast<size_t>(row) * width * 4]);
    }
    return part;
}

}  // namespace pwtest
