// POSIX files: unlink, a rename that refuses to replace an existing file
// (renameat2 with RENAME_NOREPLACE, or link then unlink where that is
// missing), sizes and the free space of a disk.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
    return false;
  // The file system cannot refuse atomically; link fails on an existing name.
  if (link(from.c_str(), to.c_str()) != 0)
    return false;
  unlink(from.c_str());
  return true;
}

const char* DefaultExchangeDir() { return ""; }

char PathSeparator() { return '/'; }

int64_t FileSize(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0)
    return -1;
  return static_cast<int64_t>(info.st_size);
}

int64_t FreeDiskBytes(const std::string& dir) {
  struct statvfs info;
  if (statvfs(dir.empty() ? "." : dir.c_str(), &info) != 0)
    return -1;
  // Blocks left to unprivileged writers, so that the reserve of the
  // administrator does not count.
  const uint64_t bytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
  return bytes > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(bytes);
}
