// Test helpers of the triangulation.
#include "tin/tin_testutil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "bench/splitmix_random.h"
#include "dxf/triangle_sink.h"
#include "tin/open_edges.h"
#include "tin/third_point.h"
#include "tin/tolerance.h"
#include "tin/triangulate.h"

namespace {

// Holds what the sink delivers, in delivery order. cancelFlag is the word handed to TriangleSink
// for polling, and cancelAfter, when positive, is the triangle count at which Collect raises it.
struct Collector {
  std::vector<Triangle> triangles;
  int32_t cancelFlag = 0;
  int32_t cancelAfter = 0;
};

// Sink callback whose context is the Collector that Triangulate passes in. Each call appends one
// triangle with its corners in the order given. The flag is set exactly when the count reaches
// cancelAfter: with cancelAfter 3 it goes to 1 during the third call, and zero or a negative value
// never sets it.
void Collect(void* context, double x1, double y1, double z1, double x2, double y2, double z2,
             double x3, double y3, double z3) {
  Collector& c = *static_cast<Collector*>(context);
  c.triangles.push_back(Triangle{Point3{x1, y1, z1}, Point3{x2, y2, z2}, Point3{x3, y3, z3}});
  if (c.cancelAfter > 0 && static_cast<int32_t>(c.triangles.size()) == c.cancelAfter)
    c.cancelFlag = 1;
}

using Key = std::tuple<double, double, double>;
// Exact coordinates form the key, so points differing in any bit are different keys. Among equal
// triples, emplace keeps the first index.
Key KeyOf(const Point3& p) { return Key{p.x, p.y, p.z}; }

// The z component of (a-o)x(b-o), which is twice the signed area of o,a,b. It is positive for a
// counter-clockwise turn and zero when the points are collinear: o(0,0), a(1,0), b(0,1) gives 1.
double Cross(const Point3& o, const Point3& a, const Point3& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull (monotone chain), counter-clockwise, without collinear points.
std::vector<Point3> Hull(std::vector<Point3> p) {
  // The monotone chain needs the points ordered by x and then by y.
  std::sort(p.begin(), p.end(),
            [](const Point3& a, const Point3& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Each point enters each chain at most once, so twice the point count is enough room for both
  // chains.
  std::vector<Point3> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    // The chain keeps only strict left turns, and the <= 0 also removes collinear middle points,
    // so only corners remain.
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
      --k;
    h[k++] = p[i];
  }
  // This builds the upper chain from the right back to the left. t = k + 1 stops the popping from
  // eating into the finished lower chain. For the square (0,0),(0,1),(1,0),(1,1), the lower chain
  // is (0,0),(1,0),(1,1). The upper chain pops (1,0) again and adds (0,1), then ends on (0,0).
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
      --k;
    h[k++] = p[i - 1];
  }
  // The upper chain ends on the first point, so that repeat is dropped. The square above ends as 4
  // corners. A single point gives an empty hull.
  h.resize(k > 0 ? k - 1 : 0);
  return h;
}

}  // namespace

// Runs the triangulation on a copy of the points, collecting each emitted triangle. cancelAfter 0
// never cancels.
TriangulationRun Triangulate(std::vector<Point3> points, int32_t option, int32_t cancelAfter,
                             const std::vector<BreakLine>& breaklines, int16_t lineClassCount,
                             SearchKind search) {
  Collector collector;
  collector.cancelAfter = cancelAfter;
  TriangleSink sink{Collect, &collector, &collector.cancelFlag};
  TriangulationRun run;
  run.result = TriangulatePointsWith(static_cast<int32_t>(points.size()), points.data(),
                                     breaklines.data(), static_cast<int32_t>(breaklines.size()),
                                     lineClassCount, sink, &run.keptCount, option, search);
  // Only the first keptCount entries stay in run.points, and a negative count keeps none.
  points.resize(static_cast<size_t>(std::max(run.keptCount, 0)));
  run.points = std::move(points);
  run.triangles = std::move(collector.triangles);
  return run;
}

// A fixed seed always gives the same list, because x, y and z are drawn in that order for each
// point. x and y lie in [x0, x0 + size) and z lies in [0, 0.1 * size).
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

// Six centres in the local square [0, size), then points given to the centres in turn with a
// normal spread of size / 20.
std::vector<Point3> ClusteredPoints(int count, double x0, double y0, double size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, size);
  std::vector<std::pair<double, double>> centres;
  for (int i = 0; i < 6; ++i)
    centres.push_back({u(rng), u(rng)});
  std::normal_distribution<double> g(0.0, size / 20);
  std::vector<Point3> points;
  while (static_cast<int>(points.size()) < count) {
    // A draw that falls outside the square is discarded and redrawn for the same centre, because
    // the size, and so the centre, has not changed. Each centre therefore ends with count / 6
    // points, give or take one.
    auto [cx, cy] = centres[points.size() % centres.size()];
    double x = cx + g(rng), y = cy + g(rng);
    if (x < 0 || y < 0 || x > size || y > size)
      continue;
    points.push_back(Point3{x0 + x, y0 + y, g(rng)});
  }
  return points;
}

// Row-major with unit spacing. The height 0.5c + 0.25r puts every point on one plane.
std::vector<Point3> GridPoints(int cols, int rows, double x0, double y0) {
  std::vector<Point3> points;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      points.push_back(Point3{x0 + c, y0 + r, 0.5 * c + 0.25 * r});
  return points;
}

// Fans the counter-clockwise hull from h[0]. For the unit square the crosses are 0, 1, 1, 0, which
// gives an area of 1.
double HullArea(const std::vector<Point3>& points) {
  std::vector<Point3> h = Hull(points);
  double area = 0;
  for (size_t i = 0; i < h.size(); ++i) {
    area += Cross(h[0], h[i], h[(i + 1) % h.size()]);
  }
  return area / 2;
}

// Returns an empty string when the triangles satisfy every check, otherwise the first failure. The
// checks are: every corner is an input point, the corners of a triangle are distinct, and no
// triangle repeats. Every point is used, no edge has more than two triangles, edges with one
// triangle lie on the hull, and the areas sum to the hull area.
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
    // The sorted triple identifies a triangle whatever its corner order or orientation.
    if (!seen.insert(sorted).second)
      return "a triangle appears twice";
    for (int j = 0; j < 3; ++j) {
      int a = corners[j], b = corners[(j + 1) % 3];
      // Edges are keyed by their ordered index pair, so the direction an edge is walked does not
      // matter.
      ++edgeUse[{std::min(a, b), std::max(a, b)}];
    }
    // The absolute value makes the sum independent of how the sink orients each triangle.
    area += std::fabs(Cross(t[0], t[1], t[2])) / 2;
  }
  // A point inside the hull that no triangle takes leaves the areas intact.
  std::vector<bool> used(points.size());
  for (const auto& [edge, uses] : edgeUse)
    used[static_cast<size_t>(edge.first)] = used[static_cast<size_t>(edge.second)] = true;
  // With no triangles at all, for example after an early cancel, the coverage check is skipped.
  if (!triangles.empty() && std::find(used.begin(), used.end(), false) != used.end())
    return "a point is the corner of no triangle";
  std::vector<Point3> hull = Hull(points);
  // An edge with one triangle must run along one side of the hull.
  auto onHullSide = [&](const Point3& p, size_t i) {
    const Point3& a = hull[i];
    const Point3& b = hull[(i + 1) % hull.size()];
    // Exact collinearity plus a bounding-box test accepts points lying on a hull side as well as
    // its corners, including collinear points that Hull dropped.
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
  // The allowed difference is relative, with an absolute floor: a hull area of 1e4 allows 1e-5,
  // and any area up to 1 allows 1e-9.
  if (std::fabs(area - hullArea) > 1e-9 * std::max(1.0, hullArea))
    return "triangle areas " + std::to_string(area) + " differ from the hull area " +
           std::to_string(hullArea);
  return "";
}

// VisitInIndexOrder ends a side at the first index past the window in x. That bounds the search
// only when x increases with index, so the points should arrive sorted by x.
FrontFixture::FrontFixture(std::vector<Point3> sortedPoints, double tolerance)
    : points(std::move(sortedPoints)) {
  state.tolerance = tolerance;
  // The walk rejects a candidate when |side| * length / norm, twice the triangle's area, falls
  // below this square.
  state.toleranceSquared = tolerance * tolerance;
  state.edgeCapacity = 5 * n();
  state.edges.Reserve(state.edgeCapacity);
  state.edgeTags.Reserve(state.edgeCapacity);
  // The () zero-fills the sums, so every point starts open.
  state.angleSum.reset(new int32_t[points.size()]());
  state.currentEdge = n();
}

// Appends one edge record from `from` to `to` with `opposite` as its existing third corner, on the
// line through the two ends. Returns the new record's index, or -1 if AppendEdge fails.
int32_t FrontFixture::Add(int32_t from, int32_t to, int32_t opposite) {
  LineEquation line;
  LineThrough(points[from].x, points[from].y, points[to].x, points[to].y, &line);
  if (AppendEdge(state, from, to, opposite, line, points.data()) != 0)
    return -1;
  return state.lastEdge;
}

// FindThirdPoint reads state.currentLine, so the line through S and E is set first on every call.
int32_t FrontFixture::Find(int32_t S, int32_t E, int32_t D, int32_t* P, int32_t keepSide) {
  LineThrough(points[S].x, points[S].y, points[E].x, points[E].y, &state.currentLine);
  return FindThirdPoint(state, n(), points.data(), S, E, D, P, keepSide);
}

namespace {

constexpr double kPi = 3.14159265358979323846;

using JobRandom = SplitMixRandom;

// The double a survey file's three decimals would be read as.
double Millimetres(double v) { return std::round(v * 1000) / 1000; }

// A smooth landscape in local metres, heights in millimetres.
double TerrainHeight(double x, double y) {
  // The height uses only local coordinates, so every offset carries the same landscape, rounded to
  // millimetres.
  return Millimetres(310 + 0.015 * x - 0.008 * y + 12 * std::sin(x / 97) * std::cos(y / 71) +
                     1.5 * std::sin(x / 13));
}

// Points in a local frame placed at (x0, y0), plan coordinates rounded to
// millimetres when asked, and closed or open rings of segments over them.
struct JobBuilder {
  TinJob job;
  // Every random choice below draws from this one generator in call order, so the seed fixes the
  // whole job.
  JobRandom random;
  double x0 = 0, y0 = 0;
  bool millimetres = false;

  // The offset is added before rounding, so large offsets round the absolute coordinates.
  Point3 At(double x, double y) const {
    double px = x0 + x, py = y0 + y;
    if (millimetres) {
      px = Millimetres(px);
      py = Millimetres(py);
    }
    return Point3{px, py, TerrainHeight(x, y)};
  }
  void Add(double x, double y) { job.points.push_back(At(x, y)); }
  // Copies both ends with their heights; the code chooses the line's class.
  void Segment(const Point3& a, const Point3& b, int16_t code) {
    job.breaklines.push_back(BreakLine{a.x, a.y, a.z, b.x, b.y, b.z, code});
  }
  // The corners become points; the last `missing` segments are left out.
  void Ring(const std::vector<Point3>& corners, int16_t code, int missing = 0) {
    // The corners are also points, so every segment end matches a point exactly.
    job.points.insert(job.points.end(), corners.begin(), corners.end());
    // Segments close the ring from the last corner back to the first. With missing 1 that closing
    // segment is left out, and with missing 2 also the one before it.
    for (size_t i = 0; i + missing < corners.size(); ++i)
      Segment(corners[i], corners[(i + 1) % corners.size()], code);
  }
  // count corners on an ellipse at jittered, increasing angles: a convex
  // polygon.
  std::vector<Point3> Convex(double cx, double cy, double rx, double ry, int count) {
    std::vector<Point3> ring;
    for (int i = 0; i < count; ++i) {
      // The jitter of at most 0.3 of a step keeps neighbours at least 0.4 of a step apart, and the
      // last angle stays short of a full turn. The order around the ellipse therefore holds.
      const double a = 2 * kPi * (i + random.Uniform(-0.3, 0.3)) / count;
      ring.push_back(At(cx + rx * std::cos(a), cy + ry * std::sin(a)));
    }
    return ring;
  }
  // A star-shaped polygon with a wobbling radius (within wobble of radius)
  // and one notch to 0.55 of it: concave, never crossing itself.
  std::vector<Point3> Star(double cx, double cy, double radius, int count, double wobble) {
    std::vector<Point3> ring;
    const double phase = random.Uniform(0, 2 * kPi);
    // Picks the notched corner; the notch is applied only when count is at least 5.
    const int notch = random.Below(count);
    for (int i = 0; i < count; ++i) {
      const double a = 2 * kPi * i / count;
      // The sine and noise terms weigh 0.6 and 0.4, so r stays within 1 ± wobble.
      double r = 1.0 + wobble * (0.6 * std::sin(3 * a + phase) + 0.4 * random.Uniform(-1, 1));
      if (i == notch && count >= 5)
        r *= 0.55;
      ring.push_back(At(cx + radius * r * std::cos(a), cy + radius * r * std::sin(a)));
    }
    return ring;
  }
  // With a positive margin some points fall outside the width by depth rectangle, and so outside
  // any ring built on it.
  void Scatter(int count, double width, double depth, double margin) {
    for (int i = 0; i < count; ++i)
      Add(random.Uniform(-margin, width + margin), random.Uniform(-margin, depth + margin));
  }
};

// count 10 gives 4 columns, with 2 points in the third row. count 0 gives 1.
int GridColumns(int count) { return std::max(1, static_cast<int>(std::ceil(std::sqrt(count)))); }

// Each base point once more, moved by fractions of the tolerance that its
// set gets; every seventh copy lies exactly the tolerance away in x, or the
// next double beyond it, and every third has another height.
void AddMovedCopies(JobBuilder& b, int count, const double* fractions, int fractionCount,
                    bool beyond) {
  // The first half are base points. Copies then follow of base points 0, 1, 2, … in order: count 9
  // gives 5 base points and copies of the first 4.
  const int base = (count + 1) / 2;
  b.x0 = b.y0 = 10;
  b.Scatter(base, 80, 80, 0);
  // The tolerance comes from the base points alone, before any copy is added.
  const double tolerance = ToleranceFor(
      LargestCoordinate(static_cast<int32_t>(b.job.points.size()), b.job.points.data()));
  for (int i = 0; base + i < count; ++i) {
    Point3 p = b.job.points[static_cast<size_t>(i)];
    // y always moves by a random fraction of the tolerance.
    p.y += tolerance * fractions[b.random.Below(fractionCount)];
    // i = 0, 7, 14, … move x by exactly the tolerance, or one double past it when beyond is set.
    // The others move x by a random fraction.
    if (i % 7 == 0) {
      p.x += tolerance;
      if (beyond)
        p.x = std::nextafter(p.x, 1e300);
    } else {
      p.x += tolerance * fractions[b.random.Below(fractionCount)];
    }
    // A copy that stays within tolerance but has another height tests how near points with
    // different heights are handled.
    if (i % 3 == 0)
      p.z += 0.5;
    b.job.points.push_back(p);
  }
}

void Rings(JobBuilder& b, int count) {
  // The number of rings is about half the square root of count and never less than 1.
  const int rings = std::max(1, static_cast<int>(std::lround(std::sqrt(count) / 2)));
  b.Add(50, 50);
  const int around = std::max(3, count - 1);
  for (int k = 1; k <= rings; ++k) {
    // Ring k gets a share proportional to k, and the shares 2k / (r(r + 1)) sum to 1. count 101
    // gives 5 rings of 6, 13, 20, 26 and 33 points, 3k apart. With the centre that makes 99
    // points, as integer division rounds each share down.
    const int m = std::max(3, around * 2 * k / (rings * (rings + 1)));
    // Even rings start on one ray, so their points line up with the centre.
    const double phase = k % 2 == 0 ? 0 : b.random.Uniform(0, 2 * kPi);
    for (int j = 0; j < m; ++j) {
      const double a = phase + 2 * kPi * j / m;
      b.Add(50 + 3.0 * k * std::cos(a), 50 + 3.0 * k * std::sin(a));
    }
  }
}

void Collinear(JobBuilder& b, int count) {
  for (int i = 0; i < count; ++i) {
    // t runs over multiples of 0.25 from 0 to 99.75, and level over multiples of 10 from 0 to 90.
    // Many points therefore repeat exactly.
    const double t = 0.25 * b.random.Below(400);
    const double level = 10.0 * b.random.Below(10);
    switch (b.random.Below(7)) {
      case 0: b.Add(t, level); break;                 // rows
      case 1: b.Add(level, t); break;                 // columns
      case 2: b.Add(t, t); break;                     // the diagonal
      case 3: b.Add(t, 100 - t); break;               // the other diagonal
      case 4: b.Add(t, 0.3 * t + 7); break;           // a slope no double holds
      case 5: b.Add(t, 50); break;                    // one long row
      default: b.Add(b.random.Uniform(0, 100), b.random.Uniform(0, 100));  // off the lines
    }
  }
}

void Terrain(JobBuilder& b, int count) {
  b.x0 = 512000;
  b.y0 = 5403000;
  b.millimetres = true;
  // Each patch holds a centre and a spread, and each line holds its value at x 0 and its slope.
  double patches[8][3], lines[5][2];
  for (auto& p : patches) {  // centre and spread
    p[0] = b.random.Uniform(0, 2000);
    p[1] = b.random.Uniform(0, 1500);
    p[2] = b.random.Uniform(30, 120);
  }
  for (auto& l : lines) {  // where a line meets x 0, and its slope
    l[0] = b.random.Uniform(0, 1500);
    l[1] = b.random.Uniform(-0.3, 0.3);
  }
  // A point outside the 2000 by 1500 site is discarded and drawn again, so the loop ends with
  // exactly count points.
  while (static_cast<int>(b.job.points.size()) < count) {
    const double kind = b.random.Uniform();
    double x, y;
    // Below 0.55 the point falls anywhere on the site; from there up to 0.8 it falls round a
    // patch; above that, near one of the lines.
    if (kind < 0.55) {
      x = b.random.Uniform(0, 2000);
      y = b.random.Uniform(0, 1500);
    } else if (kind < 0.8) {
      const double* p = patches[b.random.Below(8)];
      x = p[0] + p[2] * b.random.Gauss();
      y = p[1] + p[2] * b.random.Gauss();
    } else {
      const double* l = lines[b.random.Below(5)];
      x = b.random.Uniform(0, 2000);
      // Points follow the line with a normal scatter scaled by 1.5, which makes dense linear
      // features.
      y = l[0] + l[1] * x + 1.5 * b.random.Gauss();
    }
    if (x >= 0 && x <= 2000 && y >= 0 && y <= 1500)
      b.Add(x, y);
  }
}

// A convex boundary over a 200 by 150 site with up to three holes; returns
// the number of holes.
int ConvexWithHoles(JobBuilder& b, int count) {
  b.x0 = 1000;
  b.y0 = 2000;
  b.millimetres = true;
  // Eight corners at least, so that the holes stay well inside.
  const int corners = std::clamp(count / 10, 8, 48);
  b.Ring(b.Convex(100, 75, 90, 65, corners), 1);
  // Below 10 points there is no hole, from 10 to 99 there is one, and from 100 there is 1 +
  // Below(3).
  const int holes = count >= 100 ? 1 + b.random.Below(3) : (count >= 10 ? 1 : 0);
  for (int h = 0; h < holes; ++h) {
    // The hole centres are 40 apart in x around x 100: three holes sit at 60, 100 and 140. Radii
    // of at most 14 keep them apart.
    const double cx = 100 + (h - (holes - 1) / 2.0) * 40, cy = 75 + b.random.Uniform(-10, 10);
    b.Ring(b.Convex(cx, cy, b.random.Uniform(6, 14), b.random.Uniform(6, 14),
                    4 + b.random.Below(4)),
           static_cast<int16_t>(2 + h));
  }
  // The scatter fills up to count with a margin of 10, so some points lie outside the boundary.
  // When the rings already reach count, none are added.
  b.Scatter(std::max(0, count - static_cast<int>(b.job.points.size())), 200, 150, 10);
  return holes;
}

// A star-shaped boundary over a 2000 by 1500 site with star-shaped holes;
// the last `missing` segments of the boundary and of the first hole are
// left out.
void ConcaveWithHoles(JobBuilder& b, int count, int missing) {
  // Clamped between 5 and 120 corners, so the notch in Star always applies.
  const int corners = std::clamp(count / 8, 5, 120);
  // No corner of the boundary comes nearer the centre than 0.55 * 0.8 * 650
  // = 286, and no side nearer than its nearer corner.
  b.Ring(b.Star(1000, 750, 650, corners, 0.2), 1, missing);
  const int holes = count >= 100 ? 2 + b.random.Below(3) : (count >= 20 ? 1 : 0);
  for (int h = 0; h < holes; ++h) {
    // Holes of at most 1.15 * 55 = 64 on a circle of 200 around the
    // centre: inside the boundary and apart from one another.
    const double a = 2 * kPi * h / holes;
    // Each hole has its own class code 2 + h. Only the first hole loses segments.
    b.Ring(b.Star(1000 + 200 * std::cos(a), 750 + 200 * std::sin(a), b.random.Uniform(25, 55),
                  6 + b.random.Below(7), 0.15),
           static_cast<int16_t>(2 + h), h == 0 ? missing : 0);
  }
  // The 100 margin puts scattered points outside the boundary too.
  b.Scatter(std::max(0, count - static_cast<int>(b.job.points.size())), 2000, 1500, 100);
}

}  // namespace

// kCount is not a real kind and falls through to "?".
const char* JobKindName(JobKind kind) {
  switch (kind) {
    case JobKind::kUniform: return "uniform";
    case JobKind::kClustered: return "clustered";
    case JobKind::kGrid: return "grid";
    case JobKind::kRotatedGrid: return "rotated grid";
    case JobKind::kShearedGrid: return "sheared grid";
    case JobKind::kRepeated: return "repeated";
    case JobKind::kNearlyRepeated: return "nearly repeated";
    case JobKind::kJustBeyondTolerance: return "just beyond tolerance";
    case JobKind::kRings: return "rings";
    case JobKind::kRingsMillimetres: return "rings in millimetres";
    case JobKind::kCollinear: return "collinear";
    case JobKind::kSurvey5e5: return "survey 5e5";
    case JobKind::kSurvey5e6: return "survey 5e6";
    case JobKind::kSurvey1e7: return "survey 1e7";
    case JobKind::kUnitSquare: return "unit square";
    case JobKind::kMillimetreSquare: return "1e-3 square";
    case JobKind::kTerrain: return "terrain";
    case JobKind::kConvexBoundary: return "convex boundary";
    case JobKind::kConcaveBoundary: return "concave boundary";
    case JobKind::kCrossingBreaklines: return "crossing breaklines";
    case JobKind::kOpenBoundary: return "open boundary";
    case JobKind::kHolesWithoutBoundary: return "holes without boundary";
    case JobKind::kCrowdedClusters: return "crowded clusters";
    case JobKind::kCount: break;
  }
  return "?";
}

TinJob MakeJob(JobKind kind, int count, uint64_t seed, int32_t option) {
  JobBuilder b;
  // Adding the kind starts each kind from its own state for one seed.
  b.random.state = seed * 0x2545f4914f6cdd1dull + static_cast<uint64_t>(kind);
  // A negative count builds an empty job.
  count = std::max(count, 0);
  switch (kind) {
    case JobKind::kUniform:
      b.Scatter(count, 100, 100, 0);
      break;
    case JobKind::kClustered: {
      double centres[6][2];
      for (auto& c : centres) {
        c[0] = b.random.Uniform(0, 50);
        c[1] = b.random.Uniform(0, 50);
      }
      while (static_cast<int>(b.job.points.size()) < count) {
        // Centres are taken in turn; a rejected draw is retried for the same centre.
        const double* c = centres[b.job.points.size() % 6];
        const double x = c[0] + 2.5 * b.random.Gauss(), y = c[1] + 2.5 * b.random.Gauss();
        if (x >= 0 && y >= 0 && x <= 50 && y <= 50)
          b.Add(x, y);
      }
      break;
    }
    case JobKind::kGrid: {
      // A count that is not a square leaves the last row partial.
      const int columns = GridColumns(count);
      b.x0 = 100;
      b.y0 = 200;
      for (int i = 0; i < count; ++i)
        b.Add(i % columns, i / columns);
      break;
    }
    case JobKind::kRotatedGrid: {
      // atan2(3, 4) gives cos 0.8 and sin 0.6.
      const double angles[] = {kPi / 6, kPi / 4, std::atan2(3.0, 4.0), kPi / 18};
      const double a = angles[seed % 4], c = std::cos(a), s = std::sin(a);
      const int columns = GridColumns(count);
      b.x0 = 1000;
      b.y0 = 2000;
      b.millimetres = true;
      for (int i = 0; i < count; ++i) {
        // Spacing 2.5 before rotation; the rotated coordinates are rounded to millimetres in At.
        const double u = 2.5 * (i % columns), v = 2.5 * (i / columns);
        b.Add(u * c - v * s, u * s + v * c);
      }
      break;
    }
    case JobKind::kShearedGrid: {
      const double shears[] = {0.3, 0.5, 0.25, 0.7};
      const double shear = shears[seed % 4];
      const int columns = GridColumns(count);
      b.x0 = 300;
      b.y0 = 400;
      b.millimetres = true;
      for (int i = 0; i < count; ++i) {
        const double u = 2.0 * (i % columns), v = 1.6 * (i / columns);
        // Each row shifts right by shear times its height, so the cells become parallelograms.
        b.Add(u + shear * v, v);
      }
      break;
    }
    case JobKind::kRepeated: {
      // Copies keep the plan position of a random base point. Every third copy gets a height 1
      // higher, which gives equal positions with different heights.
      const int base = (count + 1) / 2;
      b.Scatter(base, 100, 100, 0);
      for (int i = 0; base + i < count; ++i) {
        Point3 p = b.job.points[b.random.Index(static_cast<size_t>(base))];
        if (i % 3 == 0)
          p.z += 1;
        b.job.points.push_back(p);
      }
      // Copies spread through the input, not after their originals.
      for (size_t i = b.job.points.size(); i > 1; --i)
        std::swap(b.job.points[i - 1], b.job.points[b.random.Index(i)]);
      break;
    }
    case JobKind::kNearlyRepeated: {
      const double within[] = {0.0, 0.3, -0.6, 0.9, -0.95};
      // All of these fractions are smaller than 1 in magnitude, so each copy stays within the
      // tolerance, apart from the exact seventh copies.
      AddMovedCopies(b, count, within, 5, false);
      break;
    }
    case JobKind::kJustBeyondTolerance: {
      const double beyond[] = {1.05, -1.2, 1.5, -2.0, 3.0};
      // All of these fractions are larger than 1 in magnitude, and the seventh copies sit one
      // double past the tolerance.
      AddMovedCopies(b, count, beyond, 5, true);
      break;
    }
    case JobKind::kRings:
      Rings(b, count);
      break;
    case JobKind::kRingsMillimetres:
      b.millimetres = true;
      Rings(b, count);
      break;
    case JobKind::kCollinear:
      Collinear(b, count);
      break;
    case JobKind::kSurvey5e5:
    case JobKind::kSurvey5e6:
    case JobKind::kSurvey1e7:
      // The offsets grow the coordinates to 5e5, 5e6 or 1e7, while the site stays 2000 by 1500 at
      // millimetre resolution.
      b.x0 = kind == JobKind::kSurvey5e5 ? 5e5 : (kind == JobKind::kSurvey5e6 ? 5e6 : 1e7);
      b.y0 = kind == JobKind::kSurvey1e7 ? 1e7 : 5.4e6;
      b.millimetres = true;
      b.Scatter(count, 2000, 1500, 0);
      break;
    case JobKind::kUnitSquare:
      b.Scatter(count, 1, 1, 0);
      break;
    case JobKind::kMillimetreSquare:
      b.Scatter(count, 1e-3, 1e-3, 0);
      break;
    case JobKind::kTerrain:
      Terrain(b, count);
      break;
    case JobKind::kConvexBoundary:
      ConvexWithHoles(b, count);
      break;
    case JobKind::kConcaveBoundary:
      b.x0 = 512000;
      b.y0 = 5403000;
      b.millimetres = true;
      ConcaveWithHoles(b, count, 0);
      break;
    case JobKind::kCrossingBreaklines: {
      const int holes = ConvexWithHoles(b, count);
      // The closed rings' corners come first, one for each segment.
      const size_t first = b.job.breaklines.size();
      // loose counts the scattered points after the ring corners.
      const size_t loose = b.job.points.size() - first;
      // Between 2 and 25 segments: count 400 gives 12.
      const int segments = std::min(25, 2 + count / 40);
      // Plain breaklines (code 0), more boundary (code 1) and codes beyond
      // the classes, between loose points inside and outside: they cross
      // one another, the boundary and the holes.
      const int16_t codes[] = {0, 1, static_cast<int16_t>(holes + 3)};
      // A pair with the same plan position adds no segment, so fewer segments than planned can
      // result.
      for (int i = 0; loose >= 2 && i < segments; ++i) {
        const Point3 a = b.job.points[first + b.random.Index(loose)];
        const Point3 c = b.job.points[first + b.random.Index(loose)];
        if (a.x != c.x || a.y != c.y)
          b.Segment(a, c, codes[b.random.Below(3)]);
      }
      // One segment whose far end matches no point: dropped.
      if (loose >= 1) {
        const Point3 a = b.job.points[first];
        b.Segment(a, Point3{a.x + 0.5, a.y + 0.25, a.z}, 0);
      }
      break;
    }
    case JobKind::kOpenBoundary:
      // The seed's parity chooses whether one or two segments are missing.
      ConcaveWithHoles(b, count, 1 + static_cast<int>(seed % 2));
      break;
    case JobKind::kHolesWithoutBoundary: {
      // A star with code 2 inside a convex ring with code 3, and no ring with code 1.
      b.Ring(b.Star(50, 50, 20, 8, 0.2), 2);
      b.Ring(b.Convex(50, 50, 40, 30, 6), 3);
      b.Scatter(std::max(0, count - static_cast<int>(b.job.points.size())), 100, 100, 0);
      const Point3 a = b.job.points.front(), c = b.job.points.back();
      // Joins the first star corner to the last point added, which is a scattered point or, when
      // nothing was scattered, the last convex corner.
      b.Segment(a, c, 0);
      break;
    }
    case JobKind::kCrowdedClusters: {
      // Nine points in ten within a few tenths of four centres, the rest
      // spread thinly: the point cells are sized for the clusters.
      double centres[4][2];
      for (auto& c : centres) {
        // Centres kept 5 away from the edges hold the clusters inside the 50 by 50 site.
        c[0] = b.random.Uniform(5, 45);
        c[1] = b.random.Uniform(5, 45);
      }
      while (static_cast<int>(b.job.points.size()) < count) {
        const size_t k = b.job.points.size();
        // Indices 9, 19, 29, … are spread over the site, and the others cycle through the four
        // centres.
        if (k % 10 == 9) {
          b.Add(b.random.Uniform(0, 50), b.random.Uniform(0, 50));
          continue;
        }
        const double* c = centres[k % 4];
        b.Add(c[0] + 0.3 * b.random.Gauss(), c[1] + 0.3 * b.random.Gauss());
      }
      break;
    }
    case JobKind::kCount:
      break;
  }
  // Counted from the final segments, so segments added by any case are included.
  b.job.lineClassCount = CountLineCodes(b.job.breaklines);
  b.job.option = option;
  return std::move(b.job);
}

// Counts distinct codes between 0 and 255: the codes {0, 1, 1, 2, 300} give 3.
int16_t CountLineCodes(const std::vector<BreakLine>& breaklines) {
  std::set<int16_t> codes;
  for (const BreakLine& b : breaklines)
    if (b.code >= 0 && b.code <= 255)
      codes.insert(b.code);
  return static_cast<int16_t>(codes.size());
}

// Runs without cancelling; the points are copied, so the job is left as it was.
TriangulationRun TriangulateJob(const TinJob& job, SearchKind search) {
  return Triangulate(job.points, job.option, 0, job.breaklines, job.lineClassCount, search);
}

namespace {

std::string TriangleText(const Triangle& t) {
  std::string text;
  char buffer[80];
  for (const Point3& p : t) {
    // %.17g writes enough digits to tell any two doubles apart.
    std::snprintf(buffer, sizeof buffer, " (%.17g %.17g %.17g)", p.x, p.y, p.z);
    text += buffer;
  }
  return text;
}

}  // namespace

// Reports the first difference, checked in this order: result, kept count, first unequal triangle,
// triangle count. An empty string means the runs agree bit for bit.
std::string RunDifference(const TriangulationRun& fast, const TriangulationRun& written) {
  if (fast.result != written.result)
    return "result " + std::to_string(fast.result) + " fast, " + std::to_string(written.result) +
           " written";
  if (fast.keptCount != written.keptCount)
    return "kept " + std::to_string(fast.keptCount) + " fast, " +
           std::to_string(written.keptCount) + " written";
  const size_t common = std::min(fast.triangles.size(), written.triangles.size());
  const size_t bytes = common * sizeof(Triangle);
  // One memcmp over the common prefix; the per-triangle scan runs only when it differs. Bitwise
  // comparison treats 0.0 and -0.0 as different.
  if (common > 0 && std::memcmp(fast.triangles.data(), written.triangles.data(), bytes) != 0) {
    for (size_t i = 0; i < common; ++i)
      if (std::memcmp(&fast.triangles[i], &written.triangles[i], sizeof(Triangle)) != 0)
        return "triangle " + std::to_string(i) + ": fast" + TriangleText(fast.triangles[i]) +
               ", written" + TriangleText(written.triangles[i]);
  }
  // This is reached only when the common prefix matches, so it reports extra or missing triangles
  // at the end.
  if (fast.triangles.size() != written.triangles.size())
    return std::to_string(fast.triangles.size()) + " triangles fast, " +
           std::to_string(written.triangles.size()) + " written";
  return "";
}

const char* SearchKindName(SearchKind search) {
  switch (search) {
    case SearchKind::kFast:
      return "fast";
    case SearchKind::kFastAlone:
      return "fast alone";
    case SearchKind::kFastAhead:
      return "fast, ahead on a thread";
    case SearchKind::kFastAheadInline:
      return "fast, ahead inline";
    case SearchKind::kCellWalk:
      return "written walk through the cells";
    case SearchKind::kWritten:
      return "written";
  }
  return "?";
}

std::string CompareSearches(const TinJob& job) {
  // The written search runs once and serves as the reference for every compared search.
  const TriangulationRun written = TriangulateJob(job, SearchKind::kWritten);
  for (SearchKind fast : kComparedSearches) {
    const std::string difference = RunDifference(TriangulateJob(job, fast), written);
    if (!difference.empty())
      return std::string(SearchKindName(fast)) + ": " + difference;
  }
  return "";
}

TinJob ShrinkSearchDifference(TinJob job) {
  // True while any compared search still disagrees with the written one.
  auto parts = [](const TinJob& j) { return !CompareSearches(j).empty(); };
  if (!parts(job))
    return job;
  // Halving chunks, points then segments, until no single one can go.
  for (bool progress = true; progress;) {
    progress = false;
    // Chunks halve from half the points down to 1. After a successful removal `at` stays put,
    // because the following points have moved into place. An empty point list still tries a chunk
    // of 1, which removes nothing.
    for (size_t chunk = std::max<size_t>(job.points.size() / 2, 1);; chunk /= 2) {
      for (size_t at = 0; at < job.points.size();) {
        TinJob trial = job;
        trial.points.erase(trial.points.begin() + static_cast<ptrdiff_t>(at),
                           trial.points.begin() +
                               static_cast<ptrdiff_t>(std::min(at + chunk, trial.points.size())));
        if (parts(trial)) {
          job = std::move(trial);
          progress = true;
        } else {
          at += chunk;
        }
      }
      // The pass over single points ends this round of halving.
      if (chunk <= 1)
        break;
    }
    for (size_t at = 0; at < job.breaklines.size();) {
      TinJob trial = job;
      trial.breaklines.erase(trial.breaklines.begin() + static_cast<ptrdiff_t>(at));
      // Removing a segment can remove the last use of a code, so the class count is recounted.
      trial.lineClassCount = CountLineCodes(trial.breaklines);
      if (parts(trial)) {
        job = std::move(trial);
        progress = true;
      } else {
        ++at;
      }
    }
  }
  // The outer loop repeats until a whole round removes nothing, because dropping segments can free
  // further points and the reverse.
  return job;
}

// A header line, then one line per point and one per segment, with every value at 17 significant
// digits.
std::string JobText(const TinJob& job) {
  std::string text = "option " + std::to_string(job.option) + ", " +
                     std::to_string(job.points.size()) + " points, " +
                     std::to_string(job.breaklines.size()) + " segments, " +
                     std::to_string(job.lineClassCount) + " line classes\n";
  char buffer[200];
  for (const Point3& p : job.points) {
    std::snprintf(buffer, sizeof buffer, "%.17g %.17g %.17g\n", p.x, p.y, p.z);
    text += buffer;
  }
  for (const BreakLine& b : job.breaklines) {
    std::snprintf(buffer, sizeof buffer, "%d %.17g %.17g %.17g %.17g %.17g %.17g\n", b.code, b.x1,
                  b.y1, b.z1, b.x2, b.y2, b.z2);
    text += buffer;
  }
  return text;
}

// The levels are cumulative. kCorners checks only that corners are kept points and distinct,
// kDistinct adds the repeat check, and any other level also limits each edge to two triangles. No
// hull or area check is made.
std::string CheckTriangleSet(const std::vector<Point3>& points,
                             const std::vector<Triangle>& triangles, SetChecks level) {
  std::map<Key, int> index;
  for (size_t i = 0; i < points.size(); ++i)
    index.emplace(KeyOf(points[i]), static_cast<int>(i));
  std::set<std::array<int, 3>> seen;
  std::map<std::pair<int, int>, int> edgeUse;
  for (const Triangle& t : triangles) {
    std::array<int, 3> corners;
    for (int j = 0; j < 3; ++j) {
      auto it = index.find(KeyOf(t[j]));
      if (it == index.end())
        return "a corner is not a kept point";
      corners[j] = it->second;
    }
    std::array<int, 3> sorted = corners;
    std::sort(sorted.begin(), sorted.end());
    if (sorted[0] == sorted[1] || sorted[1] == sorted[2])
      return "a triangle repeats a corner";
    if (level == SetChecks::kCorners)
      continue;
    if (!seen.insert(sorted).second)
      return "a triangle appears twice";
    if (level == SetChecks::kDistinct)
      continue;
    for (int j = 0; j < 3; ++j) {
      const int a = corners[j], b = corners[(j + 1) % 3];
      // Fails as soon as a third triangle uses an edge, whatever its direction.
      if (++edgeUse[{std::min(a, b), std::max(a, b)}] > 2)
        return "an edge has more than two triangles";
    }
  }
  return "";
}
