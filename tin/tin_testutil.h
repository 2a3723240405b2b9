// Helpers for the triangulation tests: point sets from a fixed seed, a sink
// that keeps the triangles, and the invariants every triangulation must meet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/records.h"

using Triangle = std::array<Point3, 3>;

struct TriangulationRun {
  int32_t result = 0;
  int32_t keptCount = 0;
  std::vector<Point3> points;  // as the driver left them (sorted, compacted)
  std::vector<Triangle> triangles;
};

// Runs TriangulatePoints on a copy of points without breaklines.
// cancelAfter > 0 raises the cancel flag once that many triangles were emitted.
TriangulationRun Triangulate(std::vector<Point3> points, int32_t option, int32_t cancelAfter = 0);

std::vector<Point3> UniformPoints(int count, double x0, double y0, double size, uint32_t seed);
// Gaussian clusters of points around a few centres inside the square.
std::vector<Point3> ClusteredPoints(int count, double x0, double y0, double size, uint32_t seed);
// A cols by rows grid of spacing 1 from (x0, y0).
std::vector<Point3> GridPoints(int cols, int rows, double x0, double y0);

// Area of the convex hull of the points in plan.
double HullArea(const std::vector<Point3>& points);

// Checks that each corner is one of points, that no triangle repeats, that
// every edge has at most two triangles and exactly one only on the convex
// hull, and that the areas add up to the hull's area. Empty when all hold.
std::string CheckTriangulationInvariants(const std::vector<Point3>& points,
                                         const std::vector<Triangle>& triangles);
