#include "apps/common/text_file.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "apps/common/command_error.h"
#include "apps/common/file_checks.h"

namespace pw::render {
namespace {

#ifdef _WIN32
// Binary: the CRT's text mode would turn every "\n" into "\r\n".
int createPartial(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
// Through the file's own handle: the C runtime can report a full disk as EINVAL.
int writeSome(int fd, const char* p, size_t size) {
    DWORD n = 0;
    if (WriteFile(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), p, static_cast<DWORD>(std::min<size_t>(size, 1u << 30)),
                  &n, nullptr))
        return static_cast<int>(n);
    const DWORD error = GetLastError();
    errno = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? ENOSPC : EIO;
    return -1;
}
#else
int createPartial(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}
ssize_t writeSome(int fd, const char* p, size_t size) {
    return ::write(fd, p, size);
}
#endif

// errno of the first step that failed, or 0.
int writeAll(int fd, const char* p, size_t left) {
    while (left > 0) {
        const auto n = writeSome(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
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
    const int fd = createPartial(partial);
    if (fd < 0) throw failure("cannot write " + path + ": " + std::strerror(errno));
    int reason = writeAll(fd, static_cast<const char*>(data), size);
    if (::close(fd) != 0 && reason == 0) reason = errno;
    std::error_code ec;
    // Replaces an older file on Windows too, where std::rename refuses to.
    if (reason == 0) std::filesystem::rename(partial, target, ec);
    if (reason != 0 || ec) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw failure("cannot write " + path + ": " + (reason != 0 ? std::strerror(reason) : ec.message()));
    }
}

void writeTextFile(const std::string& path, const std::string& text) {
    writeFile(path, text.data(), text.size());
}

}  // namespace pw::render
