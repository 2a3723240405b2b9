// Sorting and duplicate removal in one pass over the x-sorted points: each
// kept point flags the later points inside its tolerance square.
#include "tin/prepare_points.h"

#include <algorithm>
#include <memory>
#include <new>

#include "exchange/result_code.h"

int32_t ComparePoints(const Point3& a, const Point3& b) {
  if (a.x < b.x)
    return -1;
  if (a.x > b.x)
    return 1;
  if (a.y < b.y)
    return -1;
  if (a.y > b.y)
    return 1;
  if (a.z > b.z)
    return -1;
  if (a.z < b.z)
    return 1;
  return 0;
}

int32_t PreparePoints(TriangulationState& state, int32_t* count, Point3* points) {
  const int32_t n = *count;
  // Points that compare equal differ at most in the sign of a zero; the
  // stable sort keeps their input order so that the kept one is always the same.
  std::stable_sort(points, points + n,
                   [](const Point3& a, const Point3& b) { return ComparePoints(a, b) < 0; });
  std::unique_ptr<uint8_t[]> dropped(new (std::nothrow) uint8_t[static_cast<size_t>(n)]());
  if (!dropped)
    return kCodeDuplicateFlags;

  state.minY = 1e30;
  state.maxY = -1e30;
  int32_t droppedCount = 0;
  for (int32_t j = 0; j < n; ++j) {
    const double y = points[j].y;
    if (y < state.minY)
      state.minY = y;
    if (y > state.maxY)
      state.maxY = y;
    if (dropped[j]) {
      ++droppedCount;
      continue;
    }
    const double limit = points[j].x + state.tolerance;
    for (int32_t k = j + 1; k < n; ++k) {
      if (points[k].x > limit)
        break;
      if (NearlyEqual(state, points[k].y, y))
        dropped[k] = 1;
    }
    if (droppedCount > 0)
      points[j - droppedCount] = points[j];
  }
  *count = n - droppedCount;
  return 0;
}
