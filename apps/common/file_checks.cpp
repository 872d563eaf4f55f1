/*
 * Turns answers from the file system into errno values, and those into usage errors that carry the
 * option's flag. The two platform blocks define the same pair of probes, which return a reason
 * instead of throwing; the check functions at the end are shared and do the throwing. A symbolic
 * link is resolved before its folder is probed, so the folder tested is the one where the write
 * lands. The probes create and write nothing.
 */
#include "apps/common/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "apps/common/command_error.h"

namespace pw::render {

#ifdef _WIN32
// Windows opens no folder as a file: ask first what the path is.
int unreadableReason(const std::string& path) {
    struct _stat64 info = {};
    if (_stat64(path.c_str(), &info) != 0) return errno;
    if ((info.st_mode & _S_IFDIR) != 0) return EISDIR;
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return errno;
    _close(fd);
    return 0;
}

int folderRefusal(const std::string& named) {
    // The C runtime finds no folder named with a separator at its end, but a drive's root ("C:\\").
    std::string folder = named;
    while (folder.size() > 1 && endsInSeparator(folder) && folder[folder.size() - 2] != ':') folder.pop_back();
    struct _stat64 info = {};
    if (_stat64(folder.c_str(), &info) != 0) return errno;
    if ((info.st_mode & _S_IFDIR) == 0) return ENOTDIR;
    return _access(folder.c_str(), 2) != 0 ? errno : 0;
}
#else
int unreadableReason(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info = {};
    // The reason is settled before close, which may overwrite errno. A folder opens read-only
    // without an error here, so only its mode reveals it.
    const int reason = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    ::close(fd);
    return reason;
}

int folderRefusal(const std::string& folder) {
    struct stat info = {};
    if (::stat(folder.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    // Making a file in a folder takes both write and search permission on it, so the two are asked
    // for together.
    return access(folder.c_str(), W_OK | X_OK) != 0 ? errno : 0;
}
#endif

std::string writtenPath(const std::string& path) {
    std::error_code ec;
    // With ec passed, a path that does not exist yet counts as no link and comes back unchanged
    // instead of throwing.
    if (!std::filesystem::is_symlink(path, ec)) return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target.string();
}

bool endsInSeparator(const std::string& path) {
    if (path.empty()) return false;
#ifdef _WIN32
    return path.back() == '/' || path.back() == '\\';
#else
    return path.back() == '/';
#endif
}

void checkReadable(const std::string& flag, const std::string& path) {
    if (const int reason = unreadableReason(path))
        throw usageError(flag + " " + path + ": cannot read it: " + std::strerror(reason));
}

void checkWritable(const std::string& flag, const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw usageError(flag + " " + path + ": cannot write it: " + std::strerror(EISDIR));
    std::string folder = std::filesystem::path(writtenPath(path)).parent_path().string();
    // A bare "out.png" has no parent part, so the current folder is the one checked.
    if (folder.empty()) folder = ".";
    if (const int reason = folderRefusal(folder))
        throw usageError(flag + " " + path + ": cannot write into " + folder + ": " + std::strerror(reason));
}

}  // namespace pw::render
