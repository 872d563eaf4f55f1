// ClipWriter: frames piped to ffmpeg as raw RGBA, encoded to .mp4 (H.264),
// .gif, or a QuickTime .mov in one of the codecs VJ hosts play (HAP, ProRes).
// ffmpeg is started with an argument vector, so nothing in a file name can
// change the command.
#pragma once

#include <sys/types.h>

#include <string>

#include "apps/common/image.h"

namespace pw::render {

enum class ClipFormat { Mp4, Gif, Hap, HapAlpha, HapQ, ProRes, ProRes4444 };

// The formats that keep the picture's alpha.
bool keepsAlpha(ClipFormat format);

class ClipWriter {
public:
    // ffmpeg's path from PATH; throws a failure CommandError when it is missing.
    static std::string findFfmpeg();

    // Starts ffmpeg writing path in format.
    ClipWriter(const std::string& ffmpeg, const std::string& path, ClipFormat format, uint32_t width, uint32_t height,
               double fps);
    // Abandons an unfinished clip: closes the pipe and waits for ffmpeg.
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    // Throws a failure CommandError when ffmpeg stopped reading.
    void write(const Image& frame);
    // Closes the pipe and waits; throws when ffmpeg did not finish cleanly.
    void finish();

private:
    int closeAndWait();
    pid_t pid_ = -1;
    int pipe_ = -1;
    bool straight_ = false;
};

}  // namespace pw::render
