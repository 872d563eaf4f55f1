// The processes, scratch folders and file-size limits of command_run.h on POSIX.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/render/command_run.h"

extern char** environ;

namespace pwtest {

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& extraEnv) {
    const std::string outPath = capture_ / "stdout", errPath = capture_ / "stderr";

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    env = editedEnvironment(env, extraEnv);

    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    // argv and envp point into argStrings and env, which must stay unchanged until posix_spawn
    // returns.
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // program is taken as a path, without a search of PATH. After a failed start pid_ is -1:
    // signal() returns false and wait() reports exit code -1.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

StartedProgram::~StartedProgram() {
    // The child must end before capture_, destroyed after this body, removes the folder it writes
    // to.
    if (pid_ > 0) wait();
}

bool StartedProgram::signal(int number) {
    // Without the check, kill() with -1 would go to every process this one may signal.
    return pid_ > 0 && kill(pid_, number) == 0;
}

CommandResult StartedProgram::wait() {
    CommandResult result;
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        // A reaped pid can be given to another process, so it is forgotten here; a later wait()
        // reads the output again, with exit code -1.
        pid_ = -1;
        // SIGTERM, 15, gives 143; killed tells that from a program exiting with 143 itself.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.killed = WIFSIGNALED(status);
    }
    result.out = readText(capture_ / "stdout");
    result.err = readText(capture_ / "stderr");
    return result;
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pw-render-test-XXXXXX").string();
    // mkdtemp replaces the X's within pattern and creates the folder.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
}

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    saved_ = limit.rlim_cur;
    // Lowering the soft limit alone lets an unprivileged process raise it again, as the destructor
    // does.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = saved_;
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace pwtest
