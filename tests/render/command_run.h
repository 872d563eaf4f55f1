// Running prismwell-render (or another program) from a test: argv only, no
// shell, output captured; each test gets a scratch folder of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pwtest {

struct CommandResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
    // Ended by a signal it did not handle (exitCode is then 128 + the signal),
    // on Windows by a console event's default handling.
    bool killed = false;
};

// Runs program with args; extraEnv entries ("NAME=value") replace or add to the
// environment, and a bare "NAME" removes that variable. On Windows a program
// without a folder is found as CreateProcess finds it: first in the folder of
// the test program, which is where the build puts the programs.
CommandResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {});
// Runs the built prismwell-render.
CommandResult runRender(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {});
// The environment ("NAME=value" entries) with extraEnv applied as runProgram
// applies it; names match ignoring case on Windows, as there.
std::vector<std::string> editedEnvironment(const std::vector<std::string>& environment,
                                           const std::vector<std::string>& extraEnv);

// A fresh empty folder, removed by the destructor.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    bool empty() const { return std::filesystem::is_empty(path_); }

private:
    std::filesystem::path path_;
};

// A program started and left running, its output captured: a test signals
// it while it works, then waits for it (the destructor waits too). On Windows
// it runs in a console of its own without a window, stdin from NUL.
class StartedProgram {
public:
    StartedProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    // kill() on POSIX; on Windows SIGINT is a Ctrl-C and SIGBREAK a Ctrl-Break
    // in the program's console. False when it could not be sent.
    bool signal(int number);
#ifdef _WIN32
    bool running() const;
#endif
    CommandResult wait();

private:
    ScratchDir capture_;
#ifdef _WIN32
    void* process_ = nullptr;
    unsigned long id_ = 0;
#else
    int pid_ = -1;
#endif
};

#ifndef _WIN32

// While alive, programs started get a file-size limit (RLIMIT_FSIZE): a write
// beyond it fails as on a full disk. The test's own limit comes back after.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    uint64_t saved_;
};
#endif

// A file's bytes; empty when it cannot be read.
std::string readText(const std::string& path);
// Everything under root with "/" between names, folders ending in "/", sorted.
std::vector<std::string> filesUnder(const std::filesystem::path& root);

// A PNG read back as 8-bit RGBA, rows top-down, straight alpha.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
// An empty picture (width 0) when the file is not a readable PNG.
Picture readPicture(const std::string& path);
void writePicture(const std::string& path, const Picture& picture);
// The largest difference of a colour channel over the pixels where reference
// is opaque (with alpha: of any channel over all pixels); 256 when the sizes differ.
int largestDifference(const Picture& picture, const Picture& reference, bool alpha = false);

}  // namespace pwtest
