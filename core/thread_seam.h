// Where two threads of a module meet: the lock a thread may have to wait for,
// and the work the others wait on while it runs. Tests set a seam to hold a
// thread at one of these points; in the plug-ins it stays empty and costs a
// null check on paths that are about to wait or to search anyway.
#pragma once

#include <cstdint>
#include <mutex>

namespace pw {

struct ThreadSeam {
    enum class Point : uint8_t {
        Waiting,  // another thread holds the lock: this one is about to wait for it
        Working,  // this thread holds the lock and is about to do what the others wait for
    };
    void (*call)(Point point, void* context) = nullptr;
    void* context = nullptr;

    void at(Point point) const {
        if (call != nullptr) call(point, context);
    }
};

// Takes `mutex`, passing the seam's Waiting point first when it is held.
inline std::unique_lock<std::mutex> lockAtSeam(std::mutex& mutex, const ThreadSeam& seam) {
    std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        seam.at(ThreadSeam::Point::Waiting);
        lock.lock();
    }
    return lock;
}

}  // namespace pw
