// Files the commands write whole (pictures, presets, the panel's model):
// written under NAME.part and renamed when complete, so a failed write never
// leaves a cut-off file or half-replaces an older one.
#pragma once

#include <cstddef>
#include <string>

namespace pw::render {

// Throws a failure CommandError "cannot write PATH: REASON" when any step
// fails (a full disk, a file-size limit), having removed NAME.part.
void writeFile(const std::string& path, const void* data, size_t size);
void writeTextFile(const std::string& path, const std::string& text);

}  // namespace pw::render
