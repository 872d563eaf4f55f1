/*
 * Runs a program through posix_spawn and tracks it by its process id and up to two descriptors
 * held in State. The constructor sets up the child's streams and starts it; write() then feeds its
 * stdin, and wait() closes that input, reaps the child and stores the exit code. Its stderr goes
 * to an in-memory file that messages() reads from the start. findProgram() stands apart and needs
 * no child.
 */
#include "apps/render/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

extern char** environ;

namespace pw::render {

namespace {

constexpr size_t kKeptMessages = 4096;

}  // namespace

struct ChildProcess::State {
    pid_t pid = -1;
    int input = -1;     // the writing end of its stdin
    int messages = -1;  // its stderr
    int exitCode = -1;
    // Also runs when the constructor throws, where ~ChildProcess does not, so descriptors opened
    // before the failure are still closed.
    ~State() {
        if (input >= 0) close(input);
        if (messages >= 0) close(messages);
    }
};

ChildProcess::ChildProcess(const std::vector<std::string>& args, Input input, Output output, Messages messages)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    if (messages == Messages::Kept) {
        // In memory, so a full disk cannot take the child's reason with it.
        s.messages = memfd_create("child-messages", MFD_CLOEXEC);
        if (s.messages < 0) throw StartError(std::string("cannot keep its messages: ") + std::strerror(errno));
    }
    int fds[2] = {-1, -1};
    if (input == Input::Pipe) {
        // Close-on-exec keeps the writing end out of the child, which would otherwise hold its own
        // stdin open and never read its end. The dup2 copies made below do not carry the flag.
        if (pipe2(fds, O_CLOEXEC) != 0) throw StartError(std::string("cannot create a pipe: ") + std::strerror(errno));
        s.input = fds[1];
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input == Input::Pipe) {
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (output == Output::Null) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (messages == Messages::Kept) posix_spawn_file_actions_adddup2(&actions, s.messages, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&s.pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With a reading end still open here, writing after the child has gone would fill the pipe and
    // block.
    if (fds[0] >= 0) close(fds[0]);
    if (spawned != 0) {
        s.pid = -1;
        throw StartError(std::strerror(spawned));
    }
}

ChildProcess::~ChildProcess() {
    wait();
}

bool ChildProcess::write(const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(state_->input, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int ChildProcess::wait() {
    State& s = *state_;
    // Must come before waitpid: a child that reads stdin to its end would otherwise never exit.
    if (s.input >= 0) close(std::exchange(s.input, -1));
    if (s.pid > 0) {
        int status = 0;
        while (waitpid(s.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Later calls, the destructor's included, skip the wait and return the stored code.
        s.pid = -1;
        s.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return s.exitCode;
}

std::string ChildProcess::messages() const {
    if (state_->messages < 0) return "";
    std::string text(kKeptMessages, '\0');
    // Reading at offset 0 leaves alone the file position shared with the child's stderr.
    const ssize_t n = pread(state_->messages, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

std::optional<std::string> findProgram(const std::string& name, const std::vector<std::string>& folders) {
    std::vector<std::string> dirs = folders;
    const char* path = std::getenv("PATH");
    const std::string list = path != nullptr ? path : "";
    size_t start = 0;
    // With <=, a trailing empty entry counts: "/bin:" gives "/bin", then start is 5, the size, and
    // gives ".". An unset PATH gives "." too.
    while (start <= list.size()) {
        const size_t end = std::min(list.find(':', start), list.size());
        const std::string dir = list.substr(start, end - start);
        dirs.push_back(dir.empty() ? "." : dir);  // an empty entry is the current folder
        start = end + 1;
    }
    for (const std::string& dir : dirs) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace pw::render
