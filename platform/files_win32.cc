// Win32 files: DeleteFileA, MoveFileA (which fails when the target exists),
// sizes and the free space of a disk.
#include <windows.h>

#include "platform/platform.h"

void RemoveFile(const std::string& path) { DeleteFileA(path.c_str()); }

bool RenameNoReplace(const std::string& from, const std::string& to) {
  return MoveFileA(from.c_str(), to.c_str()) != 0;
}

const char* DefaultExchangeDir() { return "c:\\tinforge\\"; }

char PathSeparator() { return '\\'; }

int64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA info;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info))
    return -1;
  return (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

int64_t FreeDiskBytes(const std::string& dir) {
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExA(dir.empty() ? nullptr : dir.c_str(), &available, nullptr, nullptr))
    return -1;
  // Bytes left to this user (disk quotas included).
  return available.QuadPart > static_cast<ULONGLONG>(INT64_MAX)
             ? INT64_MAX
             : static_cast<int64_t>(available.QuadPart);
}
