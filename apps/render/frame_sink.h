// Where rendered frames go, chosen by --out: FILE.png (one still), DIR/ or an
// existing folder (numbered PNGs frame_00000.png, ...), FILE.mp4, FILE.gif or
// FILE.mov (a clip through ffmpeg; --codec picks the .mov's codec).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "apps/common/image.h"
#include "apps/render/clip_writer.h"

namespace pw::render {

enum class OutputKind { Still, Sequence, Mp4, Gif, Mov };

// Throws a usage CommandError for a name it cannot tell (no known extension).
OutputKind outputKind(const std::string& out);

// The names --codec takes, in the order of ClipFormat from Hap on.
inline constexpr const char* kMovCodecs[] = {"hap", "hap-alpha", "hap-q", "prores", "prores-4444"};

// --codec checked against --out (empty: hap for .mov). Throws a usage
// CommandError for an unknown name, or a codec with anything but .mov.
void checkCodec(const std::string& out, const std::string& codec);

class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void write(const Image& frame) = 0;
    // Completes the output; returns what was written, for the user.
    virtual std::string finish() = 0;
    // Removes what this render wrote so far (never a file that was there
    // before it); says what that was, or nothing when there was nothing.
    virtual std::string discard() = 0;
};

// Everything about the output that can be checked before rendering: one
// frame for a still, a folder that is there and writable (a sequence's own
// folder may be made), a sequence's folder empty unless overwrite, a size the
// clip's codec takes, ffmpeg for a clip. Throws a usage CommandError, or
// findFfmpeg()'s.
void checkOutput(const std::string& out, const std::string& codec, uint32_t width, uint32_t height, int64_t frameCount,
                 bool overwrite);

// Opens the output checkOutput() passed (ffmpeg present for a clip). A clip
// is written beside its name and takes it when finished. Throws CommandError.
std::unique_ptr<FrameSink> openSink(const std::string& out, const std::string& codec, uint32_t width, uint32_t height,
                                    double fps, int64_t frameCount);

}  // namespace pw::render
