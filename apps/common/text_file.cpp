#include "apps/common/text_file.h"

#include <fstream>

#include "apps/common/command_error.h"

namespace pw::render {

void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) throw failure("cannot write " + path);
}

}  // namespace pw::render
