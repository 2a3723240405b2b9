// Helpers for the triangulation tests: point sets from a fixed seed, a sink
// that keeps the triangles, and the invariants every triangulation must meet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/records.h"
#include "tin/state.h"

using Triangle = std::array<Point3, 3>;

struct TriangulationRun {
  int32_t result = 0;
  int32_t keptCount = 0;
  std::vector<Point3> points;  // as the driver left them (sorted, compacted)
  std::vector<Triangle> triangles;
};

// Runs TriangulatePoints on a copy of points without breaklines.
// cancelAfter > 0 raises the cancel flag once that many triangles were emitted.
TriangulationRun Triangulate(std::vector<Point3> points, int32_t option, int32_t cancelAfter = 0,
                             const std::vector<BreakLine>& breaklines = {},
                             int16_t lineClassCount = 0);

std::vector<Point3> UniformPoints(int count, double x0, double y0, double size, uint32_t seed);
// Gaussian clusters of points around a few centres inside the square.
std::vector<Point3> ClusteredPoints(int count, double x0, double y0, double size, uint32_t seed);
// A cols by rows grid of spacing 1 from (x0, y0).
std::vector<Point3> GridPoints(int cols, int rows, double x0, double y0);

// Area of the convex hull of the points in plan.
double HullArea(const std::vector<Point3>& points);

// Checks that each corner is one of points, that no triangle repeats, that
// every point is a corner (when there are triangles), that every edge has at
// most two triangles and exactly one only on the convex hull, and that the
// areas add up to the hull's area. Empty when all hold.
std::string CheckTriangulationInvariants(const std::vector<Point3>& points,
                                         const std::vector<Triangle>& triangles);

// A working state over points (sorted by x) as the driver leaves it before
// the front starts: tolerance, 5 records per point, zeroed angle sums, no
// records yet, and currentEdge past the end of the list.
struct FrontFixture {
  explicit FrontFixture(std::vector<Point3> sortedPoints, double tolerance = 1e-9);
  int32_t n() const { return static_cast<int32_t>(points.size()); }
  // Appends the record from-to (its own line) with opposite; its index.
  int32_t Add(int32_t from, int32_t to, int32_t opposite);
  // Searches over the edge S-E with currentLine set to its line.
  int32_t Find(int32_t S, int32_t E, int32_t D, int32_t* P, int32_t keepSide = 0);

  std::vector<Point3> points;
  TriangulationState state;
};
