// Where the plug-in modules are: a folder given with --modules, else next to
// the executable (an installed copy), else the build tree this binary came from.
#pragma once

#include <string>

namespace pw::render {

enum class Plugin { Source, Effect };

const char* pluginName(Plugin plugin);  // "source" / "effect"

// "Prismwell_Source.so" / "Prismwell_Effect.so" (".dll" on Windows).
std::string moduleFileName(Plugin plugin);

// The folder of the running program, without a trailing separator.
std::string executableDir();

// The module's path; throws a CommandError naming every place looked at.
std::string findModule(Plugin plugin, const std::string& modulesDir);

}  // namespace pw::render
