// prismwell-render.exe as a user installs it: copied with its modules into a
// folder of its own, with or without an ffmpeg.exe beside it. The stand-in
// ffmpeg.exe is built into a folder of its own, never beside the programs.
#pragma once

#include <filesystem>
#include <string>

#include "tests/render/command_run.h"
#include "tests/windows/module_copy.h"

namespace pwtest {

inline std::filesystem::path standInFfmpeg() {
    return (besideProgram(PW_STAND_IN_FROM_BIN) / "ffmpeg.exe").lexically_normal();
}

// A PATH of the system's folders alone: no ffmpeg.exe on it.
inline std::string pathWithoutFfmpeg() {
    return "PATH=C:\\windows\\system32;C:\\windows";
}

class ToolFolder {
public:
    explicit ToolFolder(bool withFfmpeg) : folder_(scratch_.path() / "Prismwell tools") {
        std::filesystem::create_directories(folder_);
        for (const char* f : {"prismwell-render.exe", "Prismwell_Source.dll", "Prismwell_Effect.dll"})
            std::filesystem::copy_file(besideProgram(f), folder_ / f);
        if (withFfmpeg) std::filesystem::copy_file(standInFfmpeg(), folder_ / "ffmpeg.exe");
    }
    const std::filesystem::path& folder() const { return folder_; }
    std::string render() const { return (folder_ / "prismwell-render.exe").string(); }

private:
    ScratchDir scratch_;
    std::filesystem::path folder_;
};

}  // namespace pwtest
