// Whole runs of the built worker on a scratch exchange directory: job
// control, result codes and the files left behind. Under Wine the same cases
// also compare the Windows build's files with these, byte for byte.
#include <gtest/gtest.h>

#include "app/worker_testutil.h"

namespace {

TEST(JobControlEndToEnd, ResultCodesAndFilesLeft) {
  const std::string points = "0 0 0\n10 0 1\n0 10 2\n";
  struct Case {
    const char* name;
    FileSet inputs;
    FileSet expected;  // every file afterwards
  } cases[] = {
      {"no parameter file", {}, {{"tinforge.ret", "-4"}}},
      {"point count 0", {{"tinforge.pl", "0 0"}}, {{"tinforge.pl", "0 0"}, {"tinforge.ret", "-4"}}},
      {"text in the parameter file", {{"tinforge.pl", "three 0"}},
       {{"tinforge.pl", "three 0"}, {"tinforge.ret", "-4"}}},
      {"no job: nothing else touched",
       {{"tinforge.pl", "3 -99"}, {"tinforge.poi", points}, {"tinforge.can", ""}},
       {{"tinforge.pl", "3 -99"}, {"tinforge.poi", points}, {"tinforge.can", ""}, {"tinforge.ret", "-10"}}},
      {"other negative job mode", {{"tinforge.pl", "3 -5"}, {"tinforge.poi", points}},
       {{"tinforge.pl", "3 -5"}, {"tinforge.poi", points}, {"tinforge.ret", "-6"}}},
      {"negative point count", {{"tinforge.pl", "-3 0"}, {"tinforge.poi", points}},
       {{"tinforge.pl", "-3 0"}, {"tinforge.poi", points}, {"tinforge.ret", "-5"}}},
      {"negative point count before a bad job mode", {{"tinforge.pl", "-3 -5"}},
       {{"tinforge.pl", "-3 -5"}, {"tinforge.ret", "-5"}}},
      {"stale result replaced", {{"tinforge.pl", "1 -99"}, {"tinforge.ret", "250"}},
       {{"tinforge.pl", "1 -99"}, {"tinforge.ret", "-10"}}},
      {"missing point file", {{"tinforge.pl", "3 0"}}, {{"tinforge.pl", "3 0"}, {"tinforge.ret", "-1"}}},
      {"short point file", {{"tinforge.pl", "4 0"}, {"tinforge.poi", points}},
       {{"tinforge.pl", "4 0"}, {"tinforge.poi", points}, {"tinforge.ret", "-1"}}},
      {"missing breakline file", {{"tinforge.pl", "3 2"}, {"tinforge.poi", points}},
       {{"tinforge.pl", "3 2"}, {"tinforge.poi", points}, {"tinforge.ret", "-1"}}},
      {"cancelled volume job removes an earlier result",
       {{"tinforge.pl", "1 -98 1"}, {"tinforge.poi", "0 0 0 10 0 0 0 10 0"}, {"tinforge.can", ""},
        {"tinforge.ret", "-10"}},
       {{"tinforge.pl", "1 -98 1"}}},
      {"absurd point count and no point file", {{"tinforge.pl", "2000000000 0"}},
       {{"tinforge.pl", "2000000000 0"}, {"tinforge.ret", "-1"}}},
      {"absurd point count for the file", {{"tinforge.pl", "2000000000 0"}, {"tinforge.poi", points}},
       {{"tinforge.pl", "2000000000 0"}, {"tinforge.poi", points}, {"tinforge.ret", "-1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerRun run = RunWorker(c.inputs);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.files, c.expected);
  }
}

}  // namespace
