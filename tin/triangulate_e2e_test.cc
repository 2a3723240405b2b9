// Whole triangulation jobs through the built worker (and, when given, the
// Windows build under Wine): numbered drawings, their faces and the count.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/run_job.h"
#include "app/worker_testutil.h"
#include "dxf/dxf_writer.h"
#include "exchange/output_file.h"
#include "exchange/result_code.h"
#include "tin/tin_testutil.h"
#include "tin/triangulate.h"

namespace {

// Each point goes on one CRLF-terminated line as x y z with %.17g, which is enough digits for a
// double to read back unchanged, so the worker reads exactly the points the in-process driver
// gets.
std::string PointText(const std::vector<Point3>& points) {
  std::string text;
  char line[128];
  for (const Point3& p : points) {
    std::snprintf(line, sizeof line, "%.17g %.17g %.17g\r\n", p.x, p.y, p.z);
    text += line;
  }
  return text;
}

// The .pl file carries the point count and a breakline count of 0. The .tot option file is written
// only when option is non-null, so a null option exercises a job that has no option file.
FileSet JobFiles(const std::vector<Point3>& points, const char* option) {
  FileSet files = {{"tinforge.pl", std::to_string(points.size()) + " 0\r\n"},
                   {"tinforge.poi", PointText(points)}};
  if (option)
    files["tinforge.tot"] = option;
  return files;
}

// The drawings the triangles make when written in order, 25000 to a file.
std::vector<std::string> ExpectedDrawings(const std::vector<Triangle>& triangles) {
  TempDir dir;
  std::vector<std::string> drawings;
  // Each round writes the next 25000 triangles into one drawing. For example, 30000 triangles give
  // two drawings, holding 25000 and 5000 faces.
  for (size_t first = 0; first < triangles.size(); first += 25000) {
    // Every round reuses this one path, which is safe because its bytes are read into drawings
    // before the next round overwrites it.
    std::string path = dir.path + "/d.dxf";
    OutputFile out;
    EXPECT_TRUE(CreateOutputFile(out, path));
    WriteDxfPrologue(out);
    for (size_t i = first; i < triangles.size() && i < first + 25000; ++i) {
      const Triangle& t = triangles[i];
      WriteTriangleFace(out, t[0].x, t[0].y, t[0].z, t[1].x, t[1].y, t[1].z, t[2].x, t[2].y,
                        t[2].z);
    }
    WriteDxfEpilogue(out);
    EXPECT_TRUE(CloseOutputFile(out));
    drawings.push_back(ReadFileBytes(path));
  }
  return drawings;
}

// The worker's output is compared with the in-process driver run on the same points and option.
// The result file must hold the triangle count, and every drawing must match byte for byte. The
// job must consume the option file and leave no .trm file, so exactly three files besides the
// drawings remain.
TEST(TriangulationEndToEnd, DrawingsHoldTheTrianglesOfTheDriver) {
  struct Case {
    const char* name;
    std::vector<Point3> points;
    const char* option;
    size_t drawings;
  } cases[] = {
      {"small clustered set, option 1", ClusteredPoints(300, 5000, 7000, 200, 41), "1", 1},
      {"option 2 from the option file", UniformPoints(500, -30, -40, 20, 42), "2", 1},
      {"no option file on random points", UniformPoints(400, 1e6, 2e6, 900, 43), nullptr, 1},
      {"more than 25000 triangles", UniformPoints(13000, 0, 0, 1000, 44), "1", 2},
      {"seed searched again around points, option 0", ClusteredPoints(164, 0, 0, 10, 1144), "0",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerRun run = RunWorker(JobFiles(c.points, c.option));
    EXPECT_EQ(run.exitStatus, 1);
    // A case with no option file is expected to behave like option 0.
    TriangulationRun expected = Triangulate(c.points, c.option ? std::atoi(c.option) : 0);
    ASSERT_EQ(expected.result, 0);
    ASSERT_EQ(CheckTriangulationInvariants(expected.points, expected.triangles), "");
    EXPECT_EQ(run.files["tinforge.ret"], std::to_string(expected.triangles.size()));
    std::vector<std::string> drawings = ExpectedDrawings(expected.triangles);
    ASSERT_EQ(drawings.size(), c.drawings);
    int faces = 0;
    for (size_t i = 0; i < drawings.size(); ++i) {
      const std::string name = "tinforge" + std::to_string(i + 1) + ".dxf";
      EXPECT_TRUE(run.files[name] == drawings[i]) << name << " differs";
      faces += CountFaces(run.files[name]);
    }
    // The faces counted across all drawings must add up to the number in the result file.
    EXPECT_EQ(std::to_string(faces), run.files["tinforge.ret"]);
    EXPECT_EQ(run.files.count("tinforge.trm"), 0u);
    EXPECT_EQ(run.files.count("tinforge.tot"), 0u);
    EXPECT_EQ(run.files.size(), 3 + drawings.size());
  }
}

TEST(TriangulationEndToEnd, BoundaryAndHole) {
  std::vector<Point3> points = {{0, 0, 1},  {40, 0, 2},  {40, 30, 3},  {0, 30, 4},
                                {15, 10, 5}, {25, 11, 6}, {20, 20, 7}};
  std::vector<BreakLine> segments;
  // The lambda turns corner indices into a closed chain of breakline segments, and the modulo
  // joins the last corner back to the first. For example, {4, 5, 6} gives 4–5, 5–6 and 6–4. The
  // corners index the first seven points, before the loose points are appended.
  auto ring = [&](std::vector<int> corners, int16_t code) {
    for (size_t i = 0; i < corners.size(); ++i) {
      const Point3& a = points[corners[i]];
      const Point3& b = points[corners[(i + 1) % corners.size()]];
      segments.push_back({a.x, a.y, a.z, b.x, b.y, b.z, code});
    }
  };
  ring({0, 1, 2, 3}, 1);
  ring({4, 5, 6}, 2);
  std::vector<Point3> loose = UniformPoints(600, -5, -5, 50, 61);
  points.insert(points.end(), loose.begin(), loose.end());
  std::string lines;
  char line[256];
  for (const BreakLine& b : segments) {
    std::snprintf(line, sizeof line, "%d %.17g %.17g %.17g %.17g %.17g %.17g\r\n", b.code, b.x1,
                  b.y1, b.z1, b.x2, b.y2, b.z2);
    lines += line;
  }
  // The .pl file carries both the point count and the segment count, so the worker reads the .lin
  // file as well.
  FileSet inputs = {{"tinforge.pl", std::to_string(points.size()) + " " +
                                        std::to_string(segments.size())},
                    {"tinforge.poi", PointText(points)},
                    {"tinforge.lin", lines},
                    {"tinforge.tot", "1"}};
  WorkerRun run = RunWorker(inputs);
  // The expected run gets the same segments and a class count of 2, matching the two ring codes 1
  // and 2 used above.
  TriangulationRun expected = Triangulate(points, 1, 0, segments, 2);
  ASSERT_EQ(expected.result, 0);
  ASSERT_GT(expected.triangles.size(), 100u);
  EXPECT_EQ(run.files["tinforge.ret"], std::to_string(expected.triangles.size()));
  std::vector<std::string> drawings = ExpectedDrawings(expected.triangles);
  ASSERT_EQ(drawings.size(), 1u);
  EXPECT_TRUE(run.files["tinforge1.dxf"] == drawings[0]);
}

// Each failing job still exits with status 1 and writes no drawing. Whether a result file exists
// at all depends on the case.
TEST(TriangulationEndToEnd, FailuresLeaveTheirCode) {
  struct Case {
    const char* name;
    std::vector<Point3> points;
    const char* option;
    const char* result;  // nullptr: no result file
  } cases[] = {
      {"points on one line: no code at all", {{0, 0, 0}, {1, 2, 0}, {2, 4, 0}, {3, 6, 1}}, "1",
       nullptr},
      {"two points after duplicates", {{0, 0, 0}, {0, 0, 1}, {4, 4, 0}}, "1", "-25"},
      {"regular grid under option 0", GridPoints(6, 5, 0, 0), "0", "-22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerRun run = RunWorker(JobFiles(c.points, c.option));
    EXPECT_EQ(run.exitStatus, 1);
    // A null result means the job must not create a result file at all.
    if (c.result)
      EXPECT_EQ(run.files["tinforge.ret"], c.result);
    else
      EXPECT_EQ(run.files.count("tinforge.ret"), 0u);
    EXPECT_EQ(run.files.count("tinforge.trm"), 0u);
    EXPECT_EQ(run.files.count("tinforge1.dxf"), 0u);
  }
}

// A host that asks for the stop while the job runs: the marker appears
// after the job has cleared old markers and before the first triangle.
std::string gCancelMarker;
// The function has the driver's signature, so RunJob can take it as the driver. It creates the
// empty marker file and only then triangulates, so the marker exists while triangles are being
// produced.
int32_t CancelledDriver(int32_t n, Point3* points, const BreakLine* breaklines,
                        int32_t breaklineCount, int16_t lineClassCount, const TriangleSink& sink,
                        int32_t* keptCount, int32_t option) {
  WriteFileBytes(gCancelMarker, "");
  return TriangulatePoints(n, points, breaklines, breaklineCount, lineClassCount, sink, keptCount,
                           option);
}

// 13000 uniform points yield more than 25000 triangles, as the two-drawing case above shows. The
// marker takes effect when the first drawing is full, so the job writes -28. The first drawing
// keeps all 25000 faces, and no second drawing is started.
TEST(TriangulatePoints, CancelMarkerSeenAtTheRollover) {
  TempDir dir;
  std::vector<Point3> points = UniformPoints(13000, 0, 0, 1000, 44);
  WriteFiles(dir.path, JobFiles(points, "1"));
  gCancelMarker = dir.path + "/tinforge.can";
  RunJob(ExchangeDir{dir.path + "/"}, CancelledDriver);
  FileSet files = ReadDirectory(dir.path);
  EXPECT_EQ(files["tinforge.ret"], "-28");
  EXPECT_EQ(CountFaces(files["tinforge1.dxf"]), 25000);
  EXPECT_EQ(files.count("tinforge2.dxf"), 0u);
  EXPECT_EQ(files.count("tinforge.trm"), 0u);
}

}  // namespace
