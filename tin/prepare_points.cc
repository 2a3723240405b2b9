// Sorting and duplicate removal in one pass over the x-sorted points: each
// kept point flags the later points inside its tolerance square.
#include "tin/prepare_points.h"

#include <algorithm>
#include <memory>
#include <new>

#include "exchange/result_code.h"
#include "platform/side_thread.h"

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

namespace {

bool PointBefore(const Point3& a, const Point3& b) { return ComparePoints(a, b) < 0; }

struct PointRange {
  Point3* first;
  Point3* last;
};

void SortRange(void* context) {
  const PointRange& range = *static_cast<PointRange*>(context);
  std::stable_sort(range.first, range.last, PointBefore);
}

// Below this many points a second thread does not pay for itself.
constexpr int32_t kLeastPointsToSplit = 200000;

// Points that compare equal differ at most in the sign of a zero; a stable
// sort keeps their input order so that the kept one is always the same. On
// large jobs the upper half is sorted on a side thread while this one sorts
// the lower, and the halves are merged: the merge takes equal points from
// the lower half first, so the order is the one stable sort's.
void SortPoints(Point3* points, int32_t n) {
  if (n >= kLeastPointsToSplit) {
    PointRange upper{points + n / 2, points + n};
    if (SideThread* thread = StartSideThread(SortRange, &upper)) {
      std::stable_sort(points, points + n / 2, PointBefore);
      JoinSideThread(thread);
      std::inplace_merge(points, points + n / 2, points + n, PointBefore);
      return;
    }
  }
  std::stable_sort(points, points + n, PointBefore);
}

}  // namespace

int32_t PreparePoints(TriangulationState& state, int32_t* count, Point3* points) {
  const int32_t n = *count;
  SortPoints(points, n);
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
