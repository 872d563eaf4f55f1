// ChildProcess: a program started with an argument vector, never through a
// shell, so nothing in an argument can change the command. On Windows the
// command line is quoted so that the C runtime and CommandLineToArgvW read
// back the same arguments. The child gets the streams asked for here and no
// other file or handle of this process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pw::render {

class ChildProcess {
public:
    enum class Input { Null, Pipe };          // stdin: the null device, or fed by write()
    enum class Output { Inherited, Null };    // stdout: this process's, or the null device
    enum class Messages { Inherited, Kept };  // stderr: this process's, or kept for messages()

    // Why the program did not start: the system's reason, without its name.
    class StartError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Starts the program at the path args[0] with args. On Windows it starts
    // in a process group of its own, so a console's Ctrl-C reaches this
    // process alone.
    ChildProcess(const std::vector<std::string>& args, Input input, Output output, Messages messages);
    // Closes its input and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Writes all the bytes to its input; false once it stopped reading.
    bool write(const uint8_t* data, size_t size);
    // Closes its input and waits for it to end; again, gives the same. Its
    // exit code: nonzero when it failed (-1 when a signal ended it; on Windows
    // a crash's status, such as 0xC0000005).
    int wait();
    // The start of what it wrote to stderr (up to 4 KiB), once wait() returned.
    std::string messages() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The path of the first file named name that could be run, in folders and then
// in those on PATH.
std::optional<std::string> findProgram(const std::string& name, const std::vector<std::string>& folders);

}  // namespace pw::render
