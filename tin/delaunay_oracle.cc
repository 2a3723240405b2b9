// The triangulation against CGAL: every triangle a Delaunay triangle of the
// kept points, except where the seed step departs (see CompareWithDelaunay).
#include <gtest/gtest.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "tin/tin_testutil.h"
#include "tin/tolerance.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using Delaunay =
    CGAL::Delaunay_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<VertexBase>>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel>;
using Constrained = CGAL::Constrained_Delaunay_triangulation_2<
    Kernel, CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>, CGAL::Exact_predicates_tag>;
using Corners = std::array<int, 3>;
using TriangleSet = std::set<Corners>;

template <typename Triangulation>
TriangleSet FacesOf(const Triangulation& t) {
  TriangleSet set;
  for (auto f = t.finite_faces_begin(); f != t.finite_faces_end(); ++f) {
    Corners c{f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()};
    std::sort(c.begin(), c.end());
    set.insert(c);
  }
  return set;
}

TriangleSet DelaunayOf(const std::vector<Point3>& points) {
  std::vector<std::pair<Kernel::Point_2, int>> input;
  for (size_t i = 0; i < points.size(); ++i)
    input.push_back({Kernel::Point_2(points[i].x, points[i].y), static_cast<int>(i)});
  return FacesOf(Delaunay(input.begin(), input.end()));
}

double Orientation(const Point3& a, const Point3& b, const Point3& c) {
  return CGAL::orientation(Kernel::Point_2(a.x, a.y), Kernel::Point_2(b.x, b.y),
                           Kernel::Point_2(c.x, c.y));
}

// 1 when some point other than the corners lies strictly inside the triangle.
bool Encloses(const std::vector<Point3>& points, const Corners& t) {
  const Point3 &a = points[t[0]], &b = points[t[1]], &c = points[t[2]];
  const double turn = Orientation(a, b, c);
  for (const Point3& p : points)
    if (Orientation(a, b, p) == turn && Orientation(b, c, p) == turn &&
        Orientation(c, a, p) == turn)
      return true;
  return false;
}

// Delaunay triangulation of all points with the sides of seed as constraints.
TriangleSet DelaunayAround(const std::vector<Point3>& points, const Corners& seed) {
  Constrained cdt;
  std::vector<Constrained::Vertex_handle> handles(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    handles[i] = cdt.insert(Kernel::Point_2(points[i].x, points[i].y));
    handles[i]->info() = static_cast<int>(i);
  }
  for (int j = 0; j < 3; ++j)
    cdt.insert_constraint(handles[seed[j]], handles[seed[(j + 1) % 3]]);
  return FacesOf(cdt);
}

// The seed's third point as the written walk finds it over the x-sorted
// points: outward from b alternately up and down, each side ending at the
// array's end or beyond the window in x, candidates outside the window in y
// skipped, and the window the enlarged square of the circle through a, b
// and the last point taken.
int SeedWalkChoice(const std::vector<Point3>& p, int a, int b, double tolerance) {
  const int n = static_cast<int>(p.size());
  double best = 1e30, xLow = -1e300, xHigh = 1e300, yLow = -1e300, yHigh = 1e300;
  int chosen = -1;
  int up = b + 1, down = b - 1;
  bool upLive = true, downLive = true, upTurn = true;
  while (upLive || downLive) {
    if (upLive && (up >= n || p[up].x > xHigh))
      upLive = false;
    if (downLive && (down < 0 || p[down].x < xLow))
      downLive = false;
    if (!upLive && !downLive)
      break;
    int k;
    if (upLive && (upTurn || !downLive))
      k = up++;
    else
      k = down--;
    upTurn = !upTurn;
    if (p[k].y > yHigh || p[k].y < yLow || k == a)
      continue;
    const double ux = p[a].x - p[k].x, uy = p[a].y - p[k].y;
    const double vx = p[b].x - p[k].x, vy = p[b].y - p[k].y;
    const double cosine = (ux * vx + uy * vy) / std::hypot(ux, uy) / std::hypot(vx, vy);
    if (cosine >= best || std::fabs(ux * vy - uy * vx) < tolerance * tolerance)
      continue;
    best = cosine;
    chosen = k;
    // Circumcentre of a, b, k relative to a.
    const double bx = p[b].x - p[a].x, by = p[b].y - p[a].y;
    const double kx = -ux, ky = -uy;
    const double d = 2 * (bx * ky - by * kx);
    const double cx = (ky * (bx * bx + by * by) - by * (kx * kx + ky * ky)) / d;
    const double cy = (bx * (kx * kx + ky * ky) - kx * (bx * bx + by * by)) / d;
    const double r = 1.001 * std::hypot(cx, cy);
    xLow = p[a].x + cx - r;
    xHigh = p[a].x + cx + r;
    yLow = p[a].y + cy - r;
    yHigh = p[a].y + cy + r;
  }
  return chosen;
}

// Checks the run against CGAL; returns whether the seed departure was met.
// The seed's third point is searched on both sides of the seed edge while the
// window shrinks to the circle of the last point taken, so a better point on
// the other side can stay unseen. Then the result must be exactly the
// Delaunay triangulation constrained by that seed triangle, and the seed's
// point the one the walk could see, around no other point (a triangle around
// a point is searched again on its side alone).
bool CompareWithDelaunay(const TriangulationRun& run, const std::vector<Point3>& handedIn) {
  const double tolerance = ToleranceFor(LargestCoordinate(static_cast<int32_t>(handedIn.size()), handedIn.data()));
  EXPECT_EQ(CheckTriangulationInvariants(run.points, run.triangles), "");
  std::map<std::tuple<double, double, double>, int> index;
  for (size_t i = 0; i < run.points.size(); ++i)
    index[{run.points[i].x, run.points[i].y, run.points[i].z}] = static_cast<int>(i);
  TriangleSet ours;
  std::vector<Corners> emitted;
  for (const Triangle& t : run.triangles) {
    Corners c;
    for (int j = 0; j < 3; ++j)
      c[j] = index.at({t[j].x, t[j].y, t[j].z});
    emitted.push_back(c);
    std::sort(c.begin(), c.end());
    ours.insert(c);
  }
  TriangleSet truth = DelaunayOf(run.points);
  if (ours == truth)
    return false;

  // The seed triangle: middle point, its nearest neighbour, the walk's choice.
  const Corners seed = emitted.at(0);
  const int a = static_cast<int>(run.points.size()) / 2;
  EXPECT_EQ(seed[0], a);
  EXPECT_EQ(seed[2], SeedWalkChoice(run.points, seed[0], seed[1], tolerance));
  Corners sortedSeed = seed;
  std::sort(sortedSeed.begin(), sortedSeed.end());
  EXPECT_EQ(truth.count(sortedSeed), 0u) << "a Delaunay seed, yet the results differ";
  EXPECT_FALSE(Encloses(run.points, sortedSeed)) << "the seed triangle holds a point";
  EXPECT_TRUE(ours == DelaunayAround(run.points, sortedSeed))
      << "differs from the Delaunay triangulation around the seed triangle";
  return true;
}

TEST(DelaunayOracle, LargerSets) {
  struct Case {
    const char* name;
    std::vector<Point3> points;
    int32_t option;
  } cases[] = {
      {"uniform 300 near 0", UniformPoints(300, 0, 0, 0.5, 11), 1},
      {"uniform 2000 near 1e6", UniformPoints(2000, 1e6, 1e6, 2000, 12), 1},
      {"uniform 5000 negative, option 2", UniformPoints(5000, -3000, -2000, 1500, 13), 2},
      {"clustered 5000", ClusteredPoints(5000, 0, 0, 80, 14), 1},
      {"uniform 20000", UniformPoints(20000, 0, 0, 5000, 15), 1},
      {"clustered 20000 near 1e6", ClusteredPoints(20000, 1e6, 2e6, 3000, 16), 1},
      {"uniform 5000, option 0", UniformPoints(5000, 0, 0, 500, 17), 0},
      {"clustered 3000 small, option 0", ClusteredPoints(3000, 0.01, 0.02, 0.05, 18), 0},
      // Large enough for the arrays by point to be taken while the points
      // are sorted, and for the search ahead on its own thread.
      {"clustered 250000", ClusteredPoints(250000, 0, 0, 20000, 19), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriangulationRun run = Triangulate(c.points, c.option);
    ASSERT_EQ(run.result, 0);
    CompareWithDelaunay(run, c.points);
  }
}

TEST(DelaunayOracle, SeedAroundAPointIsSearchedAgainOnItsSide) {
  // Sets whose seed search on both sides takes a triangle around a point:
  // searched again on that side, the seed and all that follows is Delaunay.
  struct Case {
    const char* name;
    std::vector<Point3> points;
  } cases[] = {
      {"clustered 126", ClusteredPoints(126, 0, 0, 10, 306)},
      {"clustered 164", ClusteredPoints(164, 0, 0, 10, 1144)},
  };
  for (const Case& c : cases) {
    const double tolerance = ToleranceFor(
        LargestCoordinate(static_cast<int32_t>(c.points.size()), c.points.data()));
    for (int32_t option : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << c.name << ", option " << option);
      TriangulationRun run = Triangulate(c.points, option);
      ASSERT_EQ(run.result, 0);
      ASSERT_FALSE(run.triangles.empty());
      const int count = static_cast<int>(run.points.size());
      const int a = count / 2;
      int b = 0;
      while (b < count && (run.points[b].x != run.triangles[0][1].x ||
                           run.points[b].y != run.triangles[0][1].y))
        ++b;
      ASSERT_LT(b, count);
      const int walk = SeedWalkChoice(run.points, a, b, tolerance);
      ASSERT_GE(walk, 0);
      EXPECT_TRUE(Encloses(run.points, Corners{a, b, walk}));
      EXPECT_FALSE(CompareWithDelaunay(run, c.points)) << "not the Delaunay triangulation";
    }
  }
}

TEST(DelaunayOracle, ManySmallSetsDepartOnlyAtTheSeed) {
  // Enough sets that the seed departure is met several times.
  int departures = 0;
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    SCOPED_TRACE(seed);
    const int n = 20 + static_cast<int>(seed % 200);
    const bool uniform = seed % 2 == 1;
    const double x0 = (seed % 3) * 1e6, y0 = -static_cast<double>(seed % 5) * 100;
    std::vector<Point3> points = uniform ? UniformPoints(n, x0, y0, 10 + seed % 50, seed)
                                         : ClusteredPoints(n, 0, 0, 10, seed);
    TriangulationRun run = Triangulate(points, seed % 3 == 0 ? 2 : 1);
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.keptCount, n);
    departures += CompareWithDelaunay(run, points);
  }
  EXPECT_GT(departures, 0) << "no seed departure met: the check above never ran";
  EXPECT_LT(departures, 30);
}

}  // namespace
