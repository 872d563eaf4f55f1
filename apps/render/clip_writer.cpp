/*
 * Turns a run of RGBA pictures into one clip by piping them to an ffmpeg child process. The
 * constructor puts together the whole argument list and starts the child, write() pushes one
 * frame's bytes, and finish() waits for the encoder and judges the result. Raw video carries no
 * headers, so frames have to match the width and height given at the start. The messages kept from
 * the child feed reason(), which words the errors of both write() and finish().
 */
#include "apps/render/clip_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "apps/common/command_error.h"
#include "apps/common/module_paths.h"

namespace pw::render {

std::string ClipWriter::findFfmpeg() {
#ifdef _WIN32
    const std::string beside = executableDir();
    if (const std::optional<std::string> found = findProgram("ffmpeg.exe", {beside})) return *found;
    throw usageError(
        "writing .mp4, .gif and .mov clips needs ffmpeg.exe, which is neither beside prismwell-render.exe (" + beside +
        "\\) nor on PATH: put ffmpeg.exe beside prismwell-render.exe or in a folder on PATH; or write "
        "numbered PNGs with --out DIR\\");
#else
    if (const std::optional<std::string> found = findProgram("ffmpeg", {})) return *found;
    throw failure(
        "writing .mp4, .gif and .mov clips needs ffmpeg, which is not on PATH (apt-get install ffmpeg); "
        "or write numbered PNGs with --out DIR/");
#endif
}

bool keepsAlpha(ClipFormat format) {
    return format == ClipFormat::HapAlpha || format == ClipFormat::ProRes4444;
}

int gifDelay(double fps) {
    // At 30 fps 100 / 30 is 3.33, rounded up to 4; at 100 fps the 1 is raised to 2. The 1e-9 keeps
    // a quotient a hair above a whole number from gaining a step. fps must be above zero, as an
    // infinite quotient has no int value.
    return std::max(2, static_cast<int>(std::ceil(100.0 / fps - 1e-9)));
}

ClipWriter::ClipWriter(const std::string& ffmpeg, const std::string& path, ClipFormat format, uint32_t width,
                       uint32_t height, double fps)
    : straight_(keepsAlpha(format)) {
    char size[32], rate[32];
    std::snprintf(size, sizeof size, "%ux%u", width, height);
    std::snprintf(rate, sizeof rate, "%.6g", fps);
    // ffmpeg applies options to the file named after them, so these up to -i describe the raw
    // input. "-loglevel error" matters to finish(), which takes any message as a failure.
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
    // Each case names its container with -f, because the path need not end in a known extension:
    // ClipSink passes one ending in ".part".
    switch (format) {
        case ClipFormat::Gif:
            // The stream is split because palettegen reads all of one copy to choose the colours
            // that paletteuse then applies to the other.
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

    try {
        ffmpeg_.emplace(args, ChildProcess::Input::Pipe, ChildProcess::Output::Inherited, ChildProcess::Messages::Kept);
    } catch (const ChildProcess::StartError& e) {
        throw failure("cannot start " + ffmpeg + ": " + e.what());
    }
}

void ClipWriter::write(const Image& frame) {
    std::vector<uint8_t> straight;
    if (straight_) straight = straightRgba(frame);
    // Without alpha this binds to the frame's own bytes, so nothing is copied.
    const std::vector<uint8_t>& bytes = straight_ ? straight : frame.rgba;
    if (!ffmpeg_->write(bytes.data(), bytes.size())) {
        // Waiting first lets ffmpeg end, so its messages are complete when reason() reads them.
        ffmpeg_->wait();
        throw failure(reason("ffmpeg stopped taking frames"));
    }
}

void ClipWriter::finish() {
    const int exitCode = ffmpeg_->wait();
    const std::string failed = reason("");
    // Messages are tested before the exit code, so ffmpeg's own words win over the bare "ffmpeg
    // failed".
    if (!failed.empty()) throw failure(failed);
    if (exitCode != 0) throw failure("ffmpeg failed");
}

std::string ClipWriter::reason(const std::string& otherwise) const {
    std::string text = ffmpeg_->messages();
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.pop_back();  // Windows' text-mode stderr
    if (text.empty()) return otherwise;
    // "[mp4 @ 0x55] No space left" becomes "ffmpeg: No space left"; a line without "] " stays
    // whole.
    if (text[0] == '[') {
        const size_t tag = text.find("] ");
        if (tag != std::string::npos) text.erase(0, tag + 2);
    }
    return "ffmpeg: " + text;
}

}  // namespace pw::render
