// Point preparation: the points sorted by x (then y, then z descending) and
// cleared of points that lie within the tolerance of an earlier kept point.
#pragma once

#include <cstdint>

#include "exchange/records.h"
#include "tin/state.h"

// The sort order of the points: x, then y ascending, then z descending, exact.
int32_t ComparePoints(const Point3& a, const Point3& b);

// 1 when a and b differ by at most the run's tolerance, else 0.
inline int32_t NearlyEqual(const TriangulationState& state, double a, double b) {
  double d = a - b;
  if (d < 0)
    d = -d;
  return d <= state.tolerance ? 1 : 0;
}

// Sorts and compacts points in place; *count becomes the number kept. Sets
// minY and maxY over all points handed in. Returns 0, or kCodeDuplicateFlags
// when the duplicate flags cannot be allocated (then nothing is compacted).
int32_t PreparePoints(TriangulationState& state, int32_t* count, Point3* points);
