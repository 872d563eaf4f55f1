/*
 * Counts finished work and reports it on standard error. The constructor settles once whether
 * stderr is a terminal and whether anything is shown, and drawing and closing both follow those
 * flags. advance() counts each call but draws only when enough time has passed since the last
 * draw, so the destructor reports the final count itself.
 */
#include "apps/render/progress.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <exception>

namespace pw::render {
namespace {

bool stderrIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

constexpr double kTerminalInterval = 0.25;  // s between redraws: a terminal is slower than llvmpipe at small sizes
constexpr double kLogInterval = 5.0;        // s between plain lines, enough to show it is alive

std::string format(const char* pattern, double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, value);
    return buf;
}

std::string duration(double seconds) {
    // Rounds before choosing the form, so 59.6 gives "1:00" and not "60 s"; 125.2 gives "2:05".
    const auto whole = static_cast<long long>(seconds + 0.5);
    if (whole < 60) return std::to_string(whole) + " s";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", whole / 60, whole % 60);
    return buf;
}

}  // namespace

// The total is held to at least 1 because draw() divides by it.
Progress::Progress(int64_t total, const char* unit, const char* done)
    : total_(std::max<int64_t>(total, 1)),
      unit_(unit),
      done_(done),
      terminal_(stderrIsTerminal()),
      shown_(total > 1),
      uncaught_(std::uncaught_exceptions()) {
    if (shown_ && terminal_) draw();
}

Progress::~Progress() {
    if (!shown_) return;
    // Compares with the count at construction, so an object made while another exception is
    // already unwinding can still end normally.
    const bool failed = stopped_ || std::uncaught_exceptions() > uncaught_;
    std::string line;
    if (!failed) {
        std::string unit = unit_;
        if (count_ == 1 && !unit.empty() && unit.back() == 's') unit.pop_back();
        line = std::string(done_) + " " + std::to_string(count_) + " " + unit + " in " + format("%.1f", elapsed()) +
               " s (" + rate(std::max(elapsed(), 1e-3)) + ")";
    }
    // After a failure the line is empty, so on a terminal this overwrites the bar with spaces;
    // elsewhere nothing is printed.
    if (terminal_) line = "\r" + line + std::string(lastWidth_ > line.size() ? lastWidth_ - line.size() : 0, ' ');
    if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
}

void Progress::advance() {
    ++count_;
    const double sinceShown = std::chrono::duration<double>(Clock::now() - lastShown_).count();
    if (shown_ && sinceShown >= (terminal_ ? kTerminalInterval : kLogInterval)) draw();
}

double Progress::elapsed() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

std::string Progress::rate(double seconds) const {
    const double perSecond = static_cast<double>(count_) / seconds;
    return format("%.1f", perSecond) + (std::string(unit_) == "frames" ? " fps" : " " + std::string(unit_) + "/s");
}

void Progress::draw() {
    lastShown_ = Clock::now();
    const double seconds = elapsed();
    std::string status =
        (label_.empty() ? "" : label_ + ", ") + std::to_string(count_) + "/" + std::to_string(total_) + " " + unit_;
    if (count_ > 0 && seconds > 0.0) {
        // Assumes the average pace so far holds: 30 of 120 done in 10 s leaves 90 * 10 / 30 = 30
        // s.
        const double left = static_cast<double>(total_ - count_) * seconds / static_cast<double>(count_);
        status += ", " + rate(seconds) + ", " + duration(left) + " left";
    }
    if (!terminal_) {
        std::fprintf(stderr, "%s\n", status.c_str());
        return;
    }
    constexpr int64_t kWidth = 30;
    // The min keeps the bar within its width if the count passes the total; otherwise the padding
    // length below would go negative. 45 of 120 fills 11 cells.
    const int64_t filled = std::min(count_, total_) * kWidth / total_;
    const std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                             std::string(static_cast<size_t>(kWidth - filled), ' ') + "] " + status;
    std::fprintf(stderr, "\r%s%s", line.c_str(),
                 std::string(lastWidth_ > line.size() ? lastWidth_ - line.size() : 0, ' ').c_str());
    lastWidth_ = std::max(lastWidth_, line.size());
    std::fflush(stderr);
}

}  // namespace pw::render
