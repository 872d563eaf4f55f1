/*
 * Carries one errno through writing, closing and renaming: the first failure skips the steps that
 * depend on it, and a single exit unlinks the partial file and throws with that reason.
 */
#include "apps/common/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "apps/common/command_error.h"
#include "apps/common/file_checks.h"

namespace pw::render {
namespace {

// errno of the first step that failed, or 0.
int writeAll(int fd, const char* p, size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write that takes nothing sets no errno; calling it a full disk ends the loop, which
        // would otherwise spin.
        if (n == 0) return ENOSPC;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

void writeFile(const std::string& path, const void* data, size_t size) {
    const std::string target = writtenPath(path);
    const std::string partial = target + ".part";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw failure("cannot write " + path + ": " + std::strerror(errno));
    int reason = writeAll(fd, static_cast<const char*>(data), size);
    // The descriptor is closed even after a failed write, but its error counts only if writing
    // went well, so the first cause is reported.
    if (::close(fd) != 0 && reason == 0) reason = errno;
    if (reason == 0 && std::rename(partial.c_str(), target.c_str()) != 0) reason = errno;
    if (reason != 0) {
        ::unlink(partial.c_str());
        throw failure("cannot write " + path + ": " + std::strerror(reason));
    }
}

void writeTextFile(const std::string& path, const std::string& text) {
    writeFile(path, text.data(), text.size());
}

}  // namespace pw::render
