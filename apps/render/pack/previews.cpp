/*
 * Runs one ffmpeg in the background per finished clip to make its two page pictures. The
 * constructor starts the process and returns at once; finish() waits for it and renames the
 * results from their .part names. Without a successful finish() the destructor waits too and
 * removes the .part files, so a half-written picture never carries a final name.
 */
#include "apps/render/pack/previews.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "apps/common/command_error.h"

extern char** environ;

namespace pw::render {
namespace {

// Halving, truncating and doubling makes the width even, and -2 does the same for the height while
// keeping the shape, as yuv420p needs. 1920x1080 becomes 480x270, and a width of 301 becomes 300.
// The quotes keep the comma of min() from ending the filter.
constexpr const char* kPreviewScale = "scale=w='2*trunc(min(480,iw)/2)':h=-2";

}  // namespace

PreviewJob::PreviewJob(const std::string& ffmpeg, const std::string& clip, std::string thumbnail, std::string preview)
    : thumbnail_(std::move(thumbnail)), preview_(std::move(preview)) {
    // The "file:" prefix keeps a path with a colon from being read as a protocol. The formats are
    // named with -f because ffmpeg cannot tell them from ".part".
    const std::vector<std::string> args = {
        ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", "file:" + clip,
        // The preview: small, quick to decode, looped by the page; encoded in libvpx's
        // realtime mode, ten times quicker than its default for a slightly larger file.
        "-map", "0:v", "-vf", std::string(kPreviewScale) + ",format=yuv420p", "-c:v", "libvpx", "-b:v", "1M", "-crf",
        "10", "-deadline", "realtime", "-cpu-used", "8", "-an", "-f", "webm", "file:" + preview_ + ".part",
        // The thumbnail: the first frame at the preview's size.
        "-map", "0:v", "-vf", kPreviewScale, "-frames:v", "1", "-c:v", "png", "-f", "image2", "-update", "1",
        "file:" + thumbnail_ + ".part"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which therefore has to live until the process is
    // started.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Only input and plain output are sent to /dev/null; error output is inherited, so ffmpeg's
    // own message reaches the user.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int err = posix_spawn(&pid_, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error code instead of setting errno.
    if (err != 0) {
        pid_ = -1;
        throw failure("cannot start " + ffmpeg + " for the preview of " + clip + ": " + std::strerror(err));
    }
}

PreviewJob::~PreviewJob() {
    // The process must have ended before the files are removed, or it could still be writing them.
    wait();
    if (done_) return;
    std::error_code ec;
    std::filesystem::remove(thumbnail_ + ".part", ec);
    std::filesystem::remove(preview_ + ".part", ec);
}

int PreviewJob::wait() {
    if (pid_ < 0) return -1;
    int status = 0;
    // A signal handler running during the wait makes waitpid return early with EINTR; the child is
    // still there, so the wait starts again.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Forgetting the process makes a second call return at once: the destructor calls wait() again
    // after finish().
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PreviewJob::finish() {
    if (wait() != 0) throw failure("ffmpeg could not make the preview " + preview_ + " (its message is above)");
    std::error_code ec;
    std::filesystem::rename(thumbnail_ + ".part", thumbnail_, ec);
    if (!ec) std::filesystem::rename(preview_ + ".part", preview_, ec);
    if (ec) throw failure("cannot write " + preview_ + ": " + ec.message());
    done_ = true;
}

}  // namespace pw::render
