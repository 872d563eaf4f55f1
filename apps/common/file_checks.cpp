/*
 * Checks named files ahead of use and turns an errno value into a usage error. unreadableReason
 * and folderRefusal return the reason as a number, and checkReadable and checkWritable throw it as
 * text. checkWritable tests the folder that writtenPath leads to, so a link is judged by where it
 * points.
 */
#include "apps/common/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "apps/common/command_error.h"

namespace pw::render {

int unreadableReason(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info = {};
    // Opening a folder for reading succeeds, so the type is checked as well. The reason is stored
    // before close, which may change errno.
    const int reason = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    ::close(fd);
    return reason;
}

int folderRefusal(const std::string& folder) {
    struct stat info = {};
    if (::stat(folder.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    // Making a file needs both write and search permission on the folder.
    return access(folder.c_str(), W_OK | X_OK) != 0 ? errno : 0;
}

std::string writtenPath(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target.string();
}

void checkReadable(const std::string& flag, const std::string& path) {
    if (const int reason = unreadableReason(path))
        throw usageError(flag + " " + path + ": cannot read it: " + std::strerror(reason));
}

void checkWritable(const std::string& flag, const std::string& path) {
    struct stat info = {};
    // A failed stat is no error here, as the file may not exist yet.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        throw usageError(flag + " " + path + ": cannot write it: " + std::strerror(EISDIR));
    std::string folder = std::filesystem::path(writtenPath(path)).parent_path().string();
    // A bare name such as out.png has no parent part and lands in the current folder.
    if (folder.empty()) folder = ".";
    if (const int reason = folderRefusal(folder))
        throw usageError(flag + " " + path + ": cannot write into " + folder + ": " + std::strerror(reason));
}

}  // namespace pw::render
