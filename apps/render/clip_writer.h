// ClipWriter: frames piped to ffmpeg as raw RGBA, encoded to .mp4 (H.264),
// .gif, or a QuickTime .mov in one of the codecs VJ hosts play (HAP, ProRes).
// ffmpeg is started with an argument vector, so nothing in a file name can
// change the command. MP4 and ProRes are BT.709, limited range, and tagged
// so, as HD players decode them; HAP is RGB.
#pragma once

#include <sys/types.h>

#include <string>

#include "apps/common/image.h"

namespace pw::render {

enum class ClipFormat { Mp4, Gif, Hap, HapAlpha, HapQ, ProRes, ProRes4444 };

// The formats that keep the picture's alpha.
bool keepsAlpha(ClipFormat format);

// A GIF frame's delay in hundredths of a second for a render at fps: browsers
// stretch delays under 2, and a delay is whole, so a GIF is written at
// 100 / delay fps, the nearest such rate not above fps (60 fps: 50).
int gifDelay(double fps);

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

    // Throws a failure CommandError with ffmpeg's reason when it stopped reading.
    void write(const Image& frame);
    // Closes the pipe and waits; throws a failure CommandError with ffmpeg's
    // reason when it did not finish cleanly or reported an error (it may exit
    // with 0 when the disk is full).
    void finish();

private:
    int closeAndWait();
    // "ffmpeg: " and its first message, without its "[muxer @ 0x...] " tag;
    // otherwise when it said nothing.
    std::string reason(const std::string& otherwise) const;
    pid_t pid_ = -1;
    int pipe_ = -1;
    int messages_ = -1;  // ffmpeg's stderr, kept in memory
    bool straight_ = false;
};

}  // namespace pw::render
