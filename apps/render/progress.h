// A progress bar on standard error, shown only when it is a terminal and
// there is more than one frame to render.
#pragma once

#include <cstdint>

namespace pw::render {

class Progress {
public:
    // unit names what is counted ("frames", "tiles").
    Progress(int64_t total, const char* unit);
    ~Progress();  // ends the line
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void advance();

private:
    void draw() const;
    int64_t total_;
    const char* unit_;
    int64_t done_ = 0;
    int lastPercent_ = -1;
    bool shown_;
};

}  // namespace pw::render
