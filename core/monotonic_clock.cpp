/*
 * Turns steady-clock time into fractional seconds by way of whole nanoseconds: 1500000000 ns gives
 * 1.5.
 */
#include "core/monotonic_clock.h"

#include <chrono>

namespace pw {

double monotonicSeconds() {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<double>(ns.count()) / 1e9;
}

}  // namespace pw
