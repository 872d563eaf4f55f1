#include "apps/render/frame_sink.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "apps/common/command_error.h"
#include "apps/common/names.h"
#include "apps/common/png_io.h"
#include "apps/render/clip_writer.h"

namespace pw::render {
namespace {

namespace fs = std::filesystem;

bool endsWith(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

class StillSink : public FrameSink {
public:
    explicit StillSink(std::string path) : path_(std::move(path)) {}
    void write(const Image& frame) override {
        writePng(path_, frame);
        written_ = true;
    }
    std::string finish() override { return path_; }
    void discard() override {
        std::error_code ec;
        if (written_) fs::remove(path_, ec);
    }

private:
    std::string path_;
    bool written_ = false;
};

class SequenceSink : public FrameSink {
public:
    SequenceSink(const std::string& dir, int64_t count) : dir_(dir), digits_(5) {
        while (count > 99999 && digits_ < 12) {
            count /= 10;
            ++digits_;
        }
        std::error_code ec;
        created_ = !fs::exists(dir_, ec);
        fs::create_directories(dir_, ec);
        if (ec) throw failure("cannot create " + dir_.string() + ": " + ec.message());
    }
    void write(const Image& frame) override {
        writePng(name(written_), frame);
        ++written_;
    }
    std::string finish() override {
        return std::to_string(written_) + (written_ == 1 ? " frame" : " frames") + " in " + dir_.string() + "/";
    }
    void discard() override {
        std::error_code ec;
        for (int64_t i = 0; i < written_; ++i) fs::remove(name(i), ec);
        if (created_) fs::remove(dir_, ec);  // only when left empty
    }

private:
    std::string name(int64_t frame) const {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%0*lld.png", digits_, static_cast<long long>(frame));
        return (dir_ / name).string();
    }
    fs::path dir_;
    int digits_;
    bool created_ = false;
    int64_t written_ = 0;
};

// Written under a temporary name first, so a clip that fails or is refused
// leaves nothing behind and never half-replaces an earlier one.
class ClipSink : public FrameSink {
public:
    ClipSink(const std::string& ffmpeg, const std::string& path, ClipFormat format, uint32_t w, uint32_t h, double fps)
        : path_(path), partial_(path + ".part") {
        writer_ = std::make_unique<ClipWriter>(ffmpeg, partial_, format, w, h, fps);
    }
    ~ClipSink() override { discard(); }
    void write(const Image& frame) override {
        writer_->write(frame);
        ++written_;
    }
    std::string finish() override {
        writer_->finish();
        writer_.reset();
        std::error_code ec;
        fs::rename(partial_, path_, ec);
        if (ec) throw failure("cannot write " + path_ + ": " + ec.message());
        return path_ + " (" + std::to_string(written_) + (written_ == 1 ? " frame)" : " frames)");
    }
    void discard() override {
        if (!writer_) return;
        writer_.reset();
        std::error_code ec;
        fs::remove(partial_, ec);
    }

private:
    std::string path_;
    std::string partial_;
    std::unique_ptr<ClipWriter> writer_;
    int64_t written_ = 0;
};

ClipFormat movFormat(const std::string& codec) {
    const std::vector<std::string> names(std::begin(kMovCodecs), std::end(kMovCodecs));
    if (const std::optional<size_t> i = findName(codec.empty() ? "hap" : codec, names))
        return static_cast<ClipFormat>(static_cast<size_t>(ClipFormat::Hap) + *i);
    std::string message = "--codec \"" + codec + "\": no such codec.";
    const std::vector<std::string> close = closeMatches(codec, names);
    for (size_t i = 0; i < close.size(); ++i)
        message += (i == 0 ? " Did you mean \"" : ", \"") + close[i] + (i + 1 == close.size() ? "\"?" : "\"");
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    throw usageError(message + " Give one of " + list + ".");
}

}  // namespace

OutputKind outputKind(const std::string& out) {
    if (out.empty()) throw usageError("--out is empty");
    if (out.back() == '/' || fs::is_directory(out)) return OutputKind::Sequence;
    if (endsWith(out, ".png")) return OutputKind::Still;
    if (endsWith(out, ".mp4")) return OutputKind::Mp4;
    if (endsWith(out, ".gif")) return OutputKind::Gif;
    if (endsWith(out, ".mov")) return OutputKind::Mov;
    throw usageError("--out \"" + out + "\": give FILE.png, DIR/, FILE.mp4, FILE.gif or FILE.mov");
}

void checkCodec(const std::string& out, const std::string& codec) {
    if (codec.empty()) return;
    movFormat(codec);
    if (outputKind(out) != OutputKind::Mov) {
        throw usageError("--codec " + codec + " writes QuickTime clips: give --out FILE.mov, not " + out);
    }
}

void checkOutput(const std::string& out, const std::string& codec, uint32_t width, uint32_t height,
                 int64_t frameCount) {
    checkCodec(out, codec);
    const OutputKind kind = outputKind(out);
    if (kind == OutputKind::Still && frameCount != 1) {
        throw usageError("--out " + out + " holds one picture but " + std::to_string(frameCount) +
                         " frames were asked for: write them to DIR/, FILE.mp4, FILE.gif or FILE.mov");
    }
    // A sequence's folder is made with its parents: the nearest one there must take it.
    fs::path folder = fs::path(out).parent_path();
    if (kind == OutputKind::Sequence) {
        std::error_code missing;
        folder = fs::path(out);
        while (!folder.empty() && folder != folder.root_path() && !fs::exists(folder, missing))
            folder = folder.parent_path();
    }
    if (folder.empty()) folder = ".";
    std::error_code ec;
    int reason = 0;
    if (!fs::exists(folder, ec)) {
        reason = ENOENT;
    } else if (!fs::is_directory(folder, ec)) {
        reason = ENOTDIR;
    } else if (access(folder.c_str(), W_OK | X_OK) != 0) {
        reason = errno;
    }
    if (reason != 0) {
        throw usageError("--out " + out + ": cannot write into " + folder.string() + ": " + std::strerror(reason));
    }
    // Padding would put a band into every VJ loop: the size is the user's to choose.
    auto refuseSize = [&](const std::string& what, uint32_t step, const std::string& otherwise) {
        if (width % step == 0 && height % step == 0) return;
        auto near = [&](uint32_t v) { return std::to_string(std::max(step, (v + step / 2) / step * step)); };
        throw usageError(what + " takes sizes in multiples of " + std::to_string(step) + ", not " +
                         std::to_string(width) + "x" + std::to_string(height) + ": give e.g. --size " + near(width) +
                         "x" + near(height) + otherwise);
    };
    if (kind == OutputKind::Mp4) refuseSize("MP4 (H.264, 4:2:0)", 2, ", or write FILE.mov with --codec prores");
    if (kind == OutputKind::Mov) {
        const ClipFormat format = movFormat(codec);
        if (format == ClipFormat::Hap || format == ClipFormat::HapAlpha || format == ClipFormat::HapQ)
            refuseSize("HAP", 4, ", or --codec prores");
    }
}

std::unique_ptr<FrameSink> openSink(const std::string& out, const std::string& codec, uint32_t width, uint32_t height,
                                    double fps, int64_t frameCount) {
    switch (outputKind(out)) {
        case OutputKind::Still: return std::make_unique<StillSink>(out);
        case OutputKind::Sequence: {
            std::string dir = out;
            while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
            return std::make_unique<SequenceSink>(dir, frameCount);
        }
        case OutputKind::Mp4:
            return std::make_unique<ClipSink>(ClipWriter::findFfmpeg(), out, ClipFormat::Mp4, width, height, fps);
        case OutputKind::Gif:
            return std::make_unique<ClipSink>(ClipWriter::findFfmpeg(), out, ClipFormat::Gif, width, height, fps);
        case OutputKind::Mov:
            return std::make_unique<ClipSink>(ClipWriter::findFfmpeg(), out, movFormat(codec), width, height, fps);
    }
    throw usageError("--out " + out);
}

}  // namespace pw::render
