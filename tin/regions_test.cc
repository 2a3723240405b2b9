#include "tin/regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tin/breakline_edges.h"
#include "tin/open_edges.h"
#include "tin/prepare_points.h"
#include "tin/tin_testutil.h"

namespace {

// Closed polygons of one class each as breakline segments.
std::vector<BreakLine> Polygon(const std::vector<Point3>& corners, int16_t code) {
  std::vector<BreakLine> segments;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point3& a = corners[i];
    const Point3& b = corners[(i + 1) % corners.size()];
    segments.push_back({a.x, a.y, a.z, b.x, b.y, b.z, code});
  }
  return segments;
}

// The state as the driver leaves it before the front: records built, split
// and sorted, points excluded and angles preset.
struct Regions {
  Regions(std::vector<Point3> points, const std::vector<BreakLine>& segments, int16_t classes)
      : f((std::sort(points.begin(), points.end(),
                     [](const Point3& a, const Point3& b) { return ComparePoints(a, b) < 0; }),
           points),
          1e-9) {
    f.state.lineClassCount = classes;
    EXPECT_EQ(BuildBreaklineEdges(f.state, static_cast<int32_t>(segments.size()), segments.data(),
                                  f.n(), f.points.data()),
              0);
    EXPECT_EQ(SplitBreaklineEdges(f.state, f.n(), f.points.data()), 0);
    SortBreaklineRecords(f.state);
    ExcludeOutsidePoints(f.state, f.n(), f.points.data());
    PresetBreaklineAngles(f.state, f.points.data());
  }
  int32_t Index(double x, double y) const {
    for (int32_t i = 0; i < f.n(); ++i)
      if (f.points[i].x == x && f.points[i].y == y)
        return i;
    ADD_FAILURE() << "no point " << x << " " << y;
    return 0;
  }
  int32_t Sum(double x, double y) const { return f.state.angleSum[Index(x, y)]; }
  int32_t Inside(double x, double y, int32_t cls) const {
    return PointInClass(f.state, x, y, cls, f.points.data());
  }
  FrontFixture f;
};

const std::vector<Point3> kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
const std::vector<Point3> kHole = {{4, 4, 0}, {6, 4, 0}, {6, 6, 0}, {4, 6, 0}};

std::vector<Point3> Join(std::vector<Point3> a, const std::vector<Point3>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<BreakLine> Join(std::vector<BreakLine> a, const std::vector<BreakLine>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ExcludeOutsidePoints, OutsideTheBoundaryAndInsideHoles) {
  const std::vector<Point3> loose = {{2, 2, 0}, {12, 5, 0}, {5, 5, 0}, {5, -1, 0}, {14, 12, 0}};
  Regions r(Join(Join(Join(kSquare, kHole), loose), {{12, 12, 0}}),
            Join(Join(Polygon(kSquare, 1), Polygon(kHole, 2)), {{12, 12, 0, 14, 12, 0, 3}}), 3);
  EXPECT_EQ(r.Sum(2, 2), 0);
  EXPECT_EQ(r.Sum(12, 5), kClosedAngleSum);
  EXPECT_EQ(r.Sum(5, 5), kClosedAngleSum);
  EXPECT_EQ(r.Sum(5, -1), kClosedAngleSum);
  // Ends of a breakline lying outside the boundary are never excluded.
  EXPECT_EQ(r.Sum(12, 12), 0);
  EXPECT_EQ(r.Sum(14, 12), 0);
}

TEST(IsBreaklineVertex, MarksAgreeWithTheRecords) {
  const std::vector<Point3> loose = {{2, 2, 0}, {5, 0, 0}, {12, 5, 0}};
  Regions r(Join(Join(kSquare, kHole), loose), Join(Polygon(kSquare, 1), Polygon(kHole, 2)), 2);
  std::vector<int32_t> scanned;
  for (int32_t p = 0; p < r.f.n(); ++p)
    scanned.push_back(IsBreaklineVertex(r.f.state, p));
  // The eight corners, and (5, 0), at which the bottom side was split.
  EXPECT_EQ(std::count(scanned.begin(), scanned.end(), 1), 9);
  r.f.state.breaklineVertex.reset(new uint8_t[static_cast<size_t>(r.f.n())]());
  MarkBreaklineVertices(r.f.state);
  for (int32_t p = 0; p < r.f.n(); ++p)
    EXPECT_EQ(IsBreaklineVertex(r.f.state, p), scanned[p]) << p;
}

TEST(ExcludeOutsidePoints, NothingWithoutBreaklineRecords) {
  Regions r({{0, 0, 0}, {5, 5, 0}, {9, 1, 0}}, {}, 0);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(r.f.state.angleSum[i], 0);
}

TEST(PointInClass, RaysThroughVertices) {
  // A square with a notch from the top down to the vertex (5, 4).
  const std::vector<Point3> notched = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 4, 0}, {0, 10, 0}};
  Regions r(notched, Polygon(notched, 1), 1);
  struct Case {
    double x, y;
    int32_t inside;
  } cases[] = {
      {2, 4, 1},    // the ray touches the notch's bottom vertex: counted twice, no change
      {6, 4, 1},    // past that vertex
      {5, 8, 0},    // in the notch
      {1, 8, 1},    // beside it
      {2, 2, 1},    // the horizontal bottom side is never a crossing
      {11, 5, 0},   // outside the box
      {-0.5, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    EXPECT_EQ(r.Inside(c.x, c.y, 1), c.inside);
  }
  // A diamond: the ray through its right corner, where the boundary passes
  // through the ray's height, counts once.
  const std::vector<Point3> diamond = {{5, 0, 0}, {10, 5, 0}, {5, 10, 0}, {0, 5, 0}};
  Regions d(diamond, Polygon(diamond, 1), 1);
  EXPECT_EQ(d.Inside(2, 5, 1), 1);
  EXPECT_EQ(d.Inside(9, 5, 1), 1);
  EXPECT_EQ(d.Inside(1, 9, 1), 0);
  // Classes without a box contain nothing.
  EXPECT_EQ(d.Inside(5, 5, 2), 0);
  EXPECT_EQ(d.Inside(5, 5, 0), 0);
  EXPECT_EQ(d.Inside(5, 5, -3), 0);
}

TEST(PresetBreaklineAngles, SectorsOutsideTheArea) {
  // A boundary square with a straight vertex on its bottom side, a square hole.
  const std::vector<Point3> boundary = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  Regions r(Join(boundary, kHole), Join(Polygon(boundary, 1), Polygon(kHole, 2)), 2);
  EXPECT_EQ(r.Sum(5, 0), kStraightAngleSum);
  for (const Point3& p : {Point3{0, 0, 0}, Point3{10, 0, 0}, Point3{10, 10, 0}, Point3{0, 10, 0}}) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y);
    EXPECT_EQ(r.Sum(p.x, p.y), 47123889);  // 270 degrees outside a convex corner
  }
  for (const Point3& p : kHole) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y);
    EXPECT_EQ(r.Sum(p.x, p.y), 15707963);  // 90 degrees inside the hole
  }
}

TEST(PresetBreaklineAngles, OpenEndsKeepZero) {
  const std::vector<Point3> points = {{0, 0, 0}, {4, 1, 0}, {8, 0, 0}, {4, 9, 0}};
  Regions r(points, {{0, 0, 0, 4, 1, 0, 1}, {4, 1, 0, 8, 0, 0, 1}}, 1);
  EXPECT_EQ(r.Sum(0, 0), 0);
  EXPECT_EQ(r.Sum(8, 0), 0);
  EXPECT_GT(r.Sum(4, 1), 0);
  EXPECT_EQ(DirectionAngle(-1, 0), 3 * std::atan(1.0) * 2);
  EXPECT_EQ(DirectionAngle(0, -1), 4 * std::atan(1.0));
  EXPECT_EQ(DirectionAngle(0, 1), 0);
}

}  // namespace
