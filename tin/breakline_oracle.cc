// Triangulations with a boundary and holes against CGAL's constrained
// Delaunay triangulation of the same segments, cut to the area inside the
// boundary and outside the holes.
#include <gtest/gtest.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "tin/tin_testutil.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel>;
using Constrained = CGAL::Constrained_Delaunay_triangulation_2<
    Kernel, CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>, CGAL::Exact_predicates_tag>;
using Polygon = CGAL::Polygon_2<Kernel>;
using Corners = std::array<int, 3>;
using Key = std::tuple<double, double, double>;

// Ring i's segments carry class i + 1 and close back to the ring's first corner. points lists each
// corner once, ahead of the loose points.
struct Site {
  std::vector<std::vector<Point3>> rings;  // ring 0 the boundary (class 1), then holes (2, 3, ...)
  std::vector<Point3> points;              // ring corners and loose points
  std::vector<BreakLine> segments;
};

Polygon PolygonOf(const std::vector<Point3>& ring) {
  Polygon p;
  for (const Point3& c : ring)
    p.push_back(Kernel::Point_2(c.x, c.y));
  return p;
}

// A point on a ring edge counts as outside. That is why the test keeps the ring corners by their
// coordinates and not by this test.
bool InArea(const std::vector<Polygon>& polygons, double x, double y) {
  Kernel::Point_2 q(x, y);
  if (polygons[0].bounded_side(q) != CGAL::ON_BOUNDED_SIDE)
    return false;
  for (size_t i = 1; i < polygons.size(); ++i)
    if (polygons[i].bounded_side(q) != CGAL::ON_UNBOUNDED_SIDE)
      return false;
  return true;
}

Site MakeSite(const std::vector<std::vector<Point3>>& rings, int loose, double x0, double y0,
              double size, uint32_t seed) {
  Site site;
  site.rings = rings;
  for (size_t r = 0; r < rings.size(); ++r) {
    const auto& ring = rings[r];
    for (size_t i = 0; i < ring.size(); ++i) {
      const Point3& a = ring[i];
      const Point3& b = ring[(i + 1) % ring.size()];
      site.points.push_back(a);
      site.segments.push_back({a.x, a.y, a.z, b.x, b.y, b.z, static_cast<int16_t>(r + 1)});
    }
  }
  std::vector<Point3> extra = UniformPoints(loose, x0, y0, size, seed);
  site.points.insert(site.points.end(), extra.begin(), extra.end());
  return site;
}

std::vector<Point3> Ring(std::initializer_list<std::pair<double, double>> corners, double x0,
                         double y0, double scale) {
  std::vector<Point3> ring;
  for (auto [x, y] : corners)
    ring.push_back({x0 + x * scale, y0 + y * scale, 0.25 * x + y});
  return ring;
}

TEST(BreaklineOracle, BoundaryAndHolesGiveTheConstrainedDelaunayTriangulation) {
  struct Case {
    const char* name;
    Site site;
    int32_t option;
  } cases[] = {
      {"square with a square hole",
       MakeSite({Ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, 0, 1),
                 Ring({{4, 4}, {6, 4.5}, {6.2, 6}, {4.1, 5.8}}, 0, 0, 1)},
                400, -2, -2, 14, 51),
       1},
      {"L-shaped boundary, two holes, near 1e6",
       MakeSite({Ring({{0, 0}, {20, 0}, {20, 8}, {9, 8.5}, {8.5, 20}, {0, 20}}, 1e6, 2e6, 10),
                 Ring({{2, 2}, {6, 2.5}, {5, 6}}, 1e6, 2e6, 10),
                 Ring({{12, 2}, {17, 2.2}, {16.5, 5}, {12.5, 5.5}}, 1e6, 2e6, 10)},
                3000, 1e6 - 10, 2e6 - 10, 220, 52),
       1},
      {"star-shaped boundary, option 2",
       MakeSite({Ring({{0, 5}, {4, 4}, {5, 0}, {6, 4}, {10, 5}, {6, 6}, {5, 10}, {4, 6}}, -50, -50,
                      3)},
                1500, -52, -52, 34, 53),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Site& site = c.site;
    // The class count is the number of rings, so every ring's segments get a class box.
    TriangulationRun run = Triangulate(site.points, c.option, 0, site.segments,
                                       static_cast<int16_t>(site.rings.size()));
    ASSERT_EQ(run.result, 0);
    std::vector<Polygon> polygons;
    for (const auto& ring : site.rings)
      polygons.push_back(PolygonOf(ring));

    // The area's points: the ring corners and the loose points strictly inside.
    std::set<Key> corners;
    for (const auto& ring : site.rings)
      for (const Point3& p : ring)
        corners.insert({p.x, p.y, p.z});
    Constrained cdt;
    std::map<Key, Constrained::Vertex_handle> handles;
    std::map<Key, int> index;
    // A vertex's info is its order of insertion, and index maps its exact coordinates to that
    // number. Both triangulations therefore name corners the same way.
    for (const Point3& p : run.points) {
      Key k{p.x, p.y, p.z};
      if (!corners.count(k) && !InArea(polygons, p.x, p.y))
        continue;
      auto h = cdt.insert(Kernel::Point_2(p.x, p.y));
      h->info() = static_cast<int>(index.size());
      index[k] = h->info();
      handles[k] = h;
    }
    // handles.at throws, failing the case, if a ring corner is missing from run.points.
    for (const BreakLine& s : site.segments)
      cdt.insert_constraint(handles.at({s.x1, s.y1, s.z1}), handles.at({s.x2, s.y2, s.z2}));
    std::set<Corners> truth;
    double area = 0;
    // Ring edges are constraints, so each face lies wholly on one side of every ring, and its
    // centroid decides whether the face is in the area.
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
      auto centroid = CGAL::centroid(cdt.triangle(f));
      if (!InArea(polygons, centroid.x(), centroid.y()))
        continue;
      Corners t{f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()};
      std::sort(t.begin(), t.end());
      truth.insert(t);
      area += std::fabs(cdt.triangle(f).area());
    }
    std::set<Corners> ours;
    double ourArea = 0;
    for (const Triangle& t : run.triangles) {
      Corners c;
      for (int j = 0; j < 3; ++j) {
        auto it = index.find({t[j].x, t[j].y, t[j].z});
        // A corner not in index is a point the area filter dropped or one absent from run.points.
        ASSERT_NE(it, index.end()) << "a corner outside the area";
        c[j] = it->second;
      }
      // Sorting the three numbers makes the key the same whatever the triangle's winding.
      std::sort(c.begin(), c.end());
      EXPECT_TRUE(ours.insert(c).second) << "a triangle twice";
      // This is half the absolute cross product of two edges from corner 0.
      ourArea += std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x)) / 2;
    }
    // The holes lie inside the boundary and apart from each other, so the area is the boundary's
    // less the holes'. Both triangulations must reach it within a relative 1e-9.
    double expectedArea = std::fabs(polygons[0].area());
    for (size_t i = 1; i < polygons.size(); ++i)
      expectedArea -= std::fabs(polygons[i].area());
    EXPECT_NEAR(area, expectedArea, 1e-9 * expectedArea);
    EXPECT_NEAR(ourArea, expectedArea, 1e-9 * expectedArea);
    // Equal sets mean no triangle is missing or extra, and the two counts are printed on failure.
    EXPECT_TRUE(ours == truth) << ours.size() << " triangles against " << truth.size();
  }
}

}  // namespace
