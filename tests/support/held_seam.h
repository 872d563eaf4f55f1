// A thread seam (core/thread_seam.h) that holds the first thread to reach its
// Working point until the test lets it go, and keeps what every thread
// passed, in order. Threads name themselves with a number.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "core/thread_seam.h"

namespace pwtest {

class HeldSeam {
public:
    enum class Event { Waiting, Working, Released, Returned };
    struct Step {
        int thread;
        Event event;
        bool operator==(const Step& o) const { return thread == o.thread && event == o.event; }
    };

    explicit HeldSeam(pw::ThreadSeam& seam) : seam_(seam) {
        seam_.call = &HeldSeam::pass;
        seam_.context = this;
    }
    ~HeldSeam() {
        release();
        seam_.call = nullptr;
        seam_.context = nullptr;
    }
    HeldSeam(const HeldSeam&) = delete;
    HeldSeam& operator=(const HeldSeam&) = delete;

    // The number the calling thread's steps are kept under.
    static void name(int thread) { threadName() = thread; }

    // Keeps a step of the calling thread; a thread notes its own Returned.
    void note(Event event) {
        std::lock_guard<std::mutex> lock(mutex_);
        steps_.push_back({threadName(), event});
        changed_.notify_all();
    }

    // Blocks until one of `any` was passed.
    void waitFor(std::initializer_list<Step> any) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] {
            return std::any_of(any.begin(), any.end(), [&](const Step& s) {
                return std::find(steps_.begin(), steps_.end(), s) != steps_.end();
            });
        });
    }

    // Lets the held thread go on.
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    // Everything passed so far, in order.
    std::vector<Step> steps() {
        std::lock_guard<std::mutex> lock(mutex_);
        return steps_;
    }

private:
    static int& threadName() {
        thread_local int name = 0;
        return name;
    }

    static void pass(pw::ThreadSeam::Point point, void* context) {
        auto& self = *static_cast<HeldSeam*>(context);
        const bool working = point == pw::ThreadSeam::Point::Working;
        self.note(working ? Event::Working : Event::Waiting);
        if (!working) return;
        std::unique_lock<std::mutex> lock(self.mutex_);
        if (self.held_) return;
        self.held_ = true;
        self.changed_.wait(lock, [&] { return self.released_; });
        self.steps_.push_back({threadName(), Event::Released});
    }

    pw::ThreadSeam& seam_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Step> steps_;
    bool held_ = false;
    bool released_ = false;
};

}  // namespace pwtest
