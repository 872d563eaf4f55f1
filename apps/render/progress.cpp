#include "apps/render/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace pw::render {

Progress::Progress(int64_t total, const char* unit)
    : total_(total), unit_(unit), shown_(total > 1 && isatty(STDERR_FILENO) != 0) {
    if (shown_) draw();
}

Progress::~Progress() {
    if (shown_) std::fputc('\n', stderr);
}

void Progress::advance() {
    ++done_;
    const int percent = static_cast<int>(done_ * 100 / total_);
    // Redraw on whole percents only: a terminal is slower than llvmpipe at small sizes.
    if (shown_ && percent != lastPercent_) {
        lastPercent_ = percent;
        draw();
    }
}

void Progress::draw() const {
    constexpr int kWidth = 40;
    const int filled = static_cast<int>(done_ * kWidth / total_);
    std::fprintf(stderr, "\r[%s%s] %lld/%lld %s", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), ' ').c_str(), static_cast<long long>(done_),
                 static_cast<long long>(total_), unit_);
    std::fflush(stderr);
}

}  // namespace pw::render
