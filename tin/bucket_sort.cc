// Why the buckets give the stable sort's order: a point's bucket is the
// distance of its x from the least x in the integer order of doubles, shifted
// right, which never falls as x grows and is the same for equal x. So every
// point of a bucket comes before every point of a later bucket by
// ComparePoints, and sorting each bucket sorts the whole. Neither the
// spreading nor a bucket's sort keeps equal points in input order, which
// does not show: finite coordinates that compare equal have the same bits
// unless they are zeros of two signs, and a survey with a negative zero is
// left to the caller's stable sort. The buckets are spread in two rounds,
// into blocks of them and then each block into its own buckets: a block is
// a bucket of a coarser shift, so the same argument holds for both rounds.
#include "tin/bucket_sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/side_thread.h"

namespace {

// About this many points a bucket: a bucket's sort stays in the fastest cache.
constexpr int32_t kPointsPerBucket = 256;
// Buckets a block, 2^kBlockBits: a block of 32,000 to 64,000 points (0.8 to
// 1.5 MB) is spread into its buckets and they are sorted while it stays in
// the second-level cache, and the first round writes at few enough blocks' next
// slots for the cache to hold them all, however large the survey.
constexpr int32_t kBlockBits = 7;
// Below this many points a second thread does not pay for itself.
constexpr int32_t kLeastPointsToSplit = 200000;

// The x order as unsigned integers: increasing with x (finite, not -0).
inline uint64_t OrderKey(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

inline bool Sortable(double v) { return std::isfinite(v) && !(v == 0 && std::signbit(v)); }

// Buckets of keys shifted right by shift, numbered from first.
struct Buckets {
  uint64_t leastKey = 0;
  int32_t shift = 0;
  int64_t first = 0;
  int32_t Of(double x) const {
    return static_cast<int32_t>(static_cast<int64_t>((OrderKey(x) - leastKey) >> shift) - first);
  }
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

// Moves the points into their buckets, bucket b to start[b]..start[b + 1]
// - 1; next[b] comes in as start[b] and goes out as start[b + 1]. Each
// bucket in turn is filled from its next slots: the points there go to their
// own buckets' next slots, each taking the point it displaces on, until a
// point of this bucket comes round to the slot. Every point moves once.
// kChains slots are filled at a time, their moves taken in turn, so that a
// survey larger than the cache waits for several moves at once.
void Spread(Point3* points, const Buckets& buckets, int32_t count, const int32_t* start,
            int32_t* next) {
  constexpr int32_t kChains = 16;
  for (int32_t b = 0; b < count; ++b) {
    int32_t& fill = next[b];
    const int32_t end = start[b + 1];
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
          std::swap(carried[j], points[next[d]++]);
          ++j;
        }
      }
    }
  }
}

// ComparePoints(a, b) < 0 written out, without its call: the coordinates
// here are numbers, so two that are neither less nor greater are equal.
// Millimetre x repeat in a dense survey, so its ties are many.
void SortBucket(Point3* first, Point3* last) {
  std::sort(first, last, [](const Point3& a, const Point3& b) {
    return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z > b.z)));
  });
}

// Spreads blocks from..to - 1 into their buckets and sorts those.
struct Sorting {
  Point3* points;
  const int32_t* blockStart;
  uint64_t leastKey;
  int32_t shift, bucketsPerBlock;
  int32_t from, to;
};

void SortBlocks(void* context) {
  const Sorting& s = *static_cast<Sorting*>(context);
  int32_t start[(1 << kBlockBits) + 1], next[1 << kBlockBits];
  for (int32_t k = s.from; k < s.to; ++k) {
    Point3* block = s.points + s.blockStart[k];
    const int32_t size = s.blockStart[k + 1] - s.blockStart[k];
    if (size < 2)
      continue;
    const Buckets buckets{s.leastKey, s.shift, int64_t{k} * s.bucketsPerBlock};
    std::fill_n(next, s.bucketsPerBlock, 0);
    Counting counting{block, &buckets, 0, size, next};
    CountPoints(&counting);
    int32_t base = 0;
    for (int32_t b = 0; b < s.bucketsPerBlock; ++b) {
      start[b] = base;
      base += next[b];
      next[b] = start[b];
    }
    start[s.bucketsPerBlock] = size;
    Spread(block, buckets, s.bucketsPerBlock, start, next);
    for (int32_t b = 0; b < s.bucketsPerBlock; ++b)
      if (start[b + 1] - start[b] > 1)
        SortBucket(block + start[b], block + start[b + 1]);
  }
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
  // The buckets' shift gives at most the wanted number of them; a block's
  // shift is up to kBlockBits more.
  const uint64_t wanted = static_cast<uint64_t>(std::max(1, n / kPointsPerBucket));
  int32_t shift = 0;
  while (shift < 63 && ((most - least) >> shift) >= wanted)
    ++shift;
  Buckets blocks;
  blocks.leastKey = least;
  blocks.shift = std::min(shift + kBlockBits, 63);
  const int32_t blockCount = static_cast<int32_t>((most - least) >> blocks.shift) + 1;

  std::vector<int32_t> start, next, upperCounts;
  try {
    start.assign(static_cast<size_t>(blockCount) + 1, 0);
    next.assign(static_cast<size_t>(blockCount), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // next counts the points of each block, in two halves on large jobs.
  const bool split = n >= kLeastPointsToSplit;
  Counting lower{points, &blocks, 0, split ? n / 2 : n, next.data()};
  if (split) {
    try {
      upperCounts.assign(static_cast<size_t>(blockCount), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    Counting upper{points, &blocks, n / 2, n, upperCounts.data()};
    RunOnTwoThreads(CountPoints, &lower, &upper);
  } else {
    CountPoints(&lower);
  }
  int32_t base = 0;
  for (int32_t b = 0; b < blockCount; ++b) {
    const size_t k = static_cast<size_t>(b);
    start[k] = base;
    base += next[k] + (split ? upperCounts[k] : 0);
    next[k] = start[k];
  }
  start[static_cast<size_t>(blockCount)] = n;
  Spread(points, blocks, blockCount, start.data(), next.data());

  // The blocks in two runs of about half the points each.
  Sorting low{points, start.data(), least, shift, 1 << (blocks.shift - shift), 0, blockCount};
  if (split) {
    const int32_t middle = static_cast<int32_t>(
        std::upper_bound(start.begin(), start.end(), n / 2) - start.begin()) - 1;
    Sorting high = low;
    high.from = middle;
    low.to = middle;
    RunOnTwoThreads(SortBlocks, &low, &high);
  } else {
    SortBlocks(&low);
  }
  return true;
}
