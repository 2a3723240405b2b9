// Every kind of job on an exchange directory where nothing can be created or
// deleted: the worker ends normally (status 1), without crash or hang, and
// leaves the host's files as they were; no result file can appear.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "app/worker_testutil.h"

namespace {

// Makes dir refuse new and deleted entries (chattr +i for root, whom the
// permission bits do not stop). False when the file system cannot.
bool MakeUnwritable(const std::string& dir, bool on) {
  if (geteuid() != 0)
    return chmod(dir.c_str(), on ? 0555 : 0755) == 0;
  std::string command = std::string("chattr ") + (on ? "+i '" : "-i '") + dir + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

TEST(UnwritableExchangeDir, JobsLeaveTheHostsFilesAsTheyWere) {
  const std::string triangle = "0 0 0 10 0 10 0 10 5\n";
  struct Case {
    const char* name;
    FileSet inputs;
  } cases[] = {
      {"no job", {{"tinforge.pl", "1 -99"}}},
      {"missing parameter file", {}},
      {"triangulation", {{"tinforge.pl", "4 0"}, {"tinforge.poi", "0 0 0\n10 0 1\n0 10 2\n10 10 3\n"},
                         {"tinforge.tot", "1"}, {"tinforge.can", ""}}},
      {"band job", {{"tinforge.pl", "1 -97 0 10"}, {"tinforge.poi", triangle}}},
      {"volume job", {{"tinforge.pl", "1 -98 1"}, {"tinforge.poi", triangle}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFiles(dir.path, c.inputs);
    if (!MakeUnwritable(dir.path, true))
      GTEST_SKIP() << "this file system cannot make a directory unwritable";
    std::string command = "timeout 60 '" + std::string(TINFORGE_EXE) + "' '" + dir.path + "'";
    int status = std::system(command.c_str());
    MakeUnwritable(dir.path, false);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadDirectory(dir.path), c.inputs);
  }
}

}  // namespace
