// Where rendered frames go, chosen by --out: FILE.png (one still), DIR/ or an
// existing folder (numbered PNGs frame_00000.png, ...), FILE.mp4 or FILE.gif
// (a clip through ffmpeg).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/render/image.h"

namespace pw::render {

enum class OutputKind { Still, Sequence, Mp4, Gif };

// Throws a usage CommandError for a name it cannot tell (no known extension).
OutputKind outputKind(const std::string& out);

class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void write(const Image& frame) = 0;
    // Completes the output; returns what was written, for the user.
    virtual std::string finish() = 0;
};

// Checks everything that can be checked before rendering (one frame for a
// still, ffmpeg present for a clip) and opens the output. Throws CommandError.
std::unique_ptr<FrameSink> openSink(const std::string& out, uint32_t width, uint32_t height, double fps,
                                    int64_t frameCount);

}  // namespace pw::render
