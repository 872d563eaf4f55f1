// A machine kept busy for a test's scope: spinning threads, a number of them
// per core, so whatever else runs is descheduled at random moments.
// For tests whose result must not depend on the machine's load.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace pwtest {

class BusyMachine {
public:
    explicit BusyMachine(unsigned threadsPerCore) {
        const unsigned n = threadsPerCore * std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i) {
            spinners_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~BusyMachine() {
        stop_.store(true);
        for (std::thread& t : spinners_) t.join();
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> spinners_;
};

}  // namespace pwtest
