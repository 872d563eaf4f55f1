// A program variant's fragment text: the plug-in's one fragment text with the
// variant's preamble (#define lines) right after its first, version, line.
// The program cache builds variants with it, and the build checks every
// variant's text made by it.
#pragma once

#include <cstdint>
#include <string>

namespace pw {

// A null or empty preamble, or a text without a line feed, leaves the text as it is.
std::string variantSource(const char* fragmentSource, const char* preamble);

// Appends the preamble line "#define <name> <value>".
void appendDefine(std::string& preamble, const char* name, uint32_t value);

}  // namespace pw
