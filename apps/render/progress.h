// Progress on standard error. On a terminal: a bar with the count done, the
// rate and the time left, redrawn a few times a second. Elsewhere (a log, a
// pipe): a plain line every few seconds. Nothing for a single one. At the end, unless an exception is
// leaving: how many were done, in how long and at what rate. The wall clock
// is read for these lines only; it changes nothing that is rendered.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace pw::render {

class Progress {
public:
    // unit names what is counted ("frames", "tiles"), done what the closing
    // line says was done with them ("rendered", "checked").
    Progress(int64_t total, const char* unit, const char* done = "rendered");
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void advance();
    // More to do than the total said at the start.
    void extend(int64_t more) { total_ += more; }
    // Shown before the count from the next redraw on ("clip 3/12 strip-run").
    void setLabel(std::string label) { label_ = std::move(label); }
    // Ends without the closing line: the run was stopped, and what it did is taken back.
    void stop() { stopped_ = true; }

private:
    using Clock = std::chrono::steady_clock;
    double elapsed() const;
    std::string rate(double seconds) const;
    void draw();

    int64_t total_;
    const char* unit_;
    const char* done_;
    std::string label_;
    int64_t count_ = 0;
    bool terminal_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastShown_ = start_;
    size_t lastWidth_ = 0;  // of the terminal line, to blank what a shorter one leaves
    bool shown_;            // one still is said by what it wrote alone
    bool stopped_ = false;
    int uncaught_;  // exceptions leaving when made: more at the end means it failed
};

}  // namespace pw::render
