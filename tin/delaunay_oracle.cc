// The triangulation against CGAL's Delaunay triangulation of the same points.
#include <gtest/gtest.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "tin/tin_testutil.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, Tds>;
using TriangleSet = std::set<std::array<int, 3>>;

TriangleSet CgalTriangles(const std::vector<Point3>& points) {
  std::vector<std::pair<Kernel::Point_2, int>> input;
  for (size_t i = 0; i < points.size(); ++i)
    input.push_back({Kernel::Point_2(points[i].x, points[i].y), static_cast<int>(i)});
  Delaunay dt(input.begin(), input.end());
  TriangleSet set;
  for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
    std::array<int, 3> t{f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()};
    std::sort(t.begin(), t.end());
    set.insert(t);
  }
  return set;
}

TriangleSet OurTriangles(const TriangulationRun& run) {
  std::map<std::tuple<double, double, double>, int> index;
  for (size_t i = 0; i < run.points.size(); ++i)
    index[{run.points[i].x, run.points[i].y, run.points[i].z}] = static_cast<int>(i);
  TriangleSet set;
  for (const Triangle& t : run.triangles) {
    std::array<int, 3> c;
    for (int j = 0; j < 3; ++j)
      c[j] = index.at({t[j].x, t[j].y, t[j].z});
    std::sort(c.begin(), c.end());
    set.insert(c);
  }
  return set;
}

TEST(DelaunayOracle, RandomSets) {
  struct Case {
    const char* name;
    std::vector<Point3> points;
    int32_t option;
  } cases[] = {
      {"uniform 300 near 0", UniformPoints(300, 0, 0, 0.5, 11), 1},
      {"uniform 2000 near 1e6", UniformPoints(2000, 1e6, 1e6, 2000, 12), 1},
      {"uniform 5000 negative", UniformPoints(5000, -3000, -2000, 1500, 13), 2},
      {"clustered 5000", ClusteredPoints(5000, 0, 0, 80, 14), 1},
      {"uniform 20000", UniformPoints(20000, 0, 0, 5000, 15), 1},
      {"clustered 20000 near 1e6", ClusteredPoints(20000, 1e6, 2e6, 3000, 16), 1},
      {"uniform 5000 option 0", UniformPoints(5000, 0, 0, 500, 17), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriangulationRun run = Triangulate(c.points, c.option);
    ASSERT_EQ(run.result, 0);
    TriangleSet ours = OurTriangles(run);
    TriangleSet truth = CgalTriangles(run.points);
    std::vector<std::array<int, 3>> onlyOurs, onlyTruth;
    std::set_difference(ours.begin(), ours.end(), truth.begin(), truth.end(),
                        std::back_inserter(onlyOurs));
    std::set_difference(truth.begin(), truth.end(), ours.begin(), ours.end(),
                        std::back_inserter(onlyTruth));
    EXPECT_EQ(onlyOurs.size(), 0u);
    EXPECT_EQ(onlyTruth.size(), 0u);
    for (auto& t : onlyOurs) printf("ours %d %d %d\n", t[0], t[1], t[2]);
    for (auto& t : onlyTruth) printf("truth %d %d %d\n", t[0], t[1], t[2]);
    EXPECT_EQ(CheckTriangulationInvariants(run.points, run.triangles), "");
  }
}

}  // namespace
