// Files the user names, checked before anything is rendered: one to read is
// a file that opens, one to write has a folder that takes new files and is
// not a folder itself.
#pragma once

#include <string>

namespace pw::render {

// 0 when path is a file this process can read, else why not (an errno value).
int unreadableReason(const std::string& path);

// 0 when new files can be made in folder, else why not (an errno value).
int folderRefusal(const std::string& folder);

// Where a write to path lands: a symbolic link's target, so the link stays.
std::string writtenPath(const std::string& path);

// Whether path ends in a folder separator ("/", on Windows "\\" too), as DIR/ does.
bool endsInSeparator(const std::string& path);

// Throws a usage CommandError "FLAG PATH: cannot read it: REASON".
void checkReadable(const std::string& flag, const std::string& path);

// Throws a usage CommandError when path is a folder or its folder cannot
// take it (missing, not a folder, not writable).
void checkWritable(const std::string& flag, const std::string& path);

}  // namespace pw::render
