// A program's fragment text: the plug-in's one fragment text with the
// program key's preamble (#define lines) right after its first, version,
// line. The program table builds every program with it, and the offline check
// of the programs' texts uses it too.
#pragma once

#include <cstdint>
#include <string>

namespace pw {

// A null or empty preamble, or a text without a line feed, leaves the text as it is.
std::string variantSource(const char* fragmentSource, const char* preamble);

}  // namespace pw
