#include "volume/sample_triangle.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/worker_testutil.h"
#include "exchange/result_code.h"
#include "platform/platform.h"
#include "volume/integrate_columns.h"
#include "volume/volume_testutil.h"

namespace {

// A sampler over a scratch directory with an open sample file.
struct Sampler {
  explicit Sampler(double h) {
    state.gridSpacing = h;
    state.samplePath = dir.path + "/vol.bin";
    state.cancelPath = dir.path + "/tinforge.can";
    CreateOutputFile(state.sampleFile, state.samplePath);
  }
  int32_t Sample(const Triangle9& t) {
    return SampleTriangle(state, t.v[0], t.v[1], t.v[2], t.v[3], t.v[4], t.v[5], t.v[6], t.v[7],
                          t.v[8]);
  }
  std::vector<VolumeSample> Samples() {
    EXPECT_TRUE(CloseOutputFile(state.sampleFile));
    return ReadSampleFile(state.samplePath);
  }
  bool SampleFileExists() const { return access(state.samplePath.c_str(), F_OK) == 0; }
  TempDir dir;
  VolumeState state;
};

struct Node {
  int32_t i, j;
  bool operator==(const Node& o) const { return i == o.i && j == o.j; }
};

std::vector<Node> NodesOf(const std::vector<VolumeSample>& samples) {
  std::vector<Node> nodes;
  for (const VolumeSample& s : samples)
    nodes.push_back({s.i, s.j});
  return nodes;
}

TEST(GridIndex, RoundsHalvesAwayFromZero) {
  const struct {
    double v;
    int32_t index;
  } cases[] = {{0, 0},    {0.4999, 0},  {0.5, 1},    {1.5, 2},    {2.5, 3},         {-0.4999, 0},
               {-0.5, -1}, {-1.5, -2}, {-2.5, -3}, {-7.5 / 5, -2}, {2147482999.5, 2147483000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(GridIndex(c.v), c.index);
  }
}

// The right triangle with legs of 10 on a grid of 5: six nodes, the one on
// the hypotenuse included, in row order, written as 12-byte little-endian
// records.
TEST(SampleTriangle, RightTriangleNodesAndRecordBytes) {
  Sampler s(5);
  ASSERT_EQ(s.Sample({{0, 0, 0, 10, 0, 0, 0, 10, 0}}), 0);
  EXPECT_EQ(s.state.sampleCount, 6u);
  std::vector<VolumeSample> samples = s.Samples();
  std::vector<Node> expected = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}};
  EXPECT_EQ(NodesOf(samples), expected);
  for (const VolumeSample& v : samples)
    EXPECT_EQ(v.z, 0.0f);
  std::string bytes = ReadFileBytes(s.state.samplePath);
  ASSERT_EQ(bytes.size(), 72u);
  // Node (1, 1): i = 1, j = 1, z = +0.0f, least significant byte first.
  EXPECT_EQ(bytes.substr(48, 12), std::string("\1\0\0\0\1\0\0\0\0\0\0\0", 12));
  EXPECT_EQ(s.state.minI, 0);
  EXPECT_EQ(s.state.maxI, 2);
  EXPECT_EQ(s.state.minJ, 0);
  EXPECT_EQ(s.state.maxJ, 2);
}

// The plane's height at the node, rounded to single precision, and negative
// indices and heights written in two's complement and IEEE bits.
TEST(SampleTriangle, HeightOfThePlaneAtTheNode) {
  Sampler s(2);
  // Plane z = 1 + 0.5 x + 0.25 y over a triangle that holds node (-1, -1).
  auto z = [](double x, double y) { return 1 + 0.5 * x + 0.25 * y; };
  ASSERT_EQ(s.Sample({{-3, -3, z(-3, -3), 1, -3, z(1, -3), -3, 1, z(-3, 1)}}), 0);
  std::vector<VolumeSample> samples = s.Samples();
  bool found = false;
  for (const VolumeSample& v : samples) {
    SCOPED_TRACE(std::to_string(v.i) + " " + std::to_string(v.j));
    EXPECT_NEAR(v.z, z(v.i * 2.0, v.j * 2.0), 1e-6);
    if (v.i == -1 && v.j == -1) {
      found = true;
      EXPECT_EQ(v.z, -0.5f);
    }
  }
  EXPECT_TRUE(found);
  std::string bytes = ReadFileBytes(s.state.samplePath);
  // Row -2 (y = -4) and column -2 (x = -4) lie below the plan box, so the
  // first record is node (-1, -1) with z = -0.5f (bits 0xbf000000).
  EXPECT_EQ(bytes.substr(0, 12), std::string("\xff\xff\xff\xff\xff\xff\xff\xff\0\0\0\xbf", 12));
}

TEST(SampleTriangle, SkipsWithoutSamples) {
  const struct {
    const char* name;
    Triangle9 t;
  } cases[] = {
      {"plan box between two grid lines", {{1, 1, 0, 4, 1, 0, 1, 4, 0}}},
      {"vertical", {{0, 0, 0, 10, 0, 0, 10, 0, 10}}},
      {"vertical, diagonal in plan", {{0, 0, 0, 10, 10, 0, 10, 10, 5}}},
      {"first two corners within 1e-6", {{0, 0, 0, 0.0000005, 0.0000005, 0, 0, 10, 0}}},
      {"last two corners within 1e-6", {{0, 0, 0, 10, 0, 0, 10, 0.0000005, 0.0000009}}},
      // The first and third corners meet: only the closing edge is short, yet
      // the plan is not exactly vertical.
      {"first and third corners within 1e-6", {{0, 0, 0, 10, 0, 0, 0, 0.0000005, 0}}},
      {"above the last row", {{0, 0.5, 3, 10, 0.5, 3, 0, 2.4, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sampler s(5);
    EXPECT_EQ(s.Sample(c.t), 0);
    EXPECT_EQ(s.state.sampleCount, 0u);
    EXPECT_TRUE(s.Samples().empty());
  }
}

// minY = -7.5, h = 5: the first row is j = round(-1.5) = -2 at y = -10, below
// the plan box, and is passed over without a step; rows -1 and 0 are walked,
// three columns each.
TEST(SampleTriangle, NegativeFirstRowIsSkipped) {
  Sampler s(5);
  ASSERT_EQ(s.Sample({{0, -7.5, 1, 10, -7.5, 1, 0, 2.5, 1}}), 0);
  EXPECT_EQ(s.state.stepCounter, 6);
  std::vector<Node> expected = {{0, -1}, {1, -1}, {0, 0}};
  EXPECT_EQ(NodesOf(s.Samples()), expected);
  EXPECT_EQ(s.state.minJ, -1);
}

// A node outside an edge counts as inside up to a distance of 0.002 (in the
// triangle's plane), so a shared edge is sampled from both sides.
TEST(SampleTriangle, InsideMarginOf0002) {
  const struct {
    double offset;  // distance of node (0, 0) outside the left edge
    bool sampled;
  } cases[] = {{0, true}, {0.0019, true}, {0.0021, false}, {-0.0021, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    Sampler s(5);
    // The edge lies on x + y = offset * sqrt(2), the third corner beyond it.
    const double shift = c.offset * std::sqrt(2.0);
    ASSERT_EQ(s.Sample({{-10 + shift, 10, 2, 10, -10 + shift, 2, 10, 10, 2}}), 0);
    std::vector<Node> nodes = NodesOf(s.Samples());
    bool origin = false;
    for (const Node& n : nodes)
      origin = origin || (n == Node{0, 0});
    EXPECT_EQ(origin, c.sampled);
  }
}

TEST(SampleTriangle, SharedEdgeSampledByBothTriangles) {
  Sampler s(5);
  ASSERT_EQ(s.Sample({{0, 0, 1, 10, 0, 1, 10, 10, 1}}), 0);
  ASSERT_EQ(s.Sample({{0, 0, 1, 10, 10, 1, 0, 10, 1}}), 0);
  // 9 nodes, the three on the diagonal twice.
  EXPECT_EQ(s.state.sampleCount, 12u);
}

// The marker is looked for when the job's step counter is a multiple of 2000,
// before the step is counted; once found, it and the sample file are deleted.
TEST(SampleTriangle, CancelPollEvery2000Steps) {
  const struct {
    int64_t stepsBefore;
    bool cancelled;
    int64_t stepsAfter;
  } cases[] = {{0, true, 0}, {1, false, 10}, {1991, false, 2000}, {1998, true, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stepsBefore);
    Sampler s(5);
    WriteFileBytes(s.state.cancelPath, "");
    s.state.stepCounter = c.stepsBefore;
    // A plan box of 3 by 3 nodes, 9 steps, 6 samples.
    int32_t code = s.Sample({{0, 0, 0, 10, 0, 0, 0, 10, 0}});
    EXPECT_EQ(code, c.cancelled ? kNoResultCode : 0);
    EXPECT_EQ(s.state.stepCounter, c.stepsAfter);
    EXPECT_EQ(access(s.state.cancelPath.c_str(), F_OK) == 0, !c.cancelled);
    EXPECT_EQ(s.SampleFileExists(), !c.cancelled);
    EXPECT_EQ(s.state.sampleFile.file == nullptr, c.cancelled);
  }
}

// Node bounds: lowered and raised over all triangles of the job.
TEST(SampleTriangle, NodeBoundsCoverAllSamples) {
  Sampler s(1);
  ASSERT_EQ(s.Sample({{3, 3, 0, 5, 3, 0, 3, 5, 0}}), 0);
  ASSERT_EQ(s.Sample({{-2, 7, 0, -1, 7, 0, -2, 9, 0}}), 0);
  EXPECT_EQ(s.state.minI, -2);
  EXPECT_EQ(s.state.maxI, 5);
  EXPECT_EQ(s.state.minJ, 3);
  EXPECT_EQ(s.state.maxJ, 9);
}

// A spacing too fine for the coordinates has no 32-bit grid index: the job
// stops with the grid code at once instead of walking a wrapped index.
TEST(SampleTriangle, GridIndicesOutOfRange) {
  const struct {
    double h;
    Triangle9 t;
  } cases[] = {
      {1e-9, {{0, 0, 0, 10, 0, 0, 0, 10, 0}}},
      {5, {{0, 0, 0, 1e11, 0, 0, 0, 10, 0}}},
      {5, {{0, 0, 0, 10, 0, 0, 0, -1e11, 0}}},
      {1e-320, {{0, 0, 0, 10, 0, 0, 0, 10, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    Sampler s(c.h);
    EXPECT_EQ(s.Sample(c.t), kCodeSampleFile);
    EXPECT_FALSE(s.SampleFileExists());
    EXPECT_EQ(s.state.stepCounter, 0);
  }
}

// Plan boxes that together span more grid nodes than a job may have stop the
// job before the walk: one huge triangle, or two far apart; just below the
// limit the walk goes on.
TEST(SampleTriangle, WalkedGridBeyondTheNodeLimit) {
  const struct {
    const char* name;
    std::vector<Triangle9> triangles;
    int32_t lastResult;
  } cases[] = {
      {"one triangle of 200001 by 200001 nodes", {{{0, 0, 0, 1e6, 0, 0, 0, 1e6, 0}}}, kCodeSampleFile},
      {"two small triangles far apart",
       {{{0, 0, 0, 10, 0, 0, 0, 10, 0}}, {{1e6, 1e6, 0, 1e6 + 10, 1e6, 0, 1e6, 1e6 + 10, 0}}},
       kCodeSampleFile},
      {"65535 by 65535 nodes", {{{0, 0, 0, 65534, 0, 0, 0, 0.4, 0}}, {{0, 0, 0, 0.4, 0, 0, 0, 65534, 0}}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sampler s(c.name[0] == '6' ? 1 : 5);
    int32_t result = 0;
    for (const Triangle9& t : c.triangles)
      result = s.Sample(t);
    EXPECT_EQ(result, c.lastResult);
    EXPECT_EQ(s.SampleFileExists(), c.lastResult == 0);
  }
}

// A sample beyond what the integration holds is a failed write (the job
// bounds its samples before the walk; this guards that bound).
TEST(SampleTriangle, SampleCountBeyondTheLimit) {
  Sampler s(5);
  s.state.sampleCount = kMostSamples - 2;
  EXPECT_EQ(s.Sample({{0, 0, 0, 10, 0, 0, 0, 10, 0}}), kCodeSampleFile);
  EXPECT_EQ(s.state.sampleCount, kMostSamples + 1);
  EXPECT_FALSE(s.SampleFileExists());
}

// A device that takes no byte: the write fails at the first flush of the
// buffer, the job stops with the sample file code, and the file is deleted.
TEST(SampleTriangle, WriteFailureStopsTheJob) {
  Sampler s(1);
  CloseOutputFile(s.state.sampleFile);
  RemoveFile(s.state.samplePath);
  ASSERT_EQ(symlink("/dev/full", s.state.samplePath.c_str()), 0);
  ASSERT_TRUE(CreateOutputFile(s.state.sampleFile, s.state.samplePath));
  // About 500000 samples, 6 MB: more than one buffer.
  EXPECT_EQ(s.Sample({{0, 0, 0, 1000, 0, 0, 0, 1000, 0}}), kCodeSampleFile);
  EXPECT_LT(s.state.sampleCount, 200000u);
  EXPECT_FALSE(s.SampleFileExists());
}

}  // namespace
