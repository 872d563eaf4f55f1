// ClipWriter: frames piped to ffmpeg as raw RGBA, encoded to .mp4 (H.264),
// .gif, or a QuickTime .mov in one of the codecs VJ hosts play (HAP, ProRes).
// ffmpeg is started with an argument vector, so nothing in a file name can
// change the command. MP4 and ProRes are BT.709, limited range, and tagged
// so, as HD players decode them; HAP is RGB.
#pragma once

#include <optional>
#include <string>

#include "apps/common/image.h"
#include "apps/render/child_process.h"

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
    // On Windows ffmpeg.exe beside the program or on PATH; missing, a usage
    // CommandError saying where to put it.
    static std::string findFfmpeg();

    // Starts ffmpeg writing path in format. Destroyed unfinished, the clip is
    // abandoned: the pipe is closed and ffmpeg waited for.
    ClipWriter(const std::string& ffmpeg, const std::string& path, ClipFormat format, uint32_t width, uint32_t height,
               double fps);

    // Throws a failure CommandError with ffmpeg's reason when it stopped reading.
    void write(const Image& frame);
    // Closes the pipe and waits; throws a failure CommandError with ffmpeg's
    // reason when it did not finish cleanly or reported an error (it may exit
    // with 0 when the disk is full).
    void finish();

private:
    // "ffmpeg: " and its first message, without its "[muxer @ 0x...] " tag;
    // otherwise when it said nothing.
    std::string reason(const std::string& otherwise) const;
    std::optional<ChildProcess> ffmpeg_;
    bool straight_ = false;
};

}  // namespace pw::render
