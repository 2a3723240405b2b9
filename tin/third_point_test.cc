#include "tin/third_point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "tin/clamped_acos.h"
#include "tin/tin_testutil.h"

namespace {

TEST(Solve2x2, CramerAndSingular) {
  double x = 7, y = 7;
  ASSERT_EQ(Solve2x2(1, 1, 3, 1, -1, 1, &x, &y), 1);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  x = y = 7;
  EXPECT_EQ(Solve2x2(1, 2, 3, 2, 4, 6, &x, &y), 0);
  EXPECT_EQ(Solve2x2(1e-80, 0, 1, 0, 1e-80, 1, &x, &y), 0);  // determinant 1e-160
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 7);
}

TEST(FindThirdPoint, CandidateOnTheEdgeLineIsDropped) {
  // 0 S, 1 on the line S-E, 2 the opposite corner below, 3 E.
  for (int32_t D : {-1, 2}) {
    SCOPED_TRACE(D);
    FrontFixture f({{0, 0, 0}, {1, 0, 0}, {1, -1, 0}, {2, 0, 0}});
    if (D == -1)
      f.state.angleSum[2] = kClosedAngleSum;  // leave only the point on the line
    int32_t P = 99;
    EXPECT_EQ(f.Find(0, 3, D, &P), 1);
    EXPECT_EQ(P, -1);
    EXPECT_EQ(f.state.angleSum[0], 0);
    EXPECT_EQ(f.state.angleSum[3], 0);
  }
}

TEST(FindThirdPoint, EqualCosinesGoToTheFirstInWalkOrder) {
  // 1 (1,-1) and 2 (1,1) see the edge between 0 (0,0) and 3 (2,0) alike.
  FrontFixture forward({{0, 0, 0}, {1, -1, 0}, {1, 1, 0}, {2, 0, 0}});
  int32_t P = -1;
  ASSERT_EQ(forward.Find(0, 3, -1, &P), 0);
  EXPECT_EQ(P, 2);  // walk from 3: 4 is past the end, then 2
  FrontFixture backward({{0, 0, 0}, {1, -1, 0}, {1, 1, 0}, {2, 0, 0}});
  ASSERT_EQ(backward.Find(3, 0, -1, &P), 0);
  EXPECT_EQ(P, 1);  // walk from 0: 1 first
}

TEST(FindThirdPoint, OppositeCornerKeepsTheSearchOnTheOtherSide) {
  // 2 (1,1) sees the edge under a larger angle than 1 (1,-3) but lies on
  // the side of the existing triangle.
  FrontFixture f({{0, 0, 0}, {1, -3, 0}, {1, 0.8, 0}, {1, 1, 0}, {2, 0, 0}});
  int32_t P = -1;
  ASSERT_EQ(f.Find(0, 4, 3, &P), 0);
  EXPECT_EQ(P, 1);
  ASSERT_EQ(FrontFixture(f.points).Find(0, 4, -1, &P), 0);
  EXPECT_EQ(P, 2);
}

TEST(FindThirdPoint, ClosedMarkWindow) {
  struct Case {
    int32_t sum;
    bool available;
  } cases[] = {
      {kClosedAngleSum, false},     {kClosedAngleSum - 4, false}, {kClosedAngleSum + 4, false},
      {kClosedAngleSum - 5, true},  {kClosedAngleSum + 5, true},  {0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sum);
    // 1 is the best point for the edge 0-3, 2 the second best.
    FrontFixture f({{0, 0, 0}, {1, 0.5, 0}, {1, 3, 0}, {2, 0, 0}});
    f.state.angleSum[1] = c.sum;
    int32_t P = -1;
    ASSERT_EQ(f.Find(0, 3, -1, &P), 0);
    EXPECT_EQ(P, c.available ? 1 : 2);
  }
}

TEST(FindThirdPoint, AngleSumsAddUpToHalfATurn) {
  std::vector<Point3> points = UniformPoints(40, 0, 0, 10, 3);
  std::sort(points.begin(), points.end(), [](const Point3& a, const Point3& b) { return a.x < b.x; });
  for (int32_t S = 0; S < 40; S += 3) {
    for (int32_t E = 1; E < 40; E += 7) {
      if (S == E)
        continue;
      FrontFixture f(points);
      int32_t P = -1;
      ASSERT_EQ(f.Find(S, E, -1, &P), 0);
      const int32_t* sums = f.state.angleSum.get();
      int64_t total = int64_t{sums[S]} + sums[E] + sums[P];
      EXPECT_GE(total, 31415924);
      EXPECT_LE(total, 31415926);
      // The angle at P is the one whose cosine the search minimised.
      double ux = points[S].x - points[P].x, uy = points[S].y - points[P].y;
      double vx = points[E].x - points[P].x, vy = points[E].y - points[P].y;
      double angle = std::acos((ux * vx + uy * vy) / std::sqrt(ux * ux + uy * uy) /
                               std::sqrt(vx * vx + vy * vy));
      EXPECT_NEAR(sums[P], angle * 1e7, 1.0);
    }
  }
}

TEST(FindThirdPoint, SliverBelowTheToleranceLeavesTheBestUnchanged) {
  // 1 (5, 0.01) sees the edge almost straight but twice its area is 0.1,
  // below the squared tolerance 0.25; 2 (5, 3) is taken.
  FrontFixture f({{0, 0, 0}, {5, 0.01, 0}, {5, 3, 0}, {10, 0, 0}}, 0.5);
  int32_t P = -1;
  ASSERT_EQ(f.Find(0, 3, -1, &P), 0);
  EXPECT_EQ(P, 2);
}

TEST(FindThirdPoint, WindowOfTheFirstAcceptedPointHidesTheOtherSide) {
  // With no opposite corner both sides count. 2 (1,10) is met first; its
  // circumcircle's square reaches down to y -0.155, so 1 (1,-0.2), which
  // sees the edge under a far larger angle, is never tested.
  FrontFixture f({{0, 0, 0}, {1, -0.2, 0}, {1, 10, 0}, {2, 0, 0}});
  int32_t P = -1;
  ASSERT_EQ(f.Find(0, 3, -1, &P), 0);
  EXPECT_EQ(P, 2);
  // Once 1 is met first (walking from 0) it wins, and 2 lies outside its window.
  FrontFixture g(f.points);
  ASSERT_EQ(g.Find(3, 0, -1, &P), 0);
  EXPECT_EQ(P, 1);
}

TEST(FindThirdPoint, ClosesTheRecordsItsSidesCoincideWith) {
  // A triangle 0-1-2 exists; working its edge 1-2 from the other side with
  // 3 as the point closes nothing, but working the new edge 0-3 finds 1,
  // whose sides 0-1 and 3-1 exist.
  FrontFixture f({{0, 0, 0}, {1, 1, 0}, {1, -1, 0}, {2, 0.2, 0}});
  const int32_t r01 = f.Add(0, 1, 2);
  const int32_t r13 = f.Add(1, 3, 2);
  f.state.fullScan = 1;  // scan every record
  int32_t P = -1;
  ASSERT_EQ(f.Find(0, 3, 2, &P), 0);
  EXPECT_EQ(P, 1);
  EXPECT_EQ(f.state.closeStart, r01);
  EXPECT_EQ(f.state.closeEnd, r13);
  EXPECT_EQ(f.state.edgeTags[r01].closed, 1);
  EXPECT_EQ(f.state.edgeTags[r13].closed, 1);
}

TEST(FindThirdPoint, WantedSideWithoutOppositeCorner) {
  // Edge 0 (0,0) to 3 (2,0); 1 (1,-0.5) below sees it better than 2 (1,1) above.
  struct Case {
    const char* name;
    std::vector<Point3> points;
    int32_t keepSide, result, chosen;
  } cases[] = {
      {"both sides", {{0, 0, 0}, {1, -0.5, 0}, {1, 1, 0}, {2, 0, 0}}, 0, 0, 1},
      {"above only", {{0, 0, 0}, {1, -0.5, 0}, {1, 1, 0}, {2, 0, 0}}, 1, 0, 2},
      {"below only", {{0, 0, 0}, {1, -0.5, 0}, {1, 1, 0}, {2, 0, 0}}, -1, 0, 1},
      {"nothing above", {{0, 0, 0}, {1, -0.5, 0}, {2, 0, 0}}, 1, 1, -1},
      {"a point on the line is on neither side", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, -1, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrontFixture f(c.points);
    const int32_t E = f.n() - 1;
    int32_t P = 99;
    EXPECT_EQ(f.Find(0, E, -1, &P, c.keepSide), c.result);
    EXPECT_EQ(P, c.chosen);
    if (c.result == 1) {
      EXPECT_EQ(f.state.angleSum[0], 0);
      EXPECT_EQ(f.state.angleSum[E], 0);
    }
  }
}

TEST(FindThirdPoint, TakeBackAnglesRestoresTheSums) {
  // Sums from earlier triangles, one of them wrapping when the angle is added.
  FrontFixture f({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  const int32_t before[3] = {123, INT32_MAX - 5, -40};
  std::copy(before, before + 3, f.state.angleSum.get());
  int32_t P = -1;
  ASSERT_EQ(f.Find(0, 2, -1, &P), 0);
  ASSERT_EQ(P, 1);
  EXPECT_LT(f.state.angleSum[1], 0);  // wrapped
  const int64_t added = int64_t{f.state.addedAngle[0]} + f.state.addedAngle[1] + f.state.addedAngle[2];
  EXPECT_GE(added, 31415924);
  EXPECT_LE(added, 31415926);
  TakeBackAngles(f.state, 0, 2, P);
  for (int32_t k = 0; k < 3; ++k)
    EXPECT_EQ(f.state.angleSum[k], before[k]) << k;
}

}  // namespace
