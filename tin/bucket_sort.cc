// Why the buckets give the stable sort's order: a point's bucket is the
// distance of its x from the least x in the integer order of doubles, shifted
// right, which never falls as x grows and is the same for equal x. So every
// point of a bucket comes before every point of a later bucket by
// ComparePoints, and sorting each bucket sorts the whole. Neither the
// spreading nor a bucket's sort keeps equal points in input order, which
// does not show: finite coordinates that compare equal have the same bits
// unless they are zeros of two signs, and a survey with a negative zero is
// left to the caller's stable sort.
#include "tin/bucket_sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/side_thread.h"
#include "tin/prepare_points.h"

namespace {

// About this many points a bucket: a bucket's sort stays in the fastest cache.
constexpr int32_t kPointsPerBucket = 256;
// At most this many buckets: the moves read and write at every bucket's
// next slot, and the cache holds about this many of them.
constexpr int32_t kMostBuckets = 16384;
// Below this many points a second thread does not pay for itself.
constexpr int32_t kLeastPointsToSplit = 200000;

// The x order as unsigned integers: increasing with x (finite, not -0).
inline uint64_t OrderKey(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

inline bool Sortable(double v) { return std::isfinite(v) && !(v == 0 && std::signbit(v)); }

struct Buckets {
  uint64_t leastKey = 0;
  int32_t shift = 0;
  int32_t count = 1;
  int32_t Of(double x) const { return static_cast<int32_t>((OrderKey(x) - leastKey) >> shift); }
};

// Counts the points from..to - 1 into counts[bucket].
struct Counting {
  const Point3* points;
  const Buckets* buckets;
  int32_t from, to;
  int32_t* counts;
};

void CountPoints(void* context) {
  const Counting& c = *static_cast<Counting*>(context);
  for (int32_t i = c.from; i < c.to; ++i)
    ++c.counts[c.buckets->Of(c.points[i].x)];
}

// Sorts buckets from..to - 1 in place.
struct Sorting {
  Point3* points;
  const int32_t* start;
  int32_t from, to;
};

// Two points of a bucket mostly differ in x: that test is made here, and
// ComparePoints, a call away, is asked only on equal x.
void SortBuckets(void* context) {
  const Sorting& s = *static_cast<Sorting*>(context);
  for (int32_t b = s.from; b < s.to; ++b)
    std::sort(s.points + s.start[b], s.points + s.start[b + 1],
              [](const Point3& a, const Point3& b) {
                return a.x < b.x || (a.x == b.x && ComparePoints(a, b) < 0);
              });
}

}  // namespace

bool SortPointsInBuckets(Point3* points, int32_t n) {
  if (n < 2)
    return n >= 0;
  uint64_t least = UINT64_MAX, most = 0;
  for (int32_t i = 0; i < n; ++i) {
    const Point3& p = points[i];
    if (!Sortable(p.x) || !Sortable(p.y) || !Sortable(p.z))
      return false;
    const uint64_t key = OrderKey(p.x);
    least = std::min(least, key);
    most = std::max(most, key);
  }
  Buckets buckets;
  buckets.leastKey = least;
  const int32_t wanted = std::clamp(n / kPointsPerBucket, 1, kMostBuckets);
  while (buckets.shift < 63 && ((most - least) >> buckets.shift) >= static_cast<uint64_t>(wanted))
    ++buckets.shift;
  buckets.count = static_cast<int32_t>((most - least) >> buckets.shift) + 1;

  std::vector<int32_t> start, next, upperCounts;
  try {
    start.assign(static_cast<size_t>(buckets.count) + 1, 0);
    next.assign(static_cast<size_t>(buckets.count), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // next counts the points of each bucket, in two halves on large jobs.
  const bool split = n >= kLeastPointsToSplit;
  Counting lower{points, &buckets, 0, split ? n / 2 : n, next.data()};
  if (split) {
    try {
      upperCounts.assign(static_cast<size_t>(buckets.count), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    Counting upper{points, &buckets, n / 2, n, upperCounts.data()};
    RunOnTwoThreads(CountPoints, &lower, &upper);
  } else {
    CountPoints(&lower);
  }
  int32_t base = 0;
  for (int32_t b = 0; b < buckets.count; ++b) {
    const size_t k = static_cast<size_t>(b);
    start[k] = base;
    base += next[k] + (split ? upperCounts[k] : 0);
    next[k] = start[k];
  }
  start[static_cast<size_t>(buckets.count)] = n;

  // Each bucket in turn is filled from its next slots: the points there go
  // to their own buckets' next slots, each taking the point it displaces on,
  // until a point of this bucket comes round to the slot. Every point moves
  // once. kChains slots are filled at a time, their moves taken in turn, so
  // that a survey larger than the cache waits for several moves at once.
  constexpr int32_t kChains = 16;
  for (int32_t b = 0; b < buckets.count; ++b) {
    int32_t& fill = next[static_cast<size_t>(b)];
    const int32_t end = start[static_cast<size_t>(b) + 1];
    while (fill < end) {
      Point3 carried[kChains];
      int32_t slot[kChains];
      int32_t live = std::min(kChains, end - fill);
      for (int32_t j = 0; j < live; ++j) {
        slot[j] = fill + j;
        carried[j] = points[fill + j];
      }
      fill += live;
      while (live > 0) {
        for (int32_t j = 0; j < live;) {
          const int32_t d = buckets.Of(carried[j].x);
          if (d == b) {
            points[slot[j]] = carried[j];
            --live;
            carried[j] = carried[live];
            slot[j] = slot[live];
            continue;
          }
          std::swap(carried[j], points[next[static_cast<size_t>(d)]++]);
          ++j;
        }
      }
    }
  }

  // The buckets in two runs of about half the points each.
  Sorting low{points, start.data(), 0, buckets.count};
  if (split) {
    const int32_t middle = static_cast<int32_t>(
        std::upper_bound(start.begin(), start.end(), n / 2) - start.begin()) - 1;
    Sorting high{points, start.data(), middle, buckets.count};
    low.to = middle;
    RunOnTwoThreads(SortBuckets, &low, &high);
  } else {
    SortBuckets(&low);
  }
  return true;
}
