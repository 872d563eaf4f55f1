#include "apps/render/clip_writer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "apps/common/command_error.h"

extern char** environ;

namespace pw::render {

std::string ClipWriter::findFfmpeg() {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/ffmpeg";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    throw failure(
        "writing .mp4, .gif and .mov clips needs ffmpeg, which is not on PATH (apt-get install ffmpeg); "
        "or write numbered PNGs with --out DIR/");
}

bool keepsAlpha(ClipFormat format) {
    return format == ClipFormat::HapAlpha || format == ClipFormat::ProRes4444;
}

ClipWriter::ClipWriter(const std::string& ffmpeg, const std::string& path, ClipFormat format, uint32_t width,
                       uint32_t height, double fps)
    : straight_(keepsAlpha(format)) {
    char size[32], rate[32];
    std::snprintf(size, sizeof size, "%ux%u", width, height);
    std::snprintf(rate, sizeof rate, "%.6g", fps);
    std::vector<std::string> args = {ffmpeg,       "-hide_banner", "-loglevel", "error", "-nostdin",    "-y",
                                     "-f",         "rawvideo",     "-pix_fmt",  "rgba",  "-video_size", size,
                                     "-framerate", rate,           "-i",        "pipe:0"};
    // The frames are premultiplied, which is already "over black" for formats
    // without alpha; those with alpha get straight alpha, as players expect.
    switch (format) {
        case ClipFormat::Gif:
            args.insert(args.end(), {"-vf", "split[a][b];[a]palettegen[p];[b][p]paletteuse", "-f", "gif"});
            break;
        case ClipFormat::Mp4:
            args.insert(args.end(), {"-c:v", "libx264", "-crf", "18", "-pix_fmt", "yuv420p", "-movflags", "+faststart",
                                     "-f", "mp4"});
            break;
        case ClipFormat::Hap:
        case ClipFormat::HapAlpha:
        case ClipFormat::HapQ: {
            const char* texture = format == ClipFormat::Hap        ? "hap"
                                  : format == ClipFormat::HapAlpha ? "hap_alpha"
                                                                   : "hap_q";
            args.insert(args.end(), {"-c:v", "hap", "-format", texture, "-f", "mov"});
            break;
        }
        case ClipFormat::ProRes:
            args.insert(args.end(), {"-c:v", "prores_ks", "-profile:v", "3", "-pix_fmt", "yuv422p10le", "-f", "mov"});
            break;
        case ClipFormat::ProRes4444:
            args.insert(args.end(), {"-c:v", "prores_ks", "-profile:v", "4", "-pix_fmt", "yuva444p10le", "-f", "mov"});
            break;
    }
    // "file:" keeps a name that starts with "-" or looks like a protocol a plain file.
    args.push_back("file:" + path);

    int fds[2];
    if (pipe(fds) != 0) throw failure(std::string("cannot create a pipe for ffmpeg: ") + std::strerror(errno));
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (spawned != 0) {
        close(fds[1]);
        pid_ = -1;
        throw failure("cannot start " + ffmpeg + ": " + std::strerror(spawned));
    }
    pipe_ = fds[1];
}

ClipWriter::~ClipWriter() {
    if (pid_ > 0) closeAndWait();
}

void ClipWriter::write(const Image& frame) {
    std::vector<uint8_t> straight;
    if (straight_) straight = straightRgba(frame);
    const std::vector<uint8_t>& bytes = straight_ ? straight : frame.rgba;
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(pipe_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw failure("ffmpeg stopped taking frames (see its message above)");
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void ClipWriter::finish() {
    const int status = closeAndWait();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw failure("ffmpeg failed to write the clip");
}

int ClipWriter::closeAndWait() {
    close(pipe_);
    pipe_ = -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
}

}  // namespace pw::render
