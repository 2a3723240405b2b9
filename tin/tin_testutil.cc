// Test helpers of the triangulation.
#include "tin/tin_testutil.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "dxf/triangle_sink.h"
#include "tin/open_edges.h"
#include "tin/third_point.h"
#include "tin/triangulate.h"

namespace {

struct Collector {
  std::vector<Triangle> triangles;
  int32_t cancelFlag = 0;
  int32_t cancelAfter = 0;
};

void Collect(void* context, double x1, double y1, double z1, double x2, double y2, double z2,
             double x3, double y3, double z3) {
  Collector& c = *static_cast<Collector*>(context);
  c.triangles.push_back(Triangle{Point3{x1, y1, z1}, Point3{x2, y2, z2}, Point3{x3, y3, z3}});
  if (c.cancelAfter > 0 && static_cast<int32_t>(c.triangles.size()) == c.cancelAfter)
    c.cancelFlag = 1;
}

using Key = std::tuple<double, double, double>;
Key KeyOf(const Point3& p) { return Key{p.x, p.y, p.z}; }

double Cross(const Point3& o, const Point3& a, const Point3& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull (monotone chain), counter-clockwise, without collinear points.
std::vector<Point3> Hull(std::vector<Point3> p) {
  std::sort(p.begin(), p.end(),
            [](const Point3& a, const Point3& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Point3> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
      --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
      --k;
    h[k++] = p[i - 1];
  }
  h.resize(k > 0 ? k - 1 : 0);
  return h;
}

}  // namespace

TriangulationRun Triangulate(std::vector<Point3> points, int32_t option, int32_t cancelAfter,
                             const std::vector<BreakLine>& breaklines, int16_t lineClassCount) {
  Collector collector;
  collector.cancelAfter = cancelAfter;
  TriangleSink sink{Collect, &collector, &collector.cancelFlag};
  TriangulationRun run;
  run.result = TriangulatePoints(static_cast<int32_t>(points.size()), points.data(),
                                 breaklines.data(), static_cast<int32_t>(breaklines.size()),
                                 lineClassCount, sink, &run.keptCount, option);
  points.resize(static_cast<size_t>(std::max(run.keptCount, 0)));
  run.points = std::move(points);
  run.triangles = std::move(collector.triangles);
  return run;
}

std::vector<Point3> UniformPoints(int count, double x0, double y0, double size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, size);
  std::vector<Point3> points;
  for (int i = 0; i < count; ++i) {
    double x = x0 + u(rng), y = y0 + u(rng);
    points.push_back(Point3{x, y, u(rng) * 0.1});
  }
  return points;
}

std::vector<Point3> ClusteredPoints(int count, double x0, double y0, double size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, size);
  std::vector<std::pair<double, double>> centres;
  for (int i = 0; i < 6; ++i)
    centres.push_back({u(rng), u(rng)});
  std::normal_distribution<double> g(0.0, size / 20);
  std::vector<Point3> points;
  while (static_cast<int>(points.size()) < count) {
    auto [cx, cy] = centres[points.size() % centres.size()];
    double x = cx + g(rng), y = cy + g(rng);
    if (x < 0 || y < 0 || x > size || y > size)
      continue;
    points.push_back(Point3{x0 + x, y0 + y, g(rng)});
  }
  return points;
}

std::vector<Point3> GridPoints(int cols, int rows, double x0, double y0) {
  std::vector<Point3> points;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      points.push_back(Point3{x0 + c, y0 + r, 0.5 * c + 0.25 * r});
  return points;
}

double HullArea(const std::vector<Point3>& points) {
  std::vector<Point3> h = Hull(points);
  double area = 0;
  for (size_t i = 0; i < h.size(); ++i) {
    area += Cross(h[0], h[i], h[(i + 1) % h.size()]);
  }
  return area / 2;
}

std::string CheckTriangulationInvariants(const std::vector<Point3>& points,
                                         const std::vector<Triangle>& triangles) {
  std::map<Key, int> index;
  for (size_t i = 0; i < points.size(); ++i)
    index.emplace(KeyOf(points[i]), static_cast<int>(i));
  std::set<std::array<int, 3>> seen;
  std::map<std::pair<int, int>, int> edgeUse;
  double area = 0;
  for (const Triangle& t : triangles) {
    std::array<int, 3> corners;
    for (int j = 0; j < 3; ++j) {
      auto it = index.find(KeyOf(t[j]));
      if (it == index.end())
        return "a corner is not an input point";
      corners[j] = it->second;
    }
    std::array<int, 3> sorted = corners;
    std::sort(sorted.begin(), sorted.end());
    if (sorted[0] == sorted[1] || sorted[1] == sorted[2])
      return "a triangle repeats a corner";
    if (!seen.insert(sorted).second)
      return "a triangle appears twice";
    for (int j = 0; j < 3; ++j) {
      int a = corners[j], b = corners[(j + 1) % 3];
      ++edgeUse[{std::min(a, b), std::max(a, b)}];
    }
    area += std::fabs(Cross(t[0], t[1], t[2])) / 2;
  }
  // A point inside the hull that no triangle takes leaves the areas intact.
  std::vector<bool> used(points.size());
  for (const auto& [edge, uses] : edgeUse)
    used[static_cast<size_t>(edge.first)] = used[static_cast<size_t>(edge.second)] = true;
  if (!triangles.empty() && std::find(used.begin(), used.end(), false) != used.end())
    return "a point is the corner of no triangle";
  std::vector<Point3> hull = Hull(points);
  // An edge with one triangle must run along one side of the hull.
  auto onHullSide = [&](const Point3& p, size_t i) {
    const Point3& a = hull[i];
    const Point3& b = hull[(i + 1) % hull.size()];
    return Cross(a, b, p) == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
           p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
  };
  for (const auto& [edge, uses] : edgeUse) {
    if (uses > 2)
      return "an edge has more than two triangles";
    if (uses == 1) {
      bool outer = false;
      for (size_t i = 0; i < hull.size() && !outer; ++i)
        outer = onHullSide(points[edge.first], i) && onHullSide(points[edge.second], i);
      if (!outer)
        return "an interior edge has one triangle";
    }
  }
  double hullArea = HullArea(points);
  if (std::fabs(area - hullArea) > 1e-9 * std::max(1.0, hullArea))
    return "triangle areas " + std::to_string(area) + " differ from the hull area " +
           std::to_string(hullArea);
  return "";
}

FrontFixture::FrontFixture(std::vector<Point3> sortedPoints, double tolerance)
    : points(std::move(sortedPoints)) {
  state.tolerance = tolerance;
  state.toleranceSquared = tolerance * tolerance;
  state.edgeCapacity = 5 * n();
  state.edges.Reserve(state.edgeCapacity);
  state.edgeTags.Reserve(state.edgeCapacity);
  state.angleSum.reset(new int32_t[points.size()]());
  state.currentEdge = n();
}

int32_t FrontFixture::Add(int32_t from, int32_t to, int32_t opposite) {
  LineEquation line;
  LineThrough(points[from].x, points[from].y, points[to].x, points[to].y, &line);
  if (AppendEdge(state, from, to, opposite, line, points.data()) != 0)
    return -1;
  return state.lastEdge;
}

int32_t FrontFixture::Find(int32_t S, int32_t E, int32_t D, int32_t* P, int32_t keepSide) {
  LineThrough(points[S].x, points[S].y, points[E].x, points[E].y, &state.currentLine);
  return FindThirdPoint(state, n(), points.data(), S, E, D, P, keepSide);
}
