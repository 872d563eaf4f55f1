// A clip's thumbnail and its preview for the page, made from the finished
// clip by an ffmpeg of their own that runs while the next clip renders: the
// thumbnail its first frame as a PNG, the preview a WebM (VP8) a browser
// plays, at most 480 pixels wide. Both are written under NAME.part and
// renamed once ffmpeg finished.
#pragma once

#include <optional>
#include <string>

#include "apps/render/child_process.h"

namespace pw::render {

class PreviewJob {
public:
    // Starts ffmpeg on clip; thumbnail and preview are full paths.
    PreviewJob(const std::string& ffmpeg, const std::string& clip, std::string thumbnail, std::string preview);
    // Waits for ffmpeg and removes what it wrote, unless finish() succeeded.
    ~PreviewJob();
    PreviewJob(const PreviewJob&) = delete;
    PreviewJob& operator=(const PreviewJob&) = delete;

    // Waits for ffmpeg and gives the files their names. Throws a failure CommandError when it failed.
    void finish();

private:
    std::string thumbnail_, preview_;
    std::optional<ChildProcess> ffmpeg_;
    bool done_ = false;
};

}  // namespace pw::render
