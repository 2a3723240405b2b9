// Sorting and duplicate removal in one pass over the x-sorted points: each
// kept point flags the later points inside its tolerance square.
#include "tin/prepare_points.h"

#include <algorithm>
#include <memory>
#include <new>

#include "exchange/result_code.h"
#include "platform/side_thread.h"
#include "tin/bucket_sort.h"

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
// Below this many points the buckets would hold a handful each.
constexpr int32_t kLeastPointsInBuckets = 1024;

// Points that compare equal differ at most in the sign of a zero; a stable
// sort keeps their input order so that the kept one is always the same. The
// buckets sort in place to the same bytes (see bucket_sort.cc) where they
// may. Else, on large jobs, the upper half is sorted on a side thread while
// this one sorts the lower, and the halves are merged: the merge takes equal
// points from the lower half first, so the order is the one stable sort's.
void SortPoints(Point3* points, int32_t n) {
  if (n >= kLeastPointsInBuckets && SortPointsInBuckets(points, n))
    return;
  if (n >= kLeastPointsToSplit) {
    PointRange lower{points, points + n / 2}, upper{points + n / 2, points + n};
    RunOnTwoThreads(SortRange, &lower, &upper);
    std::inplace_merge(points, points + n / 2, points + n, PointBefore);
    return;
  }
  std::stable_sort(points, points + n, PointBefore);
}

// Flags the points after the kept point j that lie in its tolerance square:
// x at most x + tolerance (they are sorted by x, so none lies below) and y
// within the tolerance (NearlyEqual). Points of equal x follow one another
// in ascending y, so in such a run (a column of a gridded survey) the ones
// near y lie together: they are found by halving instead of read one by one,
// which made a grid cost the square of its column length.
void DropNearPoints(const TriangulationState& state, const Point3* points, int32_t n, int32_t j,
                    uint8_t* dropped) {
  const double y = points[j].y, tolerance = state.tolerance;
  const double limit = points[j].x + tolerance;
  for (int32_t k = j + 1; k < n && points[k].x <= limit;) {
    const double x = points[k].x;
    // The run of this x is [k, end): galloping to its end, then halving.
    int32_t end = k + 1;
    if (end < n && points[end].x == x) {
      int32_t inside = end, step = 1;
      while (inside + step < n && points[inside + step].x == x) {
        inside += step;
        step *= 2;
      }
      int32_t outside = std::min(inside + step, n);
      while (outside - inside > 1) {
        const int32_t middle = inside + (outside - inside) / 2;
        if (points[middle].x == x)
          inside = middle;
        else
          outside = middle;
      }
      end = outside;
    }
    // y - points' y rounds monotonically in their y: those below the square
    // come first, then those in it (the differences NearlyEqual takes).
    const Point3* first = std::partition_point(
        points + k, points + end, [&](const Point3& p) { return p.y - y < -tolerance; });
    for (const Point3* p = first; p != points + end && p->y - y <= tolerance; ++p)
      dropped[p - points] = 1;
    k = end;
  }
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
    DropNearPoints(state, points, n, j, dropped.get());
    if (droppedCount > 0)
      points[j - droppedCount] = points[j];
  }
  *count = n - droppedCount;
  return 0;
}
