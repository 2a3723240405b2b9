// The band job through the worker and, for faults a host cannot arrange,
// through RunBandJob on a prepared exchange directory.
#include "bands/band_job.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/worker_testutil.h"
#include "bands/band_split.h"
#include "bands/band_testutil.h"
#include "dxf/dxf_writer.h"
#include "exchange/result_code.h"

namespace {

// The array size counts the NUL, hence sizeof minus one when the tail is cut off below.
const char kEpilogue[] = "0\r\nENDSEC\r\n0\r\nEOF";

struct Triangle {
  BandPoint p[3];
};

// %.17g makes every double read back to the same bits. Each record is nine numbers followed by one
// newline.
std::string RecordText(const Triangle& t) {
  std::string text;
  char buffer[96];
  for (const BandPoint& c : t.p) {
    std::snprintf(buffer, sizeof buffer, "%.17g %.17g %.17g ", c.x, c.y, c.z);
    text += buffer;
  }
  return text + "\n";
}

// Builds the parameter file: the count and -97 on the first line, then base and top on their own
// lines, then the colours separated by spaces.
std::string ParameterText(int count, const BandParameters& band) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%d -97\n%.17g\n%.17g\n", count, band.base, band.top);
  std::string text = buffer;
  for (int32_t c : band.colours)
    text += std::to_string(c) + " ";
  return text;
}

// The drawing the job must leave for these triangles: the shared prologue and
// epilogue around the split of each triangle, in file order.
std::string ExpectedDrawing(const BandParameters& band, const std::vector<Triangle>& triangles) {
  // Uses the same prologue, split and epilogue calls the job uses, so these tests pin file
  // handling and record reading rather than the split itself.
  return WrittenText([&](OutputFile& out) {
    WriteDxfPrologue(out);
    for (const Triangle& t : triangles)
      SplitTriangleIntoBands(out, band, t.p[0], t.p[1], t.p[2]);
    WriteDxfEpilogue(out);
  });
}

// The descending colours identify a face's band entry: 250 - 10 * 14 = 110 is entry 14, and 180 is
// entry 7.
BandParameters CustomColours(double base, double top) {
  BandParameters band = BandScale(base, top);
  for (int i = 0; i < kBandCount; ++i)
    band.colours[i] = 250 - 10 * i;
  return band;
}

const Triangle kNineFaces{{{0, 0, 0.5}, {10, 0, 3.5}, {0, 10, 7.5}}};
const Triangle kOneBand{{{0, 0, 2.1}, {10, 0, 2.9}, {0, 10, 2.5}}};
// Two equal corners give no face in this test, so the three triangles yield 9 + 0 + 1 = 10 faces.
const Triangle kEqualCorners{{{0, 0, 3}, {0, 0, 3}, {0, 10, 8}}};

TEST(BandJob, EndToEndDrawingReplacesTheOldOne) {
  BandParameters band = CustomColours(0, 15);
  std::vector<Triangle> triangles = {kNineFaces, kEqualCorners, kOneBand};
  std::string records;
  for (const Triangle& t : triangles)
    records += RecordText(t);
  WorkerRun run = RunWorker({{"tinforge.pl", ParameterText(3, band)},
                             {"tinforge.poi", records},
                             {"tinforge.dxf", "an earlier drawing"}});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.files["tinforge.ret"], "-10");
  EXPECT_EQ(run.files.count("tinforge.poi"), 0u);
  EXPECT_EQ(run.files.count("tinforge.trm"), 0u);
  const std::string& drawing = run.files["tinforge.dxf"];
  // Two separate counts must agree: CountFaces on the raw text and ReadBandFaces on the parsed
  // entities.
  ASSERT_EQ(CountFaces(drawing), 10);
  std::vector<BandFaceValues> faces = ReadBandFaces(drawing);
  ASSERT_EQ(faces.size(), 10u);
  EXPECT_EQ(faces[0].colour, 110);  // entry 14
  EXPECT_EQ(faces[8].colour, 180);  // entry 7
  EXPECT_EQ(faces[9].colour, 130);  // entry 12, the whole triangle in one band
  // With a 0 to 15 scale the levels are whole numbers, so kOneBand's z values of 2.1 to 2.9 cross
  // none, and all four edges are hidden.
  EXPECT_EQ(faces[9].edgeFlags, 15);
  EXPECT_EQ(drawing, ExpectedDrawing(band, triangles));
}

TEST(BandJob, EndToEndRecordsEndAtTheCount) {
  BandParameters band = BandScale(0, 15);
  const std::string one = RecordText(kNineFaces), two = RecordText(kOneBand);
  struct Case {
    const char* name;
    int count;
    std::string records;
    std::vector<Triangle> drawn;
  } cases[] = {
      {"more records than the count", 1, one + two + "text after the last record", {kNineFaces}},
      {"as many as the count", 2, one + two, {kNineFaces, kOneBand}},
      {"negative count", -3, one, {}},
  };
  // Records past the count are never read, even text. A negative count still gives a drawing with
  // its prologue and epilogue.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerRun run = RunWorker({{"tinforge.pl", ParameterText(c.count, band)},
                               {"tinforge.poi", c.records}});
    EXPECT_EQ(run.files["tinforge.ret"], "-10");
    EXPECT_EQ(run.files.count("tinforge.poi"), 0u);
    const std::string& drawing = run.files["tinforge.dxf"];
    EXPECT_EQ(drawing, ExpectedDrawing(band, c.drawn));
    // Checks that the epilogue closes the drawing even when the loop stops before the records run
    // out.
    EXPECT_EQ(drawing.substr(drawing.size() - (sizeof kEpilogue - 1)), kEpilogue);
  }
}

// A job that cannot draw every triangle it was given ends without a drawing:
// the triangle file is consumed and an earlier drawing does not survive.
TEST(BandJob, EndToEndRefusedJobsLeaveNoDrawing) {
  const std::string one = RecordText(kNineFaces), two = RecordText(kOneBand);
  // Records and scales share the 2^1022 bound, about 4.5e307. Because 1e308 lies above it, the
  // too-large cases are refused before any difference could overflow.
  struct Case {
    const char* name;
    std::string parameters;
    std::string records;  // "-" for no triangle file
    const char* code;
  } cases[] = {
      {"missing triangle file", "1 -97 0 15", "-", "-1"},
      {"an empty triangle file", "2 -97 0 15", "", "-1"},
      {"fewer records than the count", "3 -97 0 15", one + two, "-1"},
      {"a record cut short", "3 -97 0 15", one + two + "1 2 3 4 5", "-1"},
      {"text in the second record", "3 -97 0 15", one + "0 0 1 x 0 2 0 10 3\n" + two, "-1"},
      {"nan in the second record", "3 -97 0 15", one + "0 0 1 10 0 nan 0 10 3\n" + two, "-1"},
      {"infinity in the first record", "2 -97 0 15", "inf 0 1 10 0 2 0 10 3\n" + one, "-1"},
      {"coordinates too large to subtract", "3 -97 0 15",
       one + "-1e308 0 1 1e308 0 2 0 10 3\n" + two, "-1"},
      {"top below base", "1 -97 15 0", one, "-4"},
      {"base not a number", "1 -97 nan 15", one, "-4"},
      {"infinite top", "1 -97 0 inf", one, "-4"},
      {"a scale too wide to subtract", "1 -97 -1e308 1e308", one, "-4"},
  };
  // In these cases, scale faults give -4 and record faults give -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier drawing is present in every case, so each case must show it removed.
    FileSet inputs = {{"tinforge.pl", c.parameters}, {"tinforge.dxf", "an earlier drawing"}};
    if (c.records != "-")
      inputs["tinforge.poi"] = c.records;
    WorkerRun run = RunWorker(inputs);
    EXPECT_EQ(run.exitStatus, 1);
    // Exact set equality means no tinforge.poi, tinforge.trm or tinforge.dxf survives.
    FileSet expected = {{"tinforge.pl", c.parameters}, {"tinforge.ret", c.code}};
    EXPECT_EQ(run.files, expected);
  }
}

TEST(BandJob, EndToEndEqualBaseAndTopSplitInTwoColours) {
  // Base equals top, so there is one level at 5. The triangle's z runs from 2 to 8 and crosses it
  // once, giving two faces in the last and first colours.
  BandParameters band = CustomColours(5, 5);
  const Triangle t{{{0, 0, 2}, {10, 0, 8}, {0, 10, 6}}};
  WorkerRun run = RunWorker({{"tinforge.pl", ParameterText(1, band)},
                             {"tinforge.poi", RecordText(t)}});
  EXPECT_EQ(run.files["tinforge.ret"], "-10");
  std::vector<BandFaceValues> faces = ReadBandFaces(run.files["tinforge.dxf"]);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0].colour, band.colours[14]);
  EXPECT_EQ(faces[1].colour, band.colours[0]);
}

// Many triangles in survey-sized coordinates, every second one with corners
// exactly on levels (as the running sum and as the product give them): the
// values read, every cut and every number written must agree bit for bit
// between the builds.
TEST(BandJob, EndToEndRandomSurveyTriangles) {
  // A fixed seed gives the same triangles on every run, so a mismatch can be reproduced.
  std::mt19937_64 random(4242);
  std::uniform_real_distribution<double> x(512000, 514000), y(5402000, 5404000);
  std::uniform_real_distribution<double> z(231.7, 318.4);
  std::uniform_int_distribution<int> level(0, kBandCount - 1);
  BandParameters band = CustomColours(240.25, 309.8);
  const double interval = (band.top - band.base) * (1.0 / 15);
  double onLevel[2][kBandCount];
  // Row 0 accumulates the interval step by step while row 1 multiplies it out. The two can differ
  // in the last bit, so both rounding paths put corners exactly on levels.
  double running = interval + band.base;
  for (int k = 0; k < kBandCount; ++k, running += interval) {
    onLevel[0][k] = running;
    onLevel[1][k] = (k + 1) * interval + band.base;
  }
  std::vector<Triangle> triangles(4000);
  std::string records;
  for (size_t i = 0; i < triangles.size(); ++i) {
    for (BandPoint& c : triangles[i].p) {
      c = BandPoint{x(random), y(random), z(random)};
      // On odd triangles about two corners in three move onto a level. The row alternates with i /
      // 2: triangle 1 uses row 0, triangle 3 row 1, and triangle 5 row 0 again.
      if (i % 2 == 1 && random() % 3 != 0)
        c.z = onLevel[(i / 2) % 2][level(random)];
    }
    records += RecordText(triangles[i]);
  }
  WorkerRun run = RunWorker({{"tinforge.pl", ParameterText(4000, band)},
                             {"tinforge.poi", records}});
  EXPECT_EQ(run.files["tinforge.ret"], "-10");
  const std::string& drawing = run.files["tinforge.dxf"];
  // Expects more than three faces per triangle on average over the whole set.
  EXPECT_GT(CountFaces(drawing), 4000 * 3);
  EXPECT_EQ(drawing, ExpectedDrawing(band, triangles));
}

// A prepared exchange directory for faults of the drawing itself.
struct BandExchange {
  TempDir dir;
  // Members are built in declaration order, so dir.path exists here. Unlike TempDir::path, the
  // exchange path ends in a separator.
  ExchangeDir exchange{dir.path + "/"};
  std::string Path(const char* name) const { return ExchangePath(exchange, name); }
  // Seeds tinforge.poi with one record, matching the count of 1 set in the test.
  BandExchange() { WriteFileBytes(Path(kPointFileName), RecordText(kNineFaces)); }
};

TEST(BandJob, DrawingThatCannotBeWrittenIsNotPublished) {
  struct Case {
    const char* name;
    void (*arrange)(const BandExchange&);
    bool workFileGone;  // tinforge.trm, when the job could create it, is removed
  } cases[] = {
      {"drawing cannot be created",
       [](const BandExchange& x) {
         // A directory named like the work file makes creating it fail, so there is nothing left
         // to remove afterwards.
         std::filesystem::create_directory(x.Path(kDrawingInProgressName));
       },
       false},
      {"disk full, an earlier drawing there",
       [](const BandExchange& x) {
         WriteFileBytes(x.Path(kBandDrawingName), "an earlier drawing");
         // /dev/full accepts the open but fails every write, so closing reports the error after
         // the earlier drawing was already put there.
         ASSERT_EQ(symlink("/dev/full", x.Path(kDrawingInProgressName).c_str()), 0);
       },
       true},
      {"old drawing cannot be replaced",
       [](const BandExchange& x) {
         // A directory holding a file takes the drawing's name, so publishing the finished work
         // file fails.
         std::filesystem::create_directory(x.Path(kBandDrawingName));
         WriteFileBytes(x.Path(kBandDrawingName) + "/inside", "");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BandExchange x;
    c.arrange(x);
    BandParameters band = BandScale(0, 15);
    band.triangleCount = 1;
    EXPECT_EQ(RunBandJob(x.exchange, band), kCodeOutputFailed);
    EXPECT_FALSE(std::filesystem::exists(x.Path(kPointFileName)));
    // is_regular_file rather than exists, because in the last case the directory put there
    // remains.
    EXPECT_FALSE(std::filesystem::is_regular_file(x.Path(kBandDrawingName)));
    if (c.workFileGone) {
      // symlink_status sees the link itself; exists on the plain path would follow the /dev/full
      // link and report a device, not the link.
      EXPECT_FALSE(std::filesystem::exists(
          std::filesystem::symlink_status(x.Path(kDrawingInProgressName))));
    }
  }
}

}  // namespace
