#include <sys/mount.h>

#include <gtest/gtest.h>

#include "app/worker_testutil.h"
#include "platform/platform.h"

namespace {

// The free space is that of the disk holding the directory: a file system of
// 256 KiB says so, with the bytes a file takes counted off.
TEST(FreeDiskBytes, OfTheDiskHoldingTheDirectory) {
  EXPECT_GT(FreeDiskBytes(""), 0);
  EXPECT_EQ(FreeDiskBytes("/no/such/directory/"), -1);
  TempDir dir;
  if (mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here";
  const int64_t empty = FreeDiskBytes(dir.path + "/");
  EXPECT_EQ(empty, 256 * 1024);
  WriteFileBytes(dir.path + "/file", std::string(100000, 'x'));
  const int64_t used = FreeDiskBytes(dir.path + "/");
  EXPECT_LE(used, empty - 100000);
  EXPECT_GE(used, empty - 110000);
  umount(dir.path.c_str());
}

}  // namespace
