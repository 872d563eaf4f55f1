// A module file copied under another file name into a folder of its own, as a
// user might install a second copy of a plug-in. Removed with the object.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace pwtest {

// A file next to the test program, where the build puts the modules.
inline std::filesystem::path besideProgram(const std::string& fileName) {
    wchar_t program[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    return std::filesystem::path(program).parent_path() / fileName;
}

class ModuleCopy {
public:
    ModuleCopy(const std::string& fileName, const std::string& copyName) {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("pw_copy_" + copyName);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = dir_ / copyName;
        fs::copy_file(besideProgram(fileName), path_);
    }
    ~ModuleCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    ModuleCopy(const ModuleCopy&) = delete;
    ModuleCopy& operator=(const ModuleCopy&) = delete;

    std::string path() const { return path_.string(); }

private:
    std::filesystem::path dir_;
    std::filesystem::path path_;
};

}  // namespace pwtest
