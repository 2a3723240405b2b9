#include "volume/integrate_columns.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/worker_testutil.h"
#include "exchange/result_code.h"
#include "volume/sample_triangle.h"
#include "volume/volume_testutil.h"

namespace {

struct Integrator {
  explicit Integrator(double h) {
    state.gridSpacing = h;
    state.samplePath = dir.path + "/vol.bin";
    state.cancelPath = dir.path + "/tinforge.can";
  }
  int32_t Run(const std::vector<VolumeSample>& samples) {
    WriteSamples(state, samples);
    return IntegrateColumns(state);
  }
  TempDir dir;
  VolumeState state;
};

// Two samples 0 and 10 at every node of a block of nx by ny nodes.
std::vector<VolumeSample> Block(int32_t i0, int32_t j0, int nx, int ny, float bottom, float top) {
  std::vector<VolumeSample> samples;
  for (int32_t j = j0; j < j0 + ny; ++j)
    for (int32_t i = i0; i < i0 + nx; ++i) {
      samples.push_back({i, j, top});
      samples.push_back({i, j, bottom});
    }
  return samples;
}

TEST(IntegrateColumns, NoSamples) {
  Integrator t(5);
  EXPECT_EQ(t.Run({}), kCodeNoVolume);
}

// Heights of one isolated column (factor 4, a full cell of 25) with h = 5, so
// the gap is 0.5: what is added to T, V and Sz.
TEST(IntegrateColumns, OneColumnHeights) {
  const struct {
    const char* name;
    std::vector<float> heights;
    double total;    // T
    double momentZ;  // Sz
  } cases[] = {
      {"0 5 10: two intervals", {0, 5, 10}, 10, 2.5 * 5 + 7.5 * 5},
      {"0 0.3 10: 0.3 is the surface at 0 again", {0, 0.3f, 10}, 10, 50},
      {"10 0 unsorted", {10, 0}, 10, 50},
      {"0 0.49 10 10.2 20: duplicates within the gap", {0, 0.49f, 10, 10.2f, 20}, 20, 200},
      {"0 10 20 30: two solids", {0, 10, 20, 30}, 20, 50 + 250},
      {"0 10 20: the last stretch counts as solid", {0, 10, 20}, 20, 50 + 150},
      {"-4 -1: below zero", {-4, -1}, 3, -7.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Integrator t(5);
    std::vector<VolumeSample> samples;
    for (float z : c.heights)
      samples.push_back({7, -3, z});
    ASSERT_EQ(t.Run(samples), 0);
    EXPECT_DOUBLE_EQ(t.state.totalHeight, c.total);
    EXPECT_DOUBLE_EQ(t.state.volume, 25 * c.total);
    EXPECT_DOUBLE_EQ(t.state.momentX, 35 * c.total);
    EXPECT_DOUBLE_EQ(t.state.momentY, -15 * c.total);
    EXPECT_DOUBLE_EQ(t.state.momentZ, c.momentZ);
  }
}

TEST(IntegrateColumns, NoInterval) {
  const struct {
    const char* name;
    std::vector<VolumeSample> samples;
  } cases[] = {
      {"one height a node", {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}}},
      {"second height within the gap", {{0, 0, 1}, {0, 0, 1.4f}, {1, 0, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Integrator t(5);
    EXPECT_EQ(t.Run(c.samples), kCodeNoVolume);
  }
}

// A single open triangle: every node has one height.
TEST(IntegrateColumns, OpenTriangleHasNoVolume) {
  Integrator t(5);
  CreateOutputFile(t.state.sampleFile, t.state.samplePath);
  ASSERT_EQ(SampleTriangle(t.state, 0, 0, 1, 100, 0, 2, 0, 100, 3), 0);
  ASSERT_GT(t.state.sampleCount, 100u);
  EXPECT_EQ(IntegrateColumns(t.state), kCodeNoVolume);
}

// The last column in sorted order adds its intervals like any other.
TEST(IntegrateColumns, LastColumnCounts) {
  Integrator t(5);
  ASSERT_EQ(t.Run({{9, 9, 10}, {9, 9, 0}, {9, 9, 5}, {0, 0, 10}, {0, 0, 0}, {0, 0, 5}}), 0);
  EXPECT_DOUBLE_EQ(t.state.totalHeight, 20);
  EXPECT_DOUBLE_EQ(t.state.momentX, 9 * 5 * 10);
}

// Quadrant factors: the cells around a node whose corners all have samples.
TEST(IntegrateColumns, QuadrantFactors) {
  // A 3 by 3 block at (10..12, 20..22), the same block at (30..32, 20..22)
  // less its corner (32, 20), and a lone node.
  std::vector<VolumeSample> nodes;
  for (int32_t j = 20; j <= 22; ++j)
    for (int32_t i = 10; i <= 12; ++i) {
      nodes.push_back({i, j, 0});
      if (!(i == 12 && j == 20))
        nodes.push_back({i + 20, j, 0});
    }
  nodes.push_back({50, 50, 0});
  VolumeState state;
  state.sampleCount = static_cast<uint32_t>(nodes.size());
  state.samples.reset(new VolumeSample[nodes.size()]);
  std::copy(nodes.begin(), nodes.end(), state.samples.get());
  state.minI = 10, state.maxI = 50, state.minJ = 20, state.maxJ = 50;
  ASSERT_EQ(BuildOccupancy(state), 0);
  const struct {
    int32_t i, j;
    int factor;
  } cases[] = {
      {11, 21, 4}, {10, 21, 2}, {11, 20, 2}, {12, 21, 2}, {11, 22, 2},  // block: centre, edges
      {10, 20, 1}, {12, 22, 1}, {10, 22, 1}, {12, 20, 1},               // block: corners
      {31, 21, 3}, {31, 20, 1}, {32, 21, 1},  // the block less a corner
      {50, 50, 4},                            // no full cell: a whole cell
      {9, 20, 4}, {13, 21, 4}, {0, 0, 4}, {60, 60, 4},  // outside the bounds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.i) + " " + std::to_string(c.j));
    EXPECT_EQ(QuadrantFactor(state, c.i, c.j), c.factor);
  }
}

// The 3 by 3 block alone: the volume is the block's plan area times the height.
TEST(IntegrateColumns, BlockVolumeIsItsPlanArea) {
  Integrator t(2);
  ASSERT_EQ(t.Run(Block(-1, -1, 3, 3, 1, 4)), 0);
  EXPECT_DOUBLE_EQ(t.state.volume, 4 * 4 * 3);
  EXPECT_DOUBLE_EQ(t.state.momentX / t.state.totalHeight, 0);
  EXPECT_DOUBLE_EQ(t.state.momentZ / t.state.totalHeight, 2.5);
}

TEST(IntegrateColumns, ReadsBackAndDeletesTheSampleFile) {
  Integrator t(5);
  ASSERT_EQ(t.Run(Block(0, 0, 2, 2, 0, 1)), 0);
  EXPECT_NE(access(t.state.samplePath.c_str(), F_OK), 0);
}

// A sample file shorter than the count: the samples cannot be read back.
TEST(IntegrateColumns, ShortSampleFile) {
  Integrator t(5);
  WriteSamples(t.state, Block(0, 0, 2, 2, 0, 1));
  ++t.state.sampleCount;
  EXPECT_EQ(IntegrateColumns(t.state), kCodeSampleFile);
}

// Node rectangles beyond 4294967290 nodes are refused before any bitmap is
// taken.
TEST(IntegrateColumns, GridTooLarge) {
  const struct {
    const char* name;
    std::vector<VolumeSample> samples;
  } cases[] = {
      {"wide and high", {{-2000000000, 0, 0}, {2000000000, 0, 1}, {0, 2000000000, 0}}},
      {"3 rows of 2^31 columns", {{-1073741824, 0, 0}, {1073741823, 2, 0}}},
      {"full index range", {{-2147483000, -2147483000, 0}, {2147483000, 2147483000, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Integrator t(5);
    EXPECT_EQ(t.Run(c.samples), kCodeSampleFile);
    EXPECT_EQ(t.state.occupancy, nullptr);
  }
}

}  // namespace
