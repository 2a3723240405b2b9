#include "tin/prepare_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct Prepared {
  int32_t result;
  int32_t count;
  std::vector<Point3> points;  // the kept ones
  TriangulationState state;
};

Prepared Prepare(std::vector<Point3> points, double tolerance) {
  Prepared p;
  p.state.tolerance = tolerance;
  p.count = static_cast<int32_t>(points.size());
  p.result = PreparePoints(p.state, &p.count, points.data());
  points.resize(static_cast<size_t>(p.count));
  p.points = points;
  return p;
}

TEST(ComparePoints, OrdersByXThenYThenZDescending) {
  struct Case {
    Point3 a, b;
    int sign;
  } cases[] = {
      {{1, 9, 9}, {2, 0, 0}, -1}, {{2, 0, 0}, {1, 9, 9}, 1},  {{1, 1, 9}, {1, 2, 0}, -1},
      {{1, 2, 0}, {1, 1, 9}, 1},  {{1, 1, 5}, {1, 1, 3}, -1}, {{1, 1, 3}, {1, 1, 5}, 1},
      {{1, 1, 3}, {1, 1, 3}, 0},  {{1, 1, 3}, {1 + 1e-15, 1, 3}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << " " << c.a.y << " " << c.a.z);
    int32_t r = ComparePoints(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

TEST(NearlyEqual, BoundIsInclusive) {
  TriangulationState state;
  state.tolerance = 0.5;
  EXPECT_EQ(NearlyEqual(state, 1.0, 1.5), 1);
  EXPECT_EQ(NearlyEqual(state, 1.5, 1.0), 1);
  EXPECT_EQ(NearlyEqual(state, 1.0, 1.5000001), 0);
  EXPECT_EQ(NearlyEqual(state, -2.0, -2.25), 1);
}

TEST(PreparePoints, DuplicateRules) {
  const double t = 1e-4;
  struct Case {
    const char* name;
    std::vector<Point3> in;
    std::vector<Point3> kept;
  } cases[] = {
      {"same plan position keeps the highest z", {{5, 7, 1}, {5, 7, 3}}, {{5, 7, 3}}},
      {"middle of three at 0.6 t steps is dropped",
       {{100, 0, 0}, {100 + 0.6 * t, 0, 0}, {100 + 1.2 * t, 0, 0}},
       {{100, 0, 0}, {100 + 1.2 * t, 0, 0}}},
      {"inside the x window but far in y is kept, and the scan goes past it",
       {{10, 0, 0}, {10 + 0.2 * t, 5, 0}, {10 + 0.5 * t, 0.5 * t, 0}},
       {{10, 0, 0}, {10 + 0.2 * t, 5, 0}}},
      {"nearness does not chain through a dropped point",
       {{0, 0, 0}, {0, 0.8 * t, 0}, {0, 1.6 * t, 0}},
       {{0, 0, 0}, {0, 1.6 * t, 0}}},
      {"unsorted input comes back sorted and compacted",
       {{3, 1, 0}, {1, 2, 0}, {1, 1, 0}, {1, 1, 4}, {2, 0, 0}},
       {{1, 1, 4}, {1, 2, 0}, {2, 0, 0}, {3, 1, 0}}},
      {"all duplicates of the first", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {{1, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepared p = Prepare(c.in, t);
    ASSERT_EQ(p.result, 0);
    ASSERT_EQ(p.points.size(), c.kept.size());
    for (size_t i = 0; i < c.kept.size(); ++i) {
      EXPECT_EQ(p.points[i].x, c.kept[i].x) << i;
      EXPECT_EQ(p.points[i].y, c.kept[i].y) << i;
      EXPECT_EQ(p.points[i].z, c.kept[i].z) << i;
    }
  }
}

TEST(PreparePoints, YExtentIncludesDroppedPoints) {
  // The dropped points carry the lowest and the highest y.
  Prepared p = Prepare({{0, 0, 0}, {0, -0.5, 0}, {5, 3, 0}, {5, 3.5, 0}}, 1.0);
  ASSERT_EQ(p.result, 0);
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.state.minY, -0.5);
  EXPECT_EQ(p.state.maxY, 3.5);
}

TEST(PreparePoints, SignedZerosKeepTheirInputOrder) {
  // -0 and 0 compare equal; the first handed in is the one kept.
  for (double first : {0.0, -0.0}) {
    Prepared p = Prepare({{first, 1, 1}, {-first, 1, 1}}, 1e-9);
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(std::signbit(p.points[0].x), std::signbit(first));
  }
}

// The duplicate rule read one point after another: each kept point drops
// every later point with x up to its x + tolerance and y within tolerance.
std::vector<Point3> KeptByTheRule(std::vector<Point3> points, double tolerance) {
  std::stable_sort(points.begin(), points.end(),
                   [](const Point3& a, const Point3& b) { return ComparePoints(a, b) < 0; });
  std::vector<uint8_t> dropped(points.size(), 0);
  std::vector<Point3> kept;
  for (size_t j = 0; j < points.size(); ++j) {
    if (dropped[j])
      continue;
    kept.push_back(points[j]);
    for (size_t k = j + 1; k < points.size() && points[k].x <= points[j].x + tolerance; ++k)
      if (std::fabs(points[k].y - points[j].y) <= tolerance)
        dropped[k] = 1;
  }
  return kept;
}

TEST(PreparePoints, ColumnsDropWhatTheRuleDrops) {
  // Points of equal x are searched by halving; the kept points must be the
  // rule's, bit for bit, where columns hold points within the tolerance of
  // each other, at exactly the tolerance, and next to columns closer than it.
  const double tolerance = 1e-3;
  struct Case {
    const char* name;
    std::vector<Point3> points;
  } cases[] = {
      {"grid", {}}, {"near duplicates in columns", {}}, {"columns closer than the tolerance", {}},
      {"differences of exactly the tolerance", {}}, {"zeros of both signs", {}},
  };
  uint64_t pick = 3;
  auto next = [&] {
    pick = pick * 6364136223846793005ull + 1442695040888963407ull;
    return pick >> 33;
  };
  for (int i = 0; i < 300 * 300; ++i)
    cases[0].points.push_back({static_cast<double>(i % 300), static_cast<double>(i / 300), 1});
  for (int i = 0; i < 40000; ++i)  // chains of points 0.4 to 1.2 tolerances apart
    cases[1].points.push_back(
        {static_cast<double>(next() % 50), (next() % 4000) * 0.8e-3 * (1 + (next() % 3) * 0.5), 0});
  for (int i = 0; i < 40000; ++i)
    cases[2].points.push_back(
        {(next() % 100) * 0.4e-3, static_cast<double>(next() % 2000) * 1e-3, 0});
  for (int i = 0; i < 20000; ++i)
    cases[3].points.push_back({static_cast<double>(next() % 20), (next() % 500) * tolerance, 0});
  for (int i = 0; i < 20000; ++i) {
    const double x = static_cast<double>(next() % 3) - 1, y = static_cast<double>(next() % 3) - 1;
    cases[4].points.push_back(
        {x == 0 && next() % 2 ? -0.0 : x, y == 0 && next() % 2 ? -0.0 : y, 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Point3> expected = KeptByTheRule(c.points, tolerance);
    const Prepared p = Prepare(c.points, tolerance);
    ASSERT_EQ(p.result, 0);
    ASSERT_EQ(p.points.size(), expected.size());
    EXPECT_EQ(std::memcmp(p.points.data(), expected.data(), expected.size() * sizeof(Point3)), 0);
  }
}

TEST(PreparePoints, LargeJobsSortAsOneStableSort) {
  // Large jobs are sorted in two halves on two threads and merged. Few
  // distinct coordinates and zeros of both signs make many equal points, so
  // any change of their input order shows in which one is kept: the result
  // must be the rule's after one stable sort.
  std::vector<Point3> points;
  uint64_t pick = 7;
  for (int32_t i = 0; i < 250000; ++i) {
    pick = pick * 6364136223846793005ull + 1442695040888963407ull;
    const double x = static_cast<double>((pick >> 33) % 40) - 20;
    const double y = static_cast<double>((pick >> 45) % 40) - 20;
    const double z = static_cast<double>((pick >> 57) % 3);
    const bool negativeZero = ((pick >> 20) & 1) != 0;
    points.push_back({x == 0 && negativeZero ? -0.0 : x, y == 0 && !negativeZero ? -0.0 : y,
                      z});
  }
  const std::vector<Point3> expected = KeptByTheRule(points, 0);
  const Prepared split = Prepare(points, 0);
  ASSERT_EQ(split.result, 0);
  ASSERT_EQ(split.points.size(), expected.size());
  EXPECT_EQ(std::memcmp(split.points.data(), expected.data(), expected.size() * sizeof(Point3)),
            0);
}

}  // namespace
