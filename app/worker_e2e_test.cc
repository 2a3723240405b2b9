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
      // The signs are refused before any file is looked at.
      {"other negative job mode, no point file", {{"tinforge.pl", "100 -5"}},
       {{"tinforge.pl", "100 -5"}, {"tinforge.ret", "-6"}}},
      {"negative point count, no point or breakline file", {{"tinforge.pl", "-3 2"}},
       {{"tinforge.pl", "-3 2"}, {"tinforge.ret", "-5"}}},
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

namespace {

// Breaklines a host may get wrong: every case ends with a defined code and,
// on success, drawings whose faces match the count.
TEST(BreaklineInputEndToEnd, DefinedOutcomes) {
  const std::string points = "0 0 0\n10 0 0\n10 10 0\n0 10 0\n5 4 0\n";
  struct Case {
    const char* name;
    const char* parameters;
    const char* breaklines;
    const char* option;
    const char* result;
  } cases[] = {
      // Breaklines bound regions: without a boundary (class 1) segment there
      // is no area, every point lies outside it and no triangle is made.
      {"only a hole code", "5 1", "2 0 0 0 10 10 0\n", "1", "0"},
      {"only a code beyond the classes", "5 1", "300 0 0 0 10 10 0\n", "1", "0"},
      {"open boundary", "5 2", "1 0 0 0 10 10 0\n1 10 10 0 0 10 0\n", "1", "1"},
      {"crossing boundary segments, option 0", "5 2", "1 0 0 0 10 10 0\n1 10 0 0 0 10 0\n", "0", "-22"},
      // Dropped segments leave a job without breakline records: the seed runs.
      {"segment ends matching no point", "5 1", "1 1 1 0 2 2 0\n", "1", "4"},
      {"segment ends off the points' elevation", "5 1", "1 0 0 1 10 10 1\n", "1", "4"},
      // Both ends within the tolerance (1e-8 here) of one point, 1.5e-8 apart.
      {"segment whose ends match one point", "5 1", "1 5 3.9999999925 0 5 4.0000000075 0\n", "1", "-21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerRun run = RunWorker({{"tinforge.pl", c.parameters},
                               {"tinforge.poi", points},
                               {"tinforge.lin", c.breaklines},
                               {"tinforge.tot", c.option}});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.files["tinforge.ret"], c.result);
    int faces = 0;
    for (const auto& [name, bytes] : run.files)
      if (name.size() > 12 && name.compare(0, 8, "tinforge") == 0 && name.find(".dxf") != std::string::npos)
        faces += CountFaces(bytes);
    if (c.result[0] != '-') {
      EXPECT_EQ(std::to_string(faces), c.result);
    }
  }
}

}  // namespace
