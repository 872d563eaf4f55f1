/*
 * Sorts an output name into one of four kinds and builds the matching sink, so that a caller
 * pushes frames through one interface. outputKind decides from the name and the file system;
 * openSink checks the frame count of a still or looks up ffmpeg for a clip before it constructs
 * anything. Frames then go in through write in playing order, and finish comes last, since a clip
 * is completed only there.
 */
#include "host/render/frame_sink.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/render/clip_writer.h"
#include "host/render/command_error.h"
#include "host/render/png_io.h"

namespace pw::render {
namespace {

namespace fs = std::filesystem;

// Compares backwards from the last character and lowers only s, so suffix must be given in lower
// case: "CLIP.MP4" matches ".mp4". The length test keeps the reverse walk from running off the
// front of s.
bool endsWith(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

class StillSink : public FrameSink {
public:
    explicit StillSink(std::string path) : path_(std::move(path)) {}
    void write(const Image& frame) override { writePng(path_, frame); }
    std::string finish() override { return path_; }

private:
    std::string path_;
};

class SequenceSink : public FrameSink {
public:
    SequenceSink(const std::string& dir, int64_t count) : dir_(dir), digits_(5) {
        // Widens the number so that file names sort in frame order: 5 digits serve counts up to
        // 99999, and 250000 is divided once to 25000, giving 6 digits. The cap of 12 keeps the
        // name well inside the 32-byte buffer in write.
        while (count > 99999 && digits_ < 12) {
            count /= 10;
            ++digits_;
        }
        std::error_code ec;
        fs::create_directories(dir_, ec);
        if (ec) throw failure("cannot create " + dir_.string() + ": " + ec.message());
    }
    void write(const Image& frame) override {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%0*lld.png", digits_, static_cast<long long>(written_++));
        writePng((dir_ / name).string(), frame);
    }
    std::string finish() override {
        return std::to_string(written_) + (written_ == 1 ? " frame" : " frames") + " in " + dir_.string() + "/";
    }

private:
    fs::path dir_;
    int digits_;
    int64_t written_ = 0;
};

class ClipSink : public FrameSink {
public:
    ClipSink(const std::string& ffmpeg, const std::string& path, bool gif, uint32_t w, uint32_t h, double fps)
        : path_(path), writer_(ffmpeg, path, gif, w, h, fps) {}
    void write(const Image& frame) override {
        writer_.write(frame);
        ++written_;
    }
    std::string finish() override {
        writer_.finish();
        return path_ + " (" + std::to_string(written_) + (written_ == 1 ? " frame)" : " frames)");
    }

private:
    std::string path_;
    ClipWriter writer_;
    int64_t written_ = 0;
};

}  // namespace

OutputKind outputKind(const std::string& out) {
    if (out.empty()) throw usageError("--out is empty");
    // Tested before the extensions, so an existing folder called shots.png still takes a sequence,
    // and a trailing slash selects one even when the folder does not exist yet.
    if (out.back() == '/' || fs::is_directory(out)) return OutputKind::Sequence;
    if (endsWith(out, ".png")) return OutputKind::Still;
    if (endsWith(out, ".mp4")) return OutputKind::Mp4;
    if (endsWith(out, ".gif")) return OutputKind::Gif;
    throw usageError("--out \"" + out + "\": give FILE.png, DIR/, FILE.mp4 or FILE.gif");
}

std::unique_ptr<FrameSink> openSink(const std::string& out, uint32_t width, uint32_t height, double fps,
                                    int64_t frameCount) {
    switch (outputKind(out)) {
        case OutputKind::Still:
            if (frameCount != 1) {
                throw usageError("--out " + out + " holds one picture but " + std::to_string(frameCount) +
                                 " frames were asked for: write them to DIR/, FILE.mp4 or FILE.gif");
            }
            return std::make_unique<StillSink>(out);
        case OutputKind::Sequence: {
            std::string dir = out;
            while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
            return std::make_unique<SequenceSink>(dir, frameCount);
        }
        case OutputKind::Mp4:
        case OutputKind::Gif: {
            const bool gif = outputKind(out) == OutputKind::Gif;
            // findFfmpeg runs before the sink is built, so a missing ffmpeg ends the call with no
            // process started.
            return std::make_unique<ClipSink>(ClipWriter::findFfmpeg(), out, gif, width, height, fps);
        }
    }
    throw usageError("--out " + out);
}

}  // namespace pw::render
