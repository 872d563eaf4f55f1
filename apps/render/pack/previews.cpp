/*
 * Runs one ffmpeg process that reads a finished clip and writes both its preview and its
 * thumbnail. The constructor returns once the process has started, leaving the caller free to
 * render. finish() then waits and renames the .part files, and the destructor removes them if
 * done_ was never set.
 */
#include "apps/render/pack/previews.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "apps/common/command_error.h"

namespace pw::render {
namespace {

// The width is forced even and h=-2 picks an even height in proportion, as yuv420p needs: a clip
// 333 wide gives 2*trunc(166.5) = 332, one 1920 wide gives 480.
constexpr const char* kPreviewScale = "scale=w='2*trunc(min(480,iw)/2)':h=-2";

}  // namespace

PreviewJob::PreviewJob(const std::string& ffmpeg, const std::string& clip, std::string thumbnail, std::string preview)
    : thumbnail_(std::move(thumbnail)), preview_(std::move(preview)) {
    // The formats are spelled out with -f because the .part ending tells ffmpeg nothing about
    // them.
    const std::vector<std::string> args = {
        ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", "file:" + clip,
        // The preview: small, quick to decode, looped by the page; encoded in libvpx's
        // realtime mode, ten times quicker than its default for a slightly larger file.
        "-map", "0:v", "-vf", std::string(kPreviewScale) + ",format=yuv420p", "-c:v", "libvpx", "-b:v", "1M", "-crf",
        "10", "-deadline", "realtime", "-cpu-used", "8", "-an", "-f", "webm", "file:" + preview_ + ".part",
        // The thumbnail: the first frame at the preview's size.
        "-map", "0:v", "-vf", kPreviewScale, "-frames:v", "1", "-c:v", "png", "-f", "image2", "-update", "1",
        "file:" + thumbnail_ + ".part"};
    try {
        ffmpeg_.emplace(args, ChildProcess::Input::Null, ChildProcess::Output::Null, ChildProcess::Messages::Inherited);
    } catch (const ChildProcess::StartError& e) {
        // A constructor that throws has no destructor run, which is why ~PreviewJob() may use
        // ffmpeg_ without testing it.
        throw failure("cannot start " + ffmpeg + " for the preview of " + clip + ": " + e.what());
    }
}

PreviewJob::~PreviewJob() {
    // Wait first, or ffmpeg could still be writing the files being removed.
    ffmpeg_->wait();
    if (done_) return;
    std::error_code ec;
    std::filesystem::remove(thumbnail_ + ".part", ec);
    std::filesystem::remove(preview_ + ".part", ec);
}

void PreviewJob::finish() {
    if (ffmpeg_->wait() != 0)
        throw failure("ffmpeg could not make the preview " + preview_ + " (its message is above)");
    std::error_code ec;
    std::filesystem::rename(thumbnail_ + ".part", thumbnail_, ec);
    // One error code serves both renames. If either fails, done_ stays false and the destructor
    // removes the .part files that are left.
    if (!ec) std::filesystem::rename(preview_ + ".part", preview_, ec);
    if (ec) throw failure("cannot write " + preview_ + ": " + ec.message());
    done_ = true;
}

}  // namespace pw::render
