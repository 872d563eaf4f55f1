// What both programs' --help and --version say beyond their options.
#pragma once

#include <string>

namespace pw::render {

// "PROGRAM 1.2": the program's name and the project's version.
std::string versionText(const std::string& program);

// How a NAME=VALUE setting reads its value (--set, presets, script lines).
extern const char* const kValueRuleHelp;

}  // namespace pw::render
