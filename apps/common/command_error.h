// CommandError: why prismwell-render stops, with its exit code. Thrown inside
// the command only; main() prints it and exits with the code.
#pragma once

#include <stdexcept>
#include <string>

namespace pw::render {

// 2: the request itself is wrong (unknown name, label or value, bad option);
// nothing has been written. 1: the request was fine but running it failed.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

class CommandError : public std::runtime_error {
public:
    CommandError(int exitCode, const std::string& message) : std::runtime_error(message), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

inline CommandError usageError(const std::string& message) {
    return {kExitUsage, message};
}
inline CommandError failure(const std::string& message) {
    return {kExitFailure, message};
}

}  // namespace pw::render
