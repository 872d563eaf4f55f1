/*
 * Runs a program for a test and turns what it leaves behind into values to compare: text, folder
 * listings, pictures. runRender goes through runProgram to a StartedProgram, which starts the
 * process when constructed and gives exit code and output from wait(). Pictures are held as four
 * bytes a pixel, so readPicture's result goes straight into largestDifference, where a failed load
 * counts as different.
 */
#include "tests/render/command_run.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pwtest {

// Inherited entries that extraEnv does not name come first, in their old order, then the extraEnv
// entries with a value: {A=1, B=2} with {A=3, B} gives {A=3}.
std::vector<std::string> editedEnvironment(const std::vector<std::string>& environment,
                                           const std::vector<std::string>& extraEnv) {
    // "NAME" alone matches as "NAME=" does; Windows' own "=C:=C:\..." entries
    // have a name starting with "=".
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=', 1)); };
    auto same = [](const std::string& a, const std::string& b) {
#ifdef _WIN32
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
               });
#else
        return a == b;
#endif
    };
    std::vector<std::string> env;
    for (const std::string& entry : environment) {
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                          [&](const std::string& x) { return same(nameOf(x), nameOf(entry)); });
        if (!replaced) env.push_back(entry);
    }
    for (const std::string& x : extraEnv) {
        if (x.find('=') != std::string::npos) env.push_back(x);
    }
    return env;
}

CommandResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv) {
    // The temporary lives to the end of this statement, so wait() has read the captured files
    // before their folder is removed.
    return StartedProgram(program, args, extraEnv).wait();
}

CommandResult runRender(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    return runProgram(PW_RENDER_COMMAND, args, extraEnv);
}

ScratchDir::~ScratchDir() {
    // With an error_code, a folder that cannot be removed does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> filesUnder(const std::filesystem::path& root) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        names.push_back(std::filesystem::relative(e.path(), root).generic_string() + (e.is_directory() ? "/" : ""));
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

Picture readPicture(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (data == nullptr) return {};
    Picture p{w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
    stbi_image_free(data);
    return p;
}

void writePicture(const std::string& path, const Picture& picture) {
    stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4);
}

int largestDifference(const Picture& picture, const Picture& reference, bool alpha) {
    // 256 is one above the largest difference two bytes can have; two failed loads, equal in size
    // at 0 by 0, give it too.
    if (picture.width != reference.width || picture.height != reference.height || picture.width == 0) return 256;
    int largest = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* a = picture.at(x, y);
            const uint8_t* b = reference.at(x, y);
            // The reference alone decides which pixels count, so one without an opaque pixel gives
            // 0.
            if (!alpha && b[3] != 255) continue;
            for (int c = 0; c < (alpha ? 4 : 3); ++c) largest = std::max(largest, std::abs(a[c] - b[c]));
        }
    }
    return largest;
}

}  // namespace pwtest
