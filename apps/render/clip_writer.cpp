/*
 * Runs ffmpeg as a child process and feeds it raw frames through a pipe on its standard input. The
 * constructor picks the arguments for the format and spawns the child, write() pushes frames in
 * order, and finish() closes the pipe, which is the child's end of input, and judges the result.
 * The child's stderr goes to a memory file that reason() reads back for error texts. A pid_ above
 * 0 marks a child still to be waited for, so the destructor waits only when no earlier call has.
 */
#include "apps/render/clip_writer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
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
    // The <= lets the empty entry after a trailing colon be tried too; after the last entry start
    // is size() + 1, which ends the loop.
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        // An empty PATH entry means the current directory: "/a::/b" tries /a/ffmpeg, ./ffmpeg and
        // /b/ffmpeg.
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

int gifDelay(double fps) {
    // The tiny subtraction keeps a quotient a hair above a whole number from rounding up a step.
    // 30 fps gives 3.33 and so a delay of 4, played at 25 fps.
    return std::max(2, static_cast<int>(std::ceil(100.0 / fps - 1e-9)));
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
    // The matrix is chosen and the frames tagged in one filter chain: options
    // on the output alone are not taken by every encoder.
    auto bt709 = [](const std::string& pixelFormat) {
        return "scale=out_color_matrix=bt709:out_range=tv,format=" + pixelFormat +
               ",setparams=color_primaries=bt709:color_trc=bt709:colorspace=bt709:range=tv";
    };
    switch (format) {
        case ClipFormat::Gif:
            // One copy of the frames builds the palette and the other is then drawn with it, so
            // the GIF gets colours chosen from the whole clip.
            args.insert(
                args.end(),
                {"-vf", "fps=100/" + std::to_string(gifDelay(fps)) + ",split[a][b];[a]palettegen[p];[b][p]paletteuse",
                 "-f", "gif"});
            break;
        case ClipFormat::Mp4:
            args.insert(args.end(), {"-vf", bt709("yuv420p"), "-c:v", "libx264", "-crf", "18", "-movflags",
                                     "+faststart", "-f", "mp4"});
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
            args.insert(args.end(), {"-vf", bt709("yuv422p10le"), "-c:v", "prores_ks", "-profile:v", "3", "-f", "mov"});
            break;
        case ClipFormat::ProRes4444:
            args.insert(args.end(),
                        {"-vf", bt709("yuva444p10le"), "-c:v", "prores_ks", "-profile:v", "4", "-f", "mov"});
            break;
    }
    // "file:" keeps a name that starts with "-" or looks like a protocol a plain file.
    args.push_back("file:" + path);

    // In memory, so a full disk cannot take ffmpeg's reason with it.
    messages_ = memfd_create("ffmpeg-messages", MFD_CLOEXEC);
    if (messages_ < 0) throw failure(std::string("cannot keep ffmpeg's messages: ") + std::strerror(errno));
    int fds[2];
    if (pipe(fds) != 0) throw failure(std::string("cannot create a pipe for ffmpeg: ") + std::strerror(errno));
    // If ffmpeg inherited this write end, closing ours would not give it end of input and
    // closeAndWait() would hang.
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // dup2 leaves close-on-exec off the copy, so stderr outlives the exec while messages_ itself
    // does not.
    posix_spawn_file_actions_adddup2(&actions, messages_, STDERR_FILENO);
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our read end left open, writes after ffmpeg's exit would fill the pipe and block.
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
    if (messages_ >= 0) close(messages_);
}

void ClipWriter::write(const Image& frame) {
    // Stays empty for formats without alpha, whose frame bytes are sent without a copy.
    std::vector<uint8_t> straight;
    if (straight_) straight = straightRgba(frame);
    const std::vector<uint8_t>& bytes = straight_ ? straight : frame.rgba;
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(pipe_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // ffmpeg has exited once this returns, so its message is complete before reason()
            // reads it. It also clears pid_, and the destructor does not wait a second time.
            closeAndWait();
            throw failure(reason("ffmpeg stopped taking frames"));
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void ClipWriter::finish() {
    const int status = closeAndWait();
    // With -loglevel error ordinary progress stays out of the messages, so any text counts as a
    // failure, ahead of the exit status.
    const std::string failed = reason("");
    if (!failed.empty()) throw failure(failed);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw failure("ffmpeg failed");
}

std::string ClipWriter::reason(const std::string& otherwise) const {
    std::string text(4096, '\0');
    // ffmpeg's stderr shares this file's offset, so pread at 0 reads from the start without moving
    // the place where ffmpeg writes.
    const ssize_t n = pread(messages_, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    text = text.substr(0, text.find('\n'));
    if (text.empty()) return otherwise;
    if (text[0] == '[') {
        const size_t tag = text.find("] ");
        if (tag != std::string::npos) text.erase(0, tag + 2);
    }
    return "ffmpeg: " + text;
}

int ClipWriter::closeAndWait() {
    // The pipe must close before the wait: ffmpeg reads until end of input and would not exit
    // while it is open.
    close(pipe_);
    pipe_ = -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
}

}  // namespace pw::render
