#include "volume/sample_bound.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "app/worker_testutil.h"
#include "exchange/result_code.h"
#include "volume/integrate_columns.h"
#include "volume/sample_triangle.h"
#include "volume/volume_testutil.h"

namespace {

struct Counts {
  int32_t code = 0;
  uint64_t bound = 0;
  int64_t rows = 0;
  uint32_t kept = 0;  // what the sampler kept
};

// The bound of one triangle, and what the sampler then keeps of it.
Counts BoundAndSample(const std::string& dir, double h, const Triangle9& t) {
  Counts c;
  VolumeState bound;
  bound.gridSpacing = h;
  bound.cancelPath = dir + "/tinforge.can";
  TrianglePlane plane;
  if (PlaneOfTriangle(t.v, plane)) {
    c.code = AdmitTriangle(bound, plane);
    if (c.code == 0)
      c.code = AddSampleBound(bound, plane);
  }
  c.bound = bound.sampleBound;
  c.rows = bound.boundRows;

  VolumeState sampler;
  sampler.gridSpacing = h;
  sampler.cancelPath = bound.cancelPath;
  sampler.samplePath = dir + "/vol.bin";
  CreateOutputFile(sampler.sampleFile, sampler.samplePath);
  SampleTriangle(sampler, t.v[0], t.v[1], t.v[2], t.v[3], t.v[4], t.v[5], t.v[6], t.v[7], t.v[8]);
  CloseOutputFile(sampler.sampleFile);
  c.kept = sampler.sampleCount;
  return c;
}

// The small right triangle of legs 10 on a grid of 5: rows of 3, 2 and 1
// nodes, the node on the hypotenuse included, exactly what the sampler keeps.
TEST(SampleBound, RightTriangleRowByRow) {
  TrianglePlane plane;
  ASSERT_TRUE(PlaneOfTriangle({0, 0, 0, 10, 0, 0, 0, 10, 0}, plane));
  RowBound b;
  PrepareRowBound(plane, 5, b);
  EXPECT_EQ(RowSamples(b, 0), 3);
  EXPECT_EQ(RowSamples(b, 5), 2);
  EXPECT_EQ(RowSamples(b, 10), 1);
  TempDir dir;
  Counts c = BoundAndSample(dir.path, 5, {{0, 0, 0, 10, 0, 0, 0, 10, 0}});
  EXPECT_EQ(c.bound, 6u);
  EXPECT_EQ(c.kept, 6u);
}

// Random triangles of many kinds: the bound is never below what the sampler
// keeps, and where the plan is not too thin to trust it exceeds it by less
// than a node a row.
TEST(SampleBound, NeverBelowTheSamplesKept) {
  using Make = std::function<Triangle9(std::mt19937_64&)>;
  auto uniform = [](std::mt19937_64& rng, double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng);
  };
  const struct {
    const char* name;
    double h;
    bool tight;
    Make make;
  } kinds[] = {
      {"terrain in survey coordinates", 1, true,
       [&](std::mt19937_64& r) {
         Triangle9 t;
         for (int k = 0; k < 3; ++k) {
           t.v[3 * k] = 480000 + uniform(r, -30, 30);
           t.v[3 * k + 1] = 5400000 + uniform(r, -30, 30);
           t.v[3 * k + 2] = 100 + uniform(r, -20, 20);
         }
         return t;
       }},
      {"corners on grid nodes", 1, true,
       [&](std::mt19937_64& r) {
         Triangle9 t;
         for (double& c : t.v)
           c = std::floor(uniform(r, -20, 20));
         return t;
       }},
      {"steep planes", 0.7, true,
       [&](std::mt19937_64& r) {
         Triangle9 t;
         for (int k = 0; k < 3; ++k) {
           t.v[3 * k] = uniform(r, -10, 10);
           t.v[3 * k + 1] = uniform(r, -10, 10);
           t.v[3 * k + 2] = uniform(r, -1e5, 1e5);
         }
         return t;
       }},
      {"slivers", 0.5, false,
       [&](std::mt19937_64& r) {
         const double x0 = uniform(r, -50, 50), y0 = uniform(r, -50, 50);
         const double x1 = uniform(r, -50, 50), y1 = uniform(r, -50, 50);
         const double s = uniform(r, 0, 1), off = std::pow(10.0, uniform(r, -14, -2));
         return Triangle9{{x0, y0, 1, x1, y1, 2, x0 + s * (x1 - x0) + off, y0 + s * (y1 - y0) - off, 3}};
       }},
      {"nearly horizontal edges", 1, true,
       [&](std::mt19937_64& r) {
         const double y = uniform(r, -30, 30), x = uniform(r, -30, 30);
         return Triangle9{{x, y, 0, x + uniform(r, 5, 40), y + uniform(r, -1e-7, 1e-7), 1,
                           x + uniform(r, -20, 20), y + uniform(r, -40, 40), 2}};
       }},
      {"tiny triangles far from the origin", 0.01, false,
       [&](std::mt19937_64& r) {
         Triangle9 t;
         for (int k = 0; k < 3; ++k) {
           t.v[3 * k] = 1e7 + uniform(r, -0.03, 0.03);
           t.v[3 * k + 1] = -1e7 + uniform(r, -0.03, 0.03);
           t.v[3 * k + 2] = uniform(r, -1, 1);
         }
         return t;
       }},
      {"huge coordinates, coarse grid", 1e4, true,
       [&](std::mt19937_64& r) {
         Triangle9 t;
         for (int k = 0; k < 3; ++k) {
           t.v[3 * k] = 3e12 + uniform(r, -2e5, 2e5);
           t.v[3 * k + 1] = -7e12 + uniform(r, -2e5, 2e5);
           t.v[3 * k + 2] = uniform(r, -1e5, 1e5);
         }
         return t;
       }},
  };
  TempDir dir;
  std::mt19937_64 rng(23);
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    uint64_t kept = 0;
    for (int n = 0; n < 300; ++n) {
      const Triangle9 t = kind.make(rng);
      const Counts c = BoundAndSample(dir.path, kind.h, t);
      ASSERT_EQ(c.code, 0);
      SCOPED_TRACE(testing::Message() << n << ": bound " << c.bound << ", kept " << c.kept);
      ASSERT_GE(c.bound, c.kept);
      if (kind.tight) {
        ASSERT_LE(c.bound, c.kept + static_cast<uint64_t>(c.rows));
      }
      kept += c.kept;
    }
    EXPECT_GT(kept, 0u);
  }
}

// The count stops as soon as the bound exceeds what the integration holds:
// the right triangle of legs 220000 on a grid of 5 (about 1e9 samples) is
// given up after a small share of its 44001 rows.
TEST(SampleBound, StopsBeyondTheLimit) {
  TempDir dir;
  VolumeState state;
  state.gridSpacing = 5;
  state.cancelPath = dir.path + "/tinforge.can";
  TrianglePlane plane;
  ASSERT_TRUE(PlaneOfTriangle({0, 0, 0, 220000, 0, 0, 0, 220000, 0}, plane));
  ASSERT_EQ(AdmitTriangle(state, plane), 0);
  EXPECT_EQ(AddSampleBound(state, plane), kCodeSampleFile);
  EXPECT_GT(state.sampleBound, kMostSamples);
  EXPECT_LT(state.boundRows, 2000);
}

// The marker is looked for every 65536 rows, the first row of the job
// included; once found it is deleted.
TEST(SampleBound, CancelPoll) {
  const struct {
    int64_t rowsBefore;
    bool cancelled;
  } cases[] = {{0, true}, {1, false}, {kBoundRowsPerPoll - 1, true}, {kBoundRowsPerPoll - 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowsBefore);
    TempDir dir;
    VolumeState state;
    state.gridSpacing = 5;
    state.cancelPath = dir.path + "/tinforge.can";
    WriteFileBytes(state.cancelPath, "");
    state.boundRows = c.rowsBefore;
    TrianglePlane plane;
    ASSERT_TRUE(PlaneOfTriangle({0, 0, 0, 10, 0, 0, 0, 10, 0}, plane));  // 3 rows
    EXPECT_EQ(AddSampleBound(state, plane), c.cancelled ? kNoResultCode : 0);
    EXPECT_EQ(access(state.cancelPath.c_str(), F_OK) == 0, !c.cancelled);
  }
}

}  // namespace
