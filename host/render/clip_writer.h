// ClipWriter: frames piped to ffmpeg as raw RGBA, encoded to .mp4 (H.264) or
// .gif by the file's extension. ffmpeg is started with an argument vector, so
// nothing in a file name can change the command.
#pragma once

#include <sys/types.h>

#include <string>

#include "host/render/image.h"

namespace pw::render {

class ClipWriter {
public:
    // ffmpeg's path from PATH; throws a failure CommandError when it is missing.
    static std::string findFfmpeg();

    // Starts ffmpeg writing path; gif selects GIF, otherwise MP4.
    ClipWriter(const std::string& ffmpeg, const std::string& path, bool gif, uint32_t width, uint32_t height,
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
};

}  // namespace pw::render
