#include "tin/triangulate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "exchange/result_code.h"
#include "tin/open_edges.h"
#include "tin/tin_testutil.h"
#include "tin/tolerance.h"

namespace {

bool SamePoint(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool SameTriangles(const std::vector<Triangle>& a, const std::vector<Triangle>& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    for (int j = 0; j < 3; ++j)
      if (!SamePoint(a[i][j], b[i][j]))
        return false;
  return true;
}

TEST(ToleranceFor, TableBounds) {
  struct Case {
    double m, tolerance;
  } cases[] = {
      {1e9, 1e-4},    {10000, 1e-4},  {9999.999, 1e-6}, {1000, 1e-6},  {999.9, 1e-7},
      {100, 1e-7},    {10, 1e-8},     {1, 1e-9},        {0.1, 1e-10},  {0.01, 1e-11},
      {0.001, 1e-12}, {0.0009, 1e-13}, {-5, 1e-13},     {-1e150, 1e-13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m);
    EXPECT_EQ(ToleranceFor(c.m), c.tolerance);
  }
}

TEST(LargestCoordinate, SignedLargestOfXAndYWithoutZ) {
  std::vector<Point3> points = {{-7, -3, 1e9}, {-2, -8, 0}};
  EXPECT_EQ(LargestCoordinate(2, points.data()), -2);
  EXPECT_EQ(LargestCoordinate(0, points.data()), -1e150);
  points.push_back({1, 12, 0});
  EXPECT_EQ(LargestCoordinate(3, points.data()), 12);
}

TEST(SetOptionFlags, Table) {
  struct Case {
    int32_t option, breaklines;
    int32_t fullScan, defer;
    int16_t cellFilter;
  } cases[] = {
      {0, 0, 0, 1, 1}, {1, 0, 0, 0, 1}, {2, 0, 1, 0, 0}, {5, 0, 0, 0, 1},
      {-3, 0, 0, 0, 1}, {1, 4, 0, 0, 0}, {0, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.option << " " << c.breaklines);
    TriangulationState state;
    SetOptionFlags(state, c.option, c.breaklines);
    EXPECT_EQ(state.fullScan, c.fullScan);
    EXPECT_EQ(state.deferCrossingCheck, c.defer);
    EXPECT_EQ(state.cellFilter, c.cellFilter);
  }
}

TEST(TriangulatePoints, ToleranceFollowsTheLargestCoordinate) {
  // Two points 5e-5 apart in x merge only under the tolerance 1e-4.
  struct Case {
    const char* name;
    double x0, y0, step;
    int32_t kept;
  } cases[] = {
      {"largest coordinate 10000", 10000, -40, 5e-5, 3},
      {"largest coordinate just below 10000", 9999.5, -40, 5e-5, 4},
      {"all negative: 1e-13", -5, -9, 1e-12, 4},
      {"all negative, closer than 1e-13", -5, -9, 5e-14, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point3> points = {{c.x0, c.y0, 0}, {c.x0 + c.step, c.y0, 0},
                                  {c.x0 - 3, c.y0 - 2, 0}, {c.x0 - 1, c.y0 - 4, 0}};
    TriangulationRun run = Triangulate(points, 1);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.keptCount, c.kept);
  }
}

TEST(TriangulatePoints, ThreePointsMakeTheSeedTriangle) {
  // Sorted: (0,0) (4,3) (10,0); the middle is (4,3), its nearest (0,0).
  TriangulationRun run = Triangulate({{10, 0, 2}, {0, 0, 1}, {4, 3, 3}}, 1);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.keptCount, 3);
  ASSERT_EQ(run.triangles.size(), 1u);
  EXPECT_TRUE(SamePoint(run.triangles[0][0], {4, 3, 3}));
  EXPECT_TRUE(SamePoint(run.triangles[0][1], {0, 0, 1}));
  EXPECT_TRUE(SamePoint(run.triangles[0][2], {10, 0, 2}));
}

TEST(TriangulatePoints, EndingsWithoutTriangles) {
  struct Case {
    const char* name;
    std::vector<Point3> points;
    int32_t result, kept;
  } cases[] = {
      {"all points on one line: no code", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {5, 5, 0}},
       kNoResultCode, 4},
      {"two points left after duplicates", {{0, 0, 0}, {1, 1, 0}, {1, 1, 5}}, kCodeTooFewPoints, 2},
      {"one point", {{3, 3, 3}}, kCodeTooFewPoints, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriangulationRun run = Triangulate(c.points, 1);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.keptCount, c.kept);
    EXPECT_TRUE(run.triangles.empty());
  }
}

TEST(TriangulatePoints, DegenerateSetsEndWithADefinedResult) {
  std::vector<Point3> vertical, huge = UniformPoints(300, 0, 0, 1, 1),
                                tiny = UniformPoints(300, 0, 0, 1, 2);
  for (int i = 0; i < 50; ++i)
    vertical.push_back({3, double(i), 0});
  for (Point3& p : huge) {
    p.x *= 1e300;  // squared distances overflow: no nearest neighbour
    p.y *= 1e300;
  }
  for (Point3& p : tiny) {
    p.x *= 1e-300;  // all within the smallest tolerance of each other
    p.y *= 1e-300;
  }
  struct Case {
    const char* name;
    std::vector<Point3> points;
    int32_t result, kept;
  } cases[] = {
      {"one vertical line", vertical, kNoResultCode, 50},
      {"coordinates near the largest double", huge, kNoResultCode, 300},
      {"coordinates near the smallest double", tiny, kCodeTooFewPoints, 1},
  };
  for (const Case& c : cases) {
    for (int32_t option : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << c.name << ", option " << option);
      TriangulationRun run = Triangulate(c.points, option);
      EXPECT_EQ(run.result, c.result);
      EXPECT_EQ(run.keptCount, c.kept);
      EXPECT_TRUE(run.triangles.empty());
    }
  }
}

TEST(TriangulatePoints, CocircularPointsAreTriangulatedCompletely) {
  // Every triangle of the 64 points on one circle has the same right to be
  // Delaunay; the walk order decides, and the result must still be whole.
  std::vector<Point3> circle;
  for (int i = 0; i < 64; ++i) {
    const double a = i * 2 * M_PI / 64;
    circle.push_back({100 + 50 * std::cos(a), 100 + 50 * std::sin(a), 0});
  }
  for (int32_t option : {0, 1, 2}) {
    SCOPED_TRACE(option);
    TriangulationRun run = Triangulate(circle, option);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.triangles.size(), 62u);
    EXPECT_EQ(CheckTriangulationInvariants(run.points, run.triangles), "");
  }
}

TEST(TriangulatePoints, RandomSetsMeetTheInvariants) {
  struct Case {
    const char* name;
    std::vector<Point3> points;
    int32_t option;
  } cases[] = {
      {"uniform near 0", UniformPoints(500, 0, 0, 1, 1), 1},
      {"uniform 1e6", UniformPoints(2000, 1e6, 1e6, 1000, 2), 1},
      {"uniform negative", UniformPoints(2000, -500, -800, 300, 3), 2},
      {"clustered", ClusteredPoints(3000, 0, 0, 50, 4), 1},
      {"uniform option 0", UniformPoints(2000, 0, 0, 100, 5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriangulationRun run = Triangulate(c.points, c.option);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.keptCount, static_cast<int32_t>(c.points.size()));
    EXPECT_EQ(CheckTriangulationInvariants(run.points, run.triangles), "");
  }
}

// Sorted by x the middle point is (457,311) and its nearest neighbour
// (426,318). Searching both sides of that edge the walk settles on (387,266)
// and never meets (426,294), which lies inside that triangle.
const std::vector<Point3> kSeedHidesAPoint = {
    {457, 311, 0}, {814, 618, 1}, {454, 585, 2}, {426, 318, 3}, {393, 313, 4},
    {771, 534, 5}, {426, 294, 6}, {848, 704, 7}, {387, 266, 8}, {774, 704, 9},
};

TEST(TriangulatePoints, SeedSearchMeetsAPointInsideItsTriangle) {
  // The situation itself: the search over the seed edge on both sides.
  TriangulationRun sorted = Triangulate(kSeedHidesAPoint, 1);
  FrontFixture f(sorted.points, ToleranceFor(848));
  const int32_t a = f.n() / 2;
  const int32_t b = NearestPoint(a, f.n(), f.points.data());
  int32_t c = -1;
  ASSERT_EQ(f.Find(a, b, -1, &c), 0);
  EXPECT_TRUE(SamePoint(f.points[a], {457, 311, 0}));
  EXPECT_TRUE(SamePoint(f.points[b], {426, 318, 3}));
  EXPECT_TRUE(SamePoint(f.points[c], {387, 266, 8}));
}

TEST(TriangulatePoints, PointInsideTheFirstSeedChoiceIsKept) {
  // Sets where the seed search on both sides chose a triangle around a point.
  struct Case {
    const char* name;
    std::vector<Point3> points;
  } cases[] = {
      {"ten points", kSeedHidesAPoint},
      {"clustered 126, one point inside", ClusteredPoints(126, 0, 0, 10, 306)},
      {"clustered 164, four points inside", ClusteredPoints(164, 0, 0, 10, 1144)},
  };
  for (const Case& c : cases) {
    for (int32_t option : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << c.name << ", option " << option);
      TriangulationRun run = Triangulate(c.points, option);
      ASSERT_EQ(run.result, 0);
      EXPECT_EQ(run.keptCount, static_cast<int32_t>(c.points.size()));
      EXPECT_EQ(CheckTriangulationInvariants(run.points, run.triangles), "");
    }
  }
  // The seed's third point is the one inside, the best on that side.
  TriangulationRun run = Triangulate(kSeedHidesAPoint, 1);
  ASSERT_FALSE(run.triangles.empty());
  EXPECT_TRUE(SamePoint(run.triangles[0][0], {457, 311, 0}));
  EXPECT_TRUE(SamePoint(run.triangles[0][1], {426, 318, 3}));
  EXPECT_TRUE(SamePoint(run.triangles[0][2], {426, 294, 6}));
}

TEST(TriangulatePoints, UnknownOptionActsAsOption1) {
  std::vector<Point3> points = ClusteredPoints(2000, 100, 100, 50, 9);
  TriangulationRun one = Triangulate(points, 1);
  TriangulationRun five = Triangulate(points, 5);
  ASSERT_EQ(one.result, 0);
  EXPECT_EQ(five.result, 0);
  EXPECT_TRUE(SameTriangles(one.triangles, five.triangles));
}

TEST(TriangulatePoints, RegularGrid) {
  // The corners of each cell lie on one circle: options 1 and 2 drop the
  // corner whose triangle would overlap, option 0 takes it and stops.
  const std::vector<Point3> grid = GridPoints(12, 9, 100, 200);
  for (int32_t option : {1, 2}) {
    SCOPED_TRACE(option);
    TriangulationRun run = Triangulate(grid, option);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.triangles.size(), 2u * 11 * 8);
    EXPECT_EQ(CheckTriangulationInvariants(run.points, run.triangles), "");
  }
  TriangulationRun run = Triangulate(grid, 0);
  EXPECT_EQ(run.result, kCodeEdgeListFull);
  EXPECT_LT(run.triangles.size(), 2u * 11 * 8);
}

TEST(TriangulatePoints, FullEdgeListEndsTheJob) {
  // A sheared grid: its columns are straight lines only up to rounding, so
  // slivers along them pass the area test (twice their area is far above
  // the squared tolerance), angle sums run past the closed mark, and the
  // front makes records until the list of 5 per point is full.
  std::vector<Point3> sheared = GridPoints(7, 7, 0, 0);
  for (Point3& p : sheared)
    p.x = p.x * 0.7 + p.y * 0.3;
  TriangulationRun run = Triangulate(sheared, 1);
  EXPECT_EQ(run.result, kCodeEdgeListFull);
  // What was handed over before stays handed over.
  EXPECT_GT(run.triangles.size(), 2u * 6 * 6);
}

TEST(TriangulatePoints, CancelFlagStopsAtTheNextStep) {
  std::vector<Point3> points = UniformPoints(1000, 0, 0, 100, 21);
  TriangulationRun full = Triangulate(points, 1);
  ASSERT_EQ(full.result, 0);
  for (int32_t after : {1, 2, 500}) {
    SCOPED_TRACE(after);
    TriangulationRun run = Triangulate(points, 1, after);
    EXPECT_EQ(run.result, kCodeCancelled);
    ASSERT_EQ(run.triangles.size(), static_cast<size_t>(after));
    for (int32_t i = 0; i < after; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_TRUE(SamePoint(run.triangles[i][j], full.triangles[i][j]));
  }
}

TEST(TriangulatePoints, OptionsOneAndTwoAgreeOnRandomSets) {
  // The full scan only sees more records; on points in general position the
  // Delaunay choice is the same.
  std::vector<Point3> points = UniformPoints(3000, -20, 30, 40, 31);
  TriangulationRun one = Triangulate(points, 1);
  TriangulationRun two = Triangulate(points, 2);
  ASSERT_EQ(one.result, 0);
  ASSERT_EQ(two.result, 0);
  EXPECT_TRUE(SameTriangles(one.triangles, two.triangles));
}

}  // namespace
