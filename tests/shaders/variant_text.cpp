// pw_variant_text IN OUT [PREAMBLE]: writes the fragment text IN as the
// program cache builds that variant (the preamble line after the first line)
// to OUT, for the offline GLSL check of every variant.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/shader_variant.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: pw_variant_text IN OUT [PREAMBLE]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    // Preambles reach the C++ side with a line feed each (see pw_fragment_shader).
    const std::string preamble = argc == 4 && argv[3][0] != '\0' ? std::string(argv[3]) + "\n" : "";
    std::ofstream out(argv[2], std::ios::binary);
    out << pw::variantSource(text.str().c_str(), preamble.c_str());
    return out ? 0 : 1;
}
