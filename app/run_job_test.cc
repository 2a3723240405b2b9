// The triangulation job's sequence around its driver: drawings in progress,
// rollover, publication, cancel, and the faults that must never be reported
// as a success. A test driver stands in for the triangulation.
#include "app/run_job.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "app/worker_testutil.h"
#include "exchange/result_code.h"

namespace {

// What the test driver does, and what it was handed.
struct DriverPlan {
  int32_t triangles = 0;
  int32_t markerBefore = -1;  // create the cancel marker before this triangle
  int32_t result = 0;         // returned after the last triangle
  std::string markerPath;
  int32_t seenOption = -1;
  int32_t seenPoints = -1;
  int16_t seenClasses = -1;
};
DriverPlan plan;

// Hands the sink plan.triangles triangles, stopping like the real driver
// when the cancel flag is up at the start of a step.
int32_t TestDriver(int32_t n, Point3* points, const BreakLine*, int32_t, int16_t lineClassCount,
                   const TriangleSink& sink, int32_t* keptCount, int32_t option) {
  plan.seenOption = option;
  plan.seenPoints = n;
  plan.seenClasses = lineClassCount;
  *keptCount = n;
  for (int32_t i = 0; i < plan.triangles; ++i) {
    if (*sink.cancelFlag)
      return kCodeCancelled;
    if (i == plan.markerBefore)
      WriteFileBytes(plan.markerPath, "");
    double x = points[0].x + i;
    sink.emit(sink.context, x, 0, 0, x + 1, 0, 0, x, 1, 0);
  }
  return plan.result;
}

struct Job {
  TempDir dir;
  ExchangeDir exchange{dir.path + "/"};
  std::string Path(const char* name) const { return ExchangePath(exchange, name); }

  // A triangulation of three points and the given breaklines.
  explicit Job(const std::string& breaklines = "") {
    int count = 0;
    for (size_t at = 0; (at = breaklines.find('\n', at)) != std::string::npos; ++at)
      ++count;
    WriteFileBytes(Path(kParameterFileName), "3 " + std::to_string(count));
    WriteFileBytes(Path(kPointFileName), "0 0 0\n1 0 0\n0 1 0\n");
    if (count)
      WriteFileBytes(Path(kBreaklineFileName), breaklines);
  }

  FileSet Run(int32_t triangles, int32_t result = 0, int32_t markerBefore = -1) {
    plan = DriverPlan{};
    plan.triangles = triangles;
    plan.result = result;
    plan.markerBefore = markerBefore;
    plan.markerPath = Path(kCancelMarkerName);
    RunJob(exchange, TestDriver);
    FileSet files = ReadDirectory(dir.path);
    files.erase(kParameterFileName);
    files.erase(kPointFileName);
    files.erase(kBreaklineFileName);
    return files;
  }
};

TEST(TriangulationOutput, Rollover) {
  struct Case {
    int32_t triangles;
    std::vector<int> facesPerNumberedFile;
    bool trmLeft;  // an empty drawing stays as tinforge.trm
  } cases[] = {
      {0, {}, true},
      {1, {1}, false},
      {24999, {24999}, false},
      {25000, {25000, 0}, false},
      {50001, {25000, 25000, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.triangles);
    Job job;
    FileSet files = job.Run(c.triangles);
    EXPECT_EQ(files[kResultFileName], std::to_string(c.triangles));
    files.erase(kResultFileName);
    for (size_t i = 0; i < c.facesPerNumberedFile.size(); ++i) {
      std::string name = "tinforge" + std::to_string(i + 1) + ".dxf";
      ASSERT_TRUE(files.count(name)) << name;
      const std::string& dxf = files[name];
      EXPECT_EQ(CountFaces(dxf), c.facesPerNumberedFile[i]) << name;
      EXPECT_EQ(dxf.substr(0, 12), "0\r\nSECTION\r\n");
      EXPECT_EQ(dxf.substr(dxf.size() - 17), "0\r\nENDSEC\r\n0\r\nEOF");
      files.erase(name);
    }
    if (c.trmLeft) {
      EXPECT_EQ(CountFaces(files[kDrawingInProgressName]), 0);
      EXPECT_EQ(files[kDrawingInProgressName].size(), 266u);  // prologue and epilogue
      files.erase(kDrawingInProgressName);
    }
    EXPECT_TRUE(files.empty()) << "unexpected file " << files.begin()->first;
  }
}

TEST(TriangulationOutput, CancelMarkerSeenAtRollover) {
  Job job;
  FileSet files = job.Run(30000, 0, 10);
  EXPECT_EQ(files[kResultFileName], "-28");
  EXPECT_EQ(CountFaces(files["tinforge1.dxf"]), 25000);
  EXPECT_FALSE(files.count(kDrawingInProgressName));
  EXPECT_TRUE(files.count(kCancelMarkerName));  // left for the host
  EXPECT_EQ(files.size(), 3u);
}

TEST(TriangulationOutput, StaleCancelMarkerIsIgnored) {
  Job job;
  WriteFileBytes(job.Path(kCancelMarkerName), "");
  FileSet files = job.Run(25001);
  EXPECT_EQ(files[kResultFileName], "25001");
  EXPECT_FALSE(files.count(kCancelMarkerName));
}

TEST(TriangulationOutput, DriverFailures) {
  struct Case {
    const char* name;
    int32_t result;
    const char* published;  // null: no result file afterwards
  } cases[] = {
      {"open-edge list full", kCodeEdgeListFull, "-22"},
      {"seed without third point", kNoResultCode, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Job job;
    WriteFileBytes(job.Path(kResultFileName), "12");  // an earlier job's outcome
    FileSet files = job.Run(25003, c.result);
    EXPECT_EQ(CountFaces(files["tinforge1.dxf"]), 25000);  // published earlier, stays
    EXPECT_FALSE(files.count(kDrawingInProgressName));
    EXPECT_EQ(files.count(kResultFileName), c.published ? 1u : 0u);
    if (c.published) {
      EXPECT_EQ(files[kResultFileName], c.published);
    }
  }
}

TEST(TriangulationOutput, OptionFileIsReadAndConsumed) {
  struct Case {
    const char* text;  // null: no option file
    int32_t option;
  } cases[] = {{nullptr, 0}, {"2", 2}, {" 1\r\n", 1}, {"5", 5}, {"", 0}, {"two", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "no file");
    Job job;
    if (c.text)
      WriteFileBytes(job.Path(kOptionFileName), c.text);
    FileSet files = job.Run(1);
    EXPECT_EQ(plan.seenOption, c.option);
    EXPECT_FALSE(files.count(kOptionFileName));
  }
}

TEST(TriangulationOutput, LineClassesHandedToTheDriver) {
  Job job("1 0 0 0 1 0 0\n1 1 0 0 0 1 0\n2 0 1 0 0 0 0\n3 0 0 0 1 1 0\n");
  job.Run(1);
  EXPECT_EQ(plan.seenPoints, 3);
  EXPECT_EQ(plan.seenClasses, 3);
}

// Faults of the output: a drawing that cannot be created, written or
// published ends the job with -3; nothing truncated is published, and a
// numbered drawing of an earlier run is never replaced.
TEST(TriangulationOutput, OutputFaults) {
  struct Case {
    const char* name;
    std::function<void(Job&)> arrange;
    int32_t triangles;
    FileSet expectedNumbered;  // numbered drawings afterwards (bytes checked where given)
  } cases[] = {
      {"stale numbered drawing", [](Job& j) { WriteFileBytes(j.Path("tinforge1.dxf"), "old"); },
       30000, {{"tinforge1.dxf", "old"}}},
      {"stale second drawing", [](Job& j) { WriteFileBytes(j.Path("tinforge2.dxf"), "old"); },
       50000, {{"tinforge1.dxf", ""}, {"tinforge2.dxf", "old"}}},
      {"stale name of the last drawing", [](Job& j) { WriteFileBytes(j.Path("tinforge1.dxf"), "old"); },
       10, {{"tinforge1.dxf", "old"}}},
      {"drawing cannot be created",
       [](Job& j) { std::filesystem::create_directory(j.Path(kDrawingInProgressName)); }, 10, {}},
      {"full device",
       [](Job& j) { std::filesystem::create_symlink("/dev/full", j.Path(kDrawingInProgressName)); },
       30000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Job job;
    c.arrange(job);
    FileSet files = job.Run(c.triangles);
    EXPECT_EQ(files[kResultFileName], "-3");
    for (const auto& [name, bytes] : c.expectedNumbered) {
      ASSERT_TRUE(files.count(name)) << name;
      if (bytes == "old")
        EXPECT_EQ(files[name], "old");
      else
        EXPECT_EQ(CountFaces(files[name]), 25000);
    }
    for (const auto& [name, bytes] : files)
      EXPECT_TRUE(name == kResultFileName || c.expectedNumbered.count(name)) << "left: " << name;
  }
}

}  // namespace
