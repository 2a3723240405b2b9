#include "volume/volume_job.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/run_job.h"
#include "app/worker_testutil.h"
#include "volume/volume_testutil.h"

namespace {

const std::string kBoxResults = "100000.0000000000 50.0000000000 50.0000000000 5.0000000000";

std::string BoxText() { return TriangleFileText(BoxTriangles(0, 0, 0, 100, 100, 10)); }

// A long box: 80,001 columns by 3 rows of nodes on a grid of 5, some 480,000
// samples; a large job that must keep its exact volume.
std::string LongBoxText() { return TriangleFileText(BoxTriangles(0, 0, 0, 400000, 10, 10)); }
const std::string kLongBoxResults =
    "40000000.0000000000 200000.0000000000 5.0000000000 5.0000000000";

// One right triangle of legs 220000 on a grid of 5: within the node limit,
// but about 1e9 samples, twenty times what the integration holds.
const std::string kBillionSamples = "0 0 0 220000 0 0 0 220000 0\n";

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
      {"a box 80,000 columns long", {{"tinforge.pl", "12 -98 5"}, {"tinforge.poi", LongBoxText()}},
       {{"tinforge.pl", kLongBoxResults}, {"tinforge.ret", "-10"}}},
      {"about 1e9 samples", {{"tinforge.pl", "1 -98 5"}, {"tinforge.poi", kBillionSamples}},
       {{"tinforge.pl", "1 -98 5"}, {"tinforge.ret", "-2"}}},
      // A host's "no value" as a coordinate: 430 million rows of up to three
      // nodes, within the node limit but far beyond the samples.
      {"a corner at y = -2147483648",
       {{"tinforge.pl", "1 -98 5"}, {"tinforge.poi", "0 -2147483648 0 10 -2147483648 0 0 0 0\n"}},
       {{"tinforge.pl", "1 -98 5"}, {"tinforge.ret", "-2"}}},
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

// vol.bin (made a link to a file elsewhere) shows whether the job wrote to it.
struct Sentinel {
  TempDir elsewhere;
  std::string path = elsewhere.path + "/sentinel";
  explicit Sentinel(const std::string& samplePath) {
    WriteFileBytes(path, "untouched");
    EXPECT_EQ(symlink(path.c_str(), samplePath.c_str()), 0) << samplePath;
  }
  bool Untouched() const { return ReadFileBytes(path) == "untouched"; }
};

// Samples beyond what the integration holds are refused from their bound,
// before vol.bin is opened, and at once: the 1e9-sample triangle ends within
// a second.
TEST(VolumeJob, TooManySamplesRefusedBeforeAByteIsWritten) {
  TempDir dir;
  Sentinel sentinel(dir.path + "/vol.bin");
  const auto start = std::chrono::steady_clock::now();
  FileSet files = RunInDir(dir.path, {{"tinforge.pl", "1 -98 5"}, {"tinforge.poi", kBillionSamples}});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  FileSet expected = {{"tinforge.pl", "1 -98 5"}, {"tinforge.ret", "-2"}};
  EXPECT_EQ(files, expected);
  EXPECT_TRUE(sentinel.Untouched());
  EXPECT_LT(seconds, 1.0);
}

// A real file system of 64 KiB: a vol.bin that fits is written and the job
// succeeds; one that cannot fit is refused before a byte of it is written.
// Needs the right to mount; skipped where it is missing.
TEST(VolumeJob, SmallDisk) {
  const struct {
    const char* name;
    const char* spacing;
    const char* results;  // null: refused
  } cases[] = {
      {"vol.bin of 11 KB fits", "5", "100000.0000000000 50.0000000000 50.0000000000 5.0000000000"},
      {"vol.bin of 250 KB does not", "1", nullptr},
      {"vol.bin of 4 MB does not", "0.25", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a small file system here";
    std::unique_ptr<Sentinel> sentinel;
    if (!c.results)
      sentinel = std::make_unique<Sentinel>(dir.path + "/vol.bin");
    const std::string pl = VolumeParameterText(12, c.spacing);
    FileSet files = RunInDir(dir.path, {{"tinforge.pl", pl}, {"tinforge.poi", BoxText()}});
    FileSet expected = {{"tinforge.pl", c.results ? c.results : pl},
                        {"tinforge.ret", c.results ? "-10" : "-2"}};
    EXPECT_EQ(files, expected);
    if (sentinel) {
      EXPECT_TRUE(sentinel->Untouched());
    }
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
      {"a box 80,000 columns long", {{"tinforge.pl", "12 -98 5"}, {"tinforge.poi", LongBoxText()}},
       {{"tinforge.pl", kLongBoxResults}, {"tinforge.ret", "-10"}}},
      {"about 1e9 samples", {{"tinforge.pl", "1 -98 5"}, {"tinforge.poi", kBillionSamples}},
       {{"tinforge.pl", "1 -98 5"}, {"tinforge.ret", "-2"}}},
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
