// Running prismwell-view from a test: a script written into a scratch folder,
// the viewer run on the test's X server, its panel and pictures read back.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/render/command_run.h"

namespace pwtest {

// Runs the built prismwell-view with args.
CommandResult runView(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {});
// Writes lines into dir/name.script and runs prismwell-view --script on it, args first.
CommandResult runViewScript(const ScratchDir& dir, const std::string& name, const std::vector<std::string>& lines,
                            const std::vector<std::string>& args = {});

// The parsed file, or a discarded value when it is missing or not JSON.
nlohmann::json readJson(const std::string& path);
// The control named name in one plug-in's section of a panel file, or null.
const nlohmann::json* findControl(const nlohmann::json& panel, const std::string& plugin, const std::string& name);
// The preview of plugin in a panel file, or null.
const nlohmann::json* findPreview(const nlohmann::json& panel, const std::string& plugin);

// The rectangle of picture at x, y (pixels from the top-left).
Picture crop(const Picture& picture, int x, int y, int width, int height);

}  // namespace pwtest
