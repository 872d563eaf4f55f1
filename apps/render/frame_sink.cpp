/*
 * Decides from the --out name where rendered frames go, checks that choice before any rendering,
 * and hands back a sink that stores the frames. The expected order is checkOutput(), openSink(),
 * write() for each frame, then finish(), or discard() to give the render up. A still is stored by
 * write() itself, a sequence numbers its files by a running count, and a clip streams through
 * ClipWriter into a partial file that finish() renames. Both checking and opening go through
 * outputKind() and movFormat(), so they agree on what a name means.
 */
#include "apps/render/frame_sink.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "apps/common/command_error.h"
#include "apps/common/file_checks.h"
#include "apps/common/names.h"
#include "apps/common/png_io.h"
#include "apps/render/clip_writer.h"

namespace pw::render {
namespace {

namespace fs = std::filesystem;

// Compares from the last character backwards, lowering only s, so suffix must be given in lower
// case: "LOOP.MP4" ends with ".mp4". The size test keeps the comparison from running past the
// start of s.
bool endsWith(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    // The cast is needed because tolower() is undefined for negative values, which a plain char
    // can hold in non-ASCII names.
    return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::string framesText(int64_t n) {
    return std::to_string(n) + (n == 1 ? " frame" : " frames");
}

// Holds one picture: a second write() would go to the same path, and checkOutput() therefore
// insists on a frame count of 1. finish() only reports the name, since write() has already stored
// the file.
class StillSink : public FrameSink {
public:
    explicit StillSink(std::string path) : path_(std::move(path)) {}
    void write(const Image& frame) override {
        writePng(path_, frame);
        written_ = true;
    }
    std::string finish() override { return path_; }
    std::string discard() override {
        std::error_code ec;
        // Until a write() has succeeded, whatever lies at the path is left alone.
        if (!written_ || !fs::remove(path_, ec)) return "";
        written_ = false;
        return "removed " + path_;
    }

private:
    std::string path_;
    bool written_ = false;
};

// frame_NNNNN.png in a folder: the folder's other files are never touched.
// Each frame replaces an older one of its name only once it is whole, and
// the pattern's older frames beyond this render go only when it is done.
class SequenceSink : public FrameSink {
public:
    SequenceSink(const std::string& dir, int64_t count) : dir_(dir), digits_(5) {
        // Widens the numbers for long renders: 99999 frames keep 5 digits, 100000 take 6 and
        // 1000000 take 7. The limit of 12 also bounds what isStale() has to parse.
        while (count > 99999 && digits_ < 12) {
            count /= 10;
            ++digits_;
        }
        std::error_code ec;
        // The missing folders have to be noted before create_directories() makes them. For a/b/c
        // with only a present this records a/b/c, then a/b, the order in which discard() can
        // remove them, child before parent.
        for (fs::path p = dir_; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) made_.push_back(p);
        fs::create_directories(dir_, ec);
        if (ec) throw failure("cannot create " + dir_.string() + ": " + ec.message());
    }
    void write(const Image& frame) override {
        const std::string path = name(written_);
        std::error_code ec;
        // Asked before writePng(), since afterwards the file exists either way. Both counters move
        // only after the picture is stored, so a frame whose writing throws is not counted.
        const bool replacing = fs::exists(path, ec);
        writePng(path, frame);
        replaced_ += replacing ? 1 : 0;
        ++written_;
    }
    std::string finish() override {
        // Stale names are collected first and removed afterwards, because it is unspecified
        // whether a directory iterator notices files deleted during the walk. isStale() compares
        // with written_, so this must follow the last write().
        std::vector<fs::path> stale;
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_, ec)) {
            if (e.is_regular_file(ec) && isStale(e.path().filename().string())) stale.push_back(e.path());
        }
        for (const fs::path& p : stale) {
            if (!fs::remove(p, ec)) throw failure("cannot remove the older frame " + p.string() + ": " + ec.message());
        }
        std::string text = framesText(written_) + " in " + folderText();
        if (replaced_ > 0) text += ", over " + std::to_string(replaced_) + " older ones";
        if (!stale.empty()) text += "; removed the " + framesText(static_cast<int64_t>(stale.size())) + " after them";
        return text;
    }
    std::string discard() override {
        std::error_code ec;
        // Frames are numbered from 0 without gaps, so the count alone gives back their names. They
        // go before the folders, which can be removed only once empty.
        for (int64_t i = 0; i < written_; ++i) fs::remove(name(i), ec);
        for (const fs::path& p : made_) fs::remove(p, ec);  // only when left empty
        const std::string folder = folderText();
        const int64_t written = std::exchange(written_, 0);
        if (!made_.empty()) {
            return written == 0 ? "removed " + folder + ", made for this render"
                                : "removed " + folder + " and the " + framesText(written) + " written to it";
        }
        if (written == 0) return "";
        std::string text = "removed the " + framesText(written) + " written to " + folder;
        if (replaced_ > 0) {
            text += ", " + std::to_string(replaced_) + " of them over older frames of their names, which are gone";
        }
        return text + "; the folder's other files are as they were";
    }

private:
    std::string name(int64_t frame) const {
        char name[32];
        // The star takes the width from digits_: with 5 digits, frame 42 becomes frame_00042.png.
        std::snprintf(name, sizeof name, "frame_%0*lld.png", digits_, static_cast<long long>(frame));
        return (dir_ / name).string();
    }
    // A name of the pattern, frame_ and as many digits, that this render did not write.
    bool isStale(const std::string& file) const {
        // After 120 frames with 5 digits, frame_00120.png is stale, while frame_00119.png belongs
        // to this render and frame_000120.png has another width and stays.
        const std::string prefix = "frame_", suffix = ".png";
        if (file.size() <= prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix) != 0 ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            return false;
        const std::string digits = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
        // The width is compared first, so stoll() sees at most 12 digits and cannot overflow.
        return static_cast<int>(digits.size()) == digits_ && std::stoll(digits) >= written_;
    }
    // The folder as DIR/, or DIR\ on Windows.
    std::string folderText() const { return (dir_ / "").string(); }
    fs::path dir_;
    int digits_;
    std::vector<fs::path> made_;  // the folders this render made, innermost first
    int64_t written_ = 0;
    int64_t replaced_ = 0;
};

// Written under a temporary name first, so a clip that fails or is refused
// leaves nothing behind and never half-replaces an earlier one.
class ClipSink : public FrameSink {
public:
    // partial_ is built from target_, so target_ must stay declared before it. Both names lie in
    // the same folder, which lets finish() move the clip by a plain rename.
    ClipSink(const std::string& ffmpeg, const std::string& path, ClipFormat format, uint32_t w, uint32_t h, double fps)
        : path_(path), target_(writtenPath(path)), partial_(target_ + ".part") {
        // At 30 fps the delay is 4 and the GIF runs at 25 fps, so a note is made; at 50 fps the
        // delay of 2 matches exactly and the note stays empty. The tolerance absorbs
        // floating-point error.
        if (format == ClipFormat::Gif && std::abs(100.0 / gifDelay(fps) - fps) > 1e-9) {
            char rate[32];
            std::snprintf(rate, sizeof rate, "%.4g", 100.0 / gifDelay(fps));
            char rendered[32];
            std::snprintf(rendered, sizeof rendered, "%.6g", fps);
            rateNote_ = " rendered at " + std::string(rendered) + " fps, written at " + rate +
                        " fps, the nearest rate a GIF keeps";
        }
        writer_ = std::make_unique<ClipWriter>(ffmpeg, partial_, format, w, h, fps);
    }
    // A sink dropped halfway, by an exception for instance, still cleans up. After a completed
    // finish() writer_ is null and this does nothing.
    ~ClipSink() override { discard(); }
    void write(const Image& frame) override {
        try {
            writer_->write(frame);
        } catch (const CommandError& e) {
            // ClipWriter's errors give only ffmpeg's side, so the name the user typed is added
            // here.
            throw failure("cannot write " + path_ + ": " + e.what());
        }
        ++written_;
    }
    std::string finish() override {
        try {
            writer_->finish();
        } catch (const CommandError& e) {
            throw failure("cannot write " + path_ + ": " + e.what());
        }
        writer_.reset();
        std::error_code ec;
        // The final name is touched only after ffmpeg has ended without an error; an earlier clip
        // of that name is replaced here.
        fs::rename(partial_, target_, ec);
        if (ec) throw failure("cannot write " + path_ + ": " + ec.message());
        return path_ + " (" + framesText(written_) + rateNote_ + ")";
    }
    std::string discard() override {
        // writer_ doubles as the state: it is set while a clip is in progress and null once
        // finished or discarded, so a second call reports nothing.
        if (!writer_) return "";
        // Destroying the writer waits for ffmpeg to end, so nothing is still writing the partial
        // file when it is removed.
        writer_.reset();
        std::error_code ec;
        fs::remove(partial_, ec);
        return "removed " + partial_ + ", the unfinished clip";
    }

private:
    std::string path_;    // as the user named it
    std::string target_;  // where it lands: through a symbolic link
    std::string partial_;
    std::string rateNote_;  // a GIF written at another rate than rendered
    std::unique_ptr<ClipWriter> writer_;
    int64_t written_ = 0;
};

// Turns a codec's place in kMovCodecs into a ClipFormat by counting on from Hap: "prores" has
// index 3, and Hap, which is 2, plus 3 gives ProRes. Reordering either list alone would silently
// pick wrong codecs. An empty codec means hap.
ClipFormat movFormat(const std::string& codec) {
    const std::vector<std::string> names(std::begin(kMovCodecs), std::end(kMovCodecs));
    if (const std::optional<size_t> i = findName(codec.empty() ? "hap" : codec, names))
        return static_cast<ClipFormat>(static_cast<size_t>(ClipFormat::Hap) + *i);
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    throw usageError("--codec \"" + codec + "\": no such codec." + didYouMean(codec, names) + " Give one of " + list +
                     ".");
}

}  // namespace

OutputKind outputKind(const std::string& out) {
    if (out.empty()) throw usageError("--out is empty");
    // Folders are tested before extensions, so an existing folder named loop.mp4 receives a
    // sequence.
    if (endsInSeparator(out) || fs::is_directory(out)) return OutputKind::Sequence;
    if (endsWith(out, ".png")) return OutputKind::Still;
    if (endsWith(out, ".mp4")) return OutputKind::Mp4;
    if (endsWith(out, ".gif")) return OutputKind::Gif;
    if (endsWith(out, ".mov")) return OutputKind::Mov;
    throw usageError("--out \"" + out + "\": give FILE.png, DIR/, FILE.mp4, FILE.gif or FILE.mov");
}

void checkCodec(const std::string& out, const std::string& codec) {
    if (codec.empty()) return;
    // Called only for its throw, so an unknown codec is reported before a mismatch with the file's
    // extension.
    movFormat(codec);
    if (outputKind(out) != OutputKind::Mov) {
        throw usageError("--codec " + codec + " writes QuickTime clips: give --out FILE.mov, not " + out);
    }
}

// Runs from the name to the folder, the size and finally ffmpeg, throwing at the first problem.
// Nothing is created here; openSink() does that.
void checkOutput(const std::string& out, const std::string& codec, uint32_t width, uint32_t height, int64_t frameCount,
                 bool overwrite) {
    checkCodec(out, codec);
    const OutputKind kind = outputKind(out);
    if (kind == OutputKind::Still && frameCount != 1) {
        throw usageError("--out " + out + " holds one picture but " + std::to_string(frameCount) +
                         " frames were asked for: write them to DIR/, FILE.mp4, FILE.gif or FILE.mov");
    }
    // A sequence's folder is made with its parents: the nearest one there must take it.
    fs::path folder = fs::path(writtenPath(out)).parent_path();
    if (kind == OutputKind::Sequence) {
        std::error_code missing;
        folder = fs::path(out);
        // Climbs to the nearest folder that exists. A relative name with no existing part ends up
        // empty and becomes "." below; the root is its own parent, so without that test the loop
        // might not end.
        while (!folder.empty() && folder != folder.root_path() && !fs::exists(folder, missing))
            folder = folder.parent_path();
    }
    if (folder.empty()) folder = ".";
    if (const int reason = folderRefusal(folder.string())) {
        throw usageError("--out " + out + ": cannot write into " + folder.string() + ": " + std::strerror(reason));
    }
    // The user's files are the user's: a used folder is written into only when asked.
    if (kind == OutputKind::Sequence && !overwrite) {
        std::error_code ec;
        std::vector<std::string> held;
        // A folder that is not there yet sets ec and yields no entries, so it counts as empty.
        for (const fs::directory_entry& e : fs::directory_iterator(out, ec))
            held.push_back(e.path().filename().string());
        if (!held.empty()) {
            // Directory order is unspecified, so the smallest name is shown to keep the message
            // stable: a.png, b.png and c.png give "a.png and 2 more".
            throw usageError("--out " + out + " already holds files (" + *std::min_element(held.begin(), held.end()) +
                             (held.size() > 1 ? " and " + std::to_string(held.size() - 1) + " more" : "") +
                             "): give a new or empty folder, or --overwrite to replace its frame_NNNNN.png frames "
                             "(its other files stay)");
        }
    }
    // Padding would put a band into every VJ loop: the size is the user's to choose.
    auto refuseSize = [&](const std::string& what, uint32_t step, const std::string& otherwise) {
        if (width % step == 0 && height % step == 0) return;
        // Rounds to the nearest multiple, halves upwards, but never to zero: with step 4, 1081
        // gives 1083 / 4 * 4 = 1080, and 1 gives 4.
        auto near = [&](uint32_t v) { return std::to_string(std::max(step, (v + step / 2) / step * step)); };
        throw usageError(what + " takes sizes in multiples of " + std::to_string(step) + ", not " +
                         std::to_string(width) + "x" + std::to_string(height) + ": give e.g. --size " + near(width) +
                         "x" + near(height) + otherwise);
    };
    // 4:2:0 keeps one colour sample for each 2x2 block of pixels, hence even sizes.
    if (kind == OutputKind::Mp4) refuseSize("MP4 (H.264, 4:2:0)", 2, ", or write FILE.mov with --codec prores");
    if (kind == OutputKind::Mov) {
        const ClipFormat format = movFormat(codec);
        // HAP stores textures compressed in 4x4 blocks, hence the step of 4.
        if (format == ClipFormat::Hap || format == ClipFormat::HapAlpha || format == ClipFormat::HapQ)
            refuseSize("HAP", 4, ", or --codec prores");
    }
    // The path is dropped; the call is made so that a missing ffmpeg shows up before rendering,
    // and openSink() looks it up again.
    if (kind == OutputKind::Mp4 || kind == OutputKind::Gif || kind == OutputKind::Mov) ClipWriter::findFfmpeg();
}

std::unique_ptr<FrameSink> openSink(const std::string& out, const std::string& codec, uint32_t width, uint32_t height,
                                    double fps, int64_t frameCount) {
    switch (outputKind(out)) {
        case OutputKind::Still: return std::make_unique<StillSink>(out);
        case OutputKind::Sequence: {
            // SequenceSink climbs with parent_path(), which for "a/b/" gives "a/b", the same
            // folder again; without the trailing separator each folder is listed once. A lone "/"
            // is kept.
            std::string dir = out;
            while (dir.size() > 1 && endsInSeparator(dir)) dir.pop_back();
            return std::make_unique<SequenceSink>(dir, frameCount);
        }
        case OutputKind::Mp4:
            return std::make_unique<ClipSink>(ClipWriter::findFfmpeg(), out, ClipFormat::Mp4, width, height, fps);
        case OutputKind::Gif:
            return std::make_unique<ClipSink>(ClipWriter::findFfmpeg(), out, ClipFormat::Gif, width, height, fps);
        case OutputKind::Mov:
            return std::make_unique<ClipSink>(ClipWriter::findFfmpeg(), out, movFormat(codec), width, height, fps);
    }
    // Each OutputKind has returned above, so this is reached only by a value outside the enum.
    throw usageError("--out " + out);
}

}  // namespace pw::render
