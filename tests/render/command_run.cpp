/*
 * Starts child programs with posix_spawn, sends their output to files in a scratch folder and
 * reads those files back once the child has ended. A one-shot run is a StartedProgram that is
 * waited for at once; a test that must signal the child keeps the object and calls wait itself.
 * The remaining helpers list folders, lower the file-size limit that children inherit, and load,
 * save and compare pictures.
 */
#include "tests/render/command_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace pwtest {
StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& extraEnv) {
    const std::string outPath = capture_ / "stdout", errPath = capture_ / "stderr";

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extraEnv) {
            // "NAME" alone matches as "NAME=" does.
            const std::string name = x.substr(0, x.find('=')) + "=";
            // The "=" keeps a name from matching a longer one: "PATH=" does not match "PATHS=x". A
            // bare "PATH" drops the inherited entry here and is not added back below.
            replaced = replaced || entry.compare(0, name.size(), name) == 0;
        }
        if (!replaced) env.push_back(entry);
    }
    for (const std::string& x : extraEnv) {
        if (x.find('=') != std::string::npos) env.push_back(x);
    }

    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // These pointers lead into argStrings and env, so neither vector may change before the spawn.
    // Both arrays must end in a null pointer.
    std::vector<char*> argv, envp;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The path is used as given, without a PATH search. After a failure pid_ stays -1, so wait
    // returns exitCode -1.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

StartedProgram::~StartedProgram() {
    // Runs before capture_ is destroyed, so the folder outlasts the child. Blocks until the child
    // ends.
    if (pid_ > 0) wait();
}

void StartedProgram::signal(int number) {
    // The guard matters: kill with -1 would signal every process the test may signal.
    if (pid_ > 0) kill(pid_, number);
}

CommandResult StartedProgram::wait() {
    CommandResult result;
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        // Marks the child as reaped, so its number, which the system may reuse, is never signalled
        // or waited for again.
        pid_ = -1;
        // A child ended by SIGTERM (15) gives 143.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.killed = WIFSIGNALED(status);
    }
    result.out = readText(capture_ / "stdout");
    result.err = readText(capture_ / "stderr");
    return result;
}

CommandResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv) {
    return StartedProgram(program, args, extraEnv).wait();
}

CommandResult runRender(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    return runProgram(PW_RENDER_COMMAND, args, extraEnv);
}

ScratchDir::ScratchDir() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "pw-render-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error code, a failed removal does not throw out of the destructor.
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
        names.push_back(std::filesystem::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    saved_ = limit.rlim_cur;
    // Only the soft limit changes; the untouched hard limit lets the destructor raise it again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = saved_;
    setrlimit(RLIMIT_FSIZE, &limit);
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
    // 256 is one above any real channel difference, so it exceeds every tolerance up to 255. Two
    // unreadable pictures also end here, through width 0, instead of passing as equal.
    if (picture.width != reference.width || picture.height != reference.height || picture.width == 0) return 256;
    int largest = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* a = picture.at(x, y);
            const uint8_t* b = reference.at(x, y);
            // Only the reference's alpha decides: at 254 the pixel is skipped. A reference without
            // opaque pixels gives 0.
            if (!alpha && b[3] != 255) continue;
            for (int c = 0; c < (alpha ? 4 : 3); ++c) largest = std::max(largest, std::abs(a[c] - b[c]));
        }
    }
    return largest;
}

}  // namespace pwtest
