#include "volume/volume_job.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/run_job.h"
#include "app/worker_testutil.h"
#include "volume/volume_testutil.h"

namespace {

const std::string kBoxResults = "100000.0000000000 50.0000000000 50.0000000000 5.0000000000";

std::string BoxText() { return TriangleFileText(BoxTriangles(0, 0, 0, 100, 100, 10)); }

// Runs the job in-process on a directory holding inputs; returns every file
// left there.
FileSet RunInDir(const std::string& dir, const FileSet& inputs) {
  WriteFiles(dir, inputs);
  RunJob(ExchangeDir{dir + "/"}, nullptr);
  return ReadDirectory(dir);
}

FileSet RunInProcess(const FileSet& inputs) {
  TempDir dir;
  return RunInDir(dir.path, inputs);
}

TEST(VolumeJob, OutcomesAndFilesLeft) {
  const std::string box = BoxText();
  const std::string openTriangle = "0 0 1 100 0 2 0 100 3\n";
  const std::string pl = VolumeParameterText(12, "5");
  struct Case {
    const char* name;
    FileSet inputs;
    FileSet expected;  // every file afterwards
  } cases[] = {
      {"closed box", {{"tinforge.pl", pl}, {"tinforge.poi", box}},
       {{"tinforge.pl", kBoxResults}, {"tinforge.ret", "-10"}}},
      {"closed box, spacing missing: 5", {{"tinforge.pl", "12 -98"}, {"tinforge.poi", box}},
       {{"tinforge.pl", kBoxResults}, {"tinforge.ret", "-10"}}},
      {"closed box moved", {{"tinforge.pl", pl},
        {"tinforge.poi", TriangleFileText(BoxTriangles(1000, -2000, -50, 1100, -1900, -40))}},
       {{"tinforge.pl", "100000.0000000000 1050.0000000000 -1950.0000000000 -45.0000000000"},
        {"tinforge.ret", "-10"}}},
      {"stale sample file replaced", {{"tinforge.pl", pl}, {"tinforge.poi", box}, {"vol.bin", "x"}},
       {{"tinforge.pl", kBoxResults}, {"tinforge.ret", "-10"}}},
      {"single open triangle", {{"tinforge.pl", "1 -98 5"}, {"tinforge.poi", openTriangle}},
       {{"tinforge.pl", "1 -98 5"}, {"tinforge.ret", "-200"}}},
      {"negative triangle count", {{"tinforge.pl", "-12 -98 5"}, {"tinforge.poi", box}},
       {{"tinforge.pl", "-12 -98 5"}, {"tinforge.ret", "-200"}}},
      {"negative triangle count, no triangle file", {{"tinforge.pl", "-12 -98 5"}},
       {{"tinforge.pl", "-12 -98 5"}, {"tinforge.ret", "-200"}}},
      {"all triangles vertical", {{"tinforge.pl", "1 -98 5"}, {"tinforge.poi", "0 0 0 9 0 0 9 0 9"}},
       {{"tinforge.pl", "1 -98 5"}, {"tinforge.ret", "-200"}}},
      {"missing triangle file", {{"tinforge.pl", pl}}, {{"tinforge.pl", pl}, {"tinforge.ret", "-1"}}},
      {"triangle file shorter than the count", {{"tinforge.pl", "13 -98 5"}, {"tinforge.poi", box}},
       {{"tinforge.pl", "13 -98 5"}, {"tinforge.ret", "-1"}}},
      {"last triangle cut short", {{"tinforge.pl", "2 -98 5"}, {"tinforge.poi", openTriangle + "0 0 1 100"}},
       {{"tinforge.pl", "2 -98 5"}, {"tinforge.ret", "-1"}}},
      {"text in the triangle file", {{"tinforge.pl", "1 -98 5"}, {"tinforge.poi", "0 0 1 100 0 2 0 x 3"}},
       {{"tinforge.pl", "1 -98 5"}, {"tinforge.ret", "-1"}}},
      {"nan in the triangle file", {{"tinforge.pl", "1 -98 5"}, {"tinforge.poi", "0 0 1 100 0 nan 0 100 3"}},
       {{"tinforge.pl", "1 -98 5"}, {"tinforge.ret", "-1"}}},
      {"infinity in the triangle file", {{"tinforge.pl", "1 -98 5"}, {"tinforge.poi", "0 0 1 100 0 2 0 inf 3"}},
       {{"tinforge.pl", "1 -98 5"}, {"tinforge.ret", "-1"}}},
      {"coordinate beyond 1e30", {{"tinforge.pl", "1 -98 5"}, {"tinforge.poi", "0 0 1 100 0 2 0 100 2e30"}},
       {{"tinforge.pl", "1 -98 5"}, {"tinforge.ret", "-1"}}},
      {"spacing 0", {{"tinforge.pl", "12 -98 0"}, {"tinforge.poi", box}},
       {{"tinforge.pl", "12 -98 0"}, {"tinforge.ret", "-2"}}},
      {"spacing too fine for the coordinates", {{"tinforge.pl", "12 -98 1e-12"}, {"tinforge.poi", box}},
       {{"tinforge.pl", "12 -98 1e-12"}, {"tinforge.ret", "-2"}}},
      // A tenth of the spacing exceeds the box's height: one surface a node.
      {"spacing coarser than ten heights", {{"tinforge.pl", "12 -98 1e200"}, {"tinforge.poi", box}},
       {{"tinforge.pl", "12 -98 1e200"}, {"tinforge.ret", "-200"}}},
      {"negative spacing", {{"tinforge.pl", "12 -98 -5"}, {"tinforge.poi", box}},
       {{"tinforge.pl", "12 -98 -5"}, {"tinforge.ret", "-4"}}},
      {"spacing nan", {{"tinforge.pl", "12 -98 nan"}, {"tinforge.poi", box}},
       {{"tinforge.pl", "12 -98 nan"}, {"tinforge.ret", "-4"}}},
      {"spacing infinite", {{"tinforge.pl", "12 -98 inf"}, {"tinforge.poi", box}},
       {{"tinforge.pl", "12 -98 inf"}, {"tinforge.ret", "-4"}}},
      // A marker left from an earlier job stops the job at its first poll.
      {"cancel marker present", {{"tinforge.pl", pl}, {"tinforge.poi", box}, {"tinforge.can", ""}},
       {{"tinforge.pl", pl}}},
      {"cancel marker with a stale result", {{"tinforge.pl", pl}, {"tinforge.poi", box},
        {"tinforge.can", ""}, {"tinforge.ret", "-28"}},
       {{"tinforge.pl", pl}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunInProcess(c.inputs), c.expected);
  }
}

// A symbolic link to /dev/full stands for a device that takes no byte.
void LinkToFullDevice(const std::string& path) {
  ASSERT_EQ(symlink("/dev/full", path.c_str()), 0) << path;
}

TEST(VolumeJob, SampleFileCannotBeWritten) {
  const struct {
    const char* name;
    const char* spacing;
  } cases[] = {{"fails when closed", "5"}, {"fails while sampling", "0.25"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    LinkToFullDevice(dir.path + "/vol.bin");
    const std::string pl = VolumeParameterText(12, c.spacing);
    FileSet expected = {{"tinforge.pl", pl}, {"tinforge.ret", "-2"}};
    EXPECT_EQ(RunInDir(dir.path, {{"tinforge.pl", pl}, {"tinforge.poi", BoxText()}}), expected);
  }
}

TEST(VolumeJob, SampleFileCannotBeCreated) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir.path + "/vol.bin").c_str(), 0700), 0);
  const std::string pl = VolumeParameterText(12, "5");
  FileSet files = RunInDir(dir.path, {{"tinforge.pl", pl}, {"tinforge.poi", BoxText()}});
  FileSet expected = {{"tinforge.pl", pl}, {"tinforge.ret", "-2"}};
  EXPECT_EQ(files, expected);
}

// The results cannot be written: the job description stays as it was.
TEST(VolumeJob, ResultsCannotBeWritten) {
  TempDir dir;
  LinkToFullDevice(dir.path + "/tinforge.p");
  const std::string pl = VolumeParameterText(12, "5");
  FileSet files = RunInDir(dir.path, {{"tinforge.pl", pl}, {"tinforge.poi", BoxText()}});
  FileSet expected = {{"tinforge.pl", pl}, {"tinforge.ret", "-3"}};
  EXPECT_EQ(files, expected);
}

// A real file system that fills up while the samples are written. Needs the
// right to mount; skipped where it is missing.
TEST(VolumeJob, FullDevice) {
  const struct {
    const char* name;
    const char* spacing;
  } cases[] = {{"fills while sampling", "0.25"}, {"fills at the last flush", "0.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a small file system here";
    const std::string pl = VolumeParameterText(12, c.spacing);
    FileSet files = RunInDir(dir.path, {{"tinforge.pl", pl}, {"tinforge.poi", BoxText()}});
    FileSet expected = {{"tinforge.pl", pl}, {"tinforge.ret", "-2"}};
    EXPECT_EQ(files, expected);
    umount(dir.path.c_str());
  }
}

// The built worker, and under Wine the Windows build, byte for byte.
TEST(VolumeEndToEnd, ResultsAndFilesLeft) {
  const std::string box = BoxText();
  const std::string pl = VolumeParameterText(12, "5");
  struct Case {
    const char* name;
    FileSet inputs;
    FileSet expected;
  } cases[] = {
      {"closed box", {{"tinforge.pl", pl}, {"tinforge.poi", box}},
       {{"tinforge.pl", kBoxResults}, {"tinforge.ret", "-10"}}},
      {"single open triangle", {{"tinforge.pl", "1 -98 5"}, {"tinforge.poi", "0 0 1 100 0 2 0 100 3"}},
       {{"tinforge.pl", "1 -98 5"}, {"tinforge.ret", "-200"}}},
      {"cancelled", {{"tinforge.pl", pl}, {"tinforge.poi", box}, {"tinforge.can", ""}},
       {{"tinforge.pl", pl}}},
      {"spacing 0", {{"tinforge.pl", "12 -98 0"}, {"tinforge.poi", box}},
       {{"tinforge.pl", "12 -98 0"}, {"tinforge.ret", "-2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerRun run = RunWorker(c.inputs);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.files, c.expected);
  }
}

// Off the grid lines the sums are no longer round numbers, which is where two
// builds could part. h = 0.7: nodes 0 to 142 a side, 142 * 142 full cells of
// 0.49, so V = 98803.6 and the centre lies at 142 * 0.7 / 2 = 49.7.
TEST(VolumeEndToEnd, BoxOffTheGridLines) {
  WorkerRun run = RunWorker({{"tinforge.pl", "12 -98 0.7"}, {"tinforge.poi", BoxText()}});
  ASSERT_EQ(run.files.size(), 2u);
  EXPECT_EQ(run.files["tinforge.ret"], "-10");
  double v[4] = {};
  ASSERT_EQ(std::sscanf(run.files["tinforge.pl"].c_str(), "%lf %lf %lf %lf", &v[0], &v[1], &v[2],
                        &v[3]), 4);
  EXPECT_NEAR(v[0], 98803.6, 1e-6 * 98803.6);
  EXPECT_NEAR(v[1], 49.7, 1e-9);
  EXPECT_NEAR(v[2], 49.7, 1e-9);
  EXPECT_NEAR(v[3], 5, 1e-9);
}

}  // namespace
