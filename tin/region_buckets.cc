// Counting sort of the breakline records into bands of y.
#include "tin/region_buckets.h"

#include <algorithm>
#include <new>

void BuildRegionBuckets(TriangulationState& state) {
  RegionBuckets& b = state.regionBuckets;
  const int32_t records = state.breaklineEdgeCount;
  if (records == 0)
    return;
  double low = state.edges[0].minY, high = state.edges[0].maxY;
  for (int32_t i = 1; i < records; ++i) {
    low = std::min(low, state.edges[i].minY);
    high = std::max(high, state.edges[i].maxY);
  }
  // Band count is the record count, capped at 1 << 20, so a small set gets one band per record.
  b.count = std::min(records, int32_t{1} << 20);
  b.originY = low;
  // When every record has one y, the scale is 0 and every y falls in a single band.
  b.inverseHeight = high > low ? b.count / (high - low) : 0;
  // Each record is listed once in every band it touches.
  int64_t listed = 0;
  for (int32_t i = 0; i < records; ++i)
    listed += RegionBucketOf(b, state.edges[i].maxY) - RegionBucketOf(b, state.edges[i].minY) + 1;
  // Returns before b.on is set, so PointInClass keeps scanning every record.
  if (listed > INT32_MAX)
    return;
  b.start.reset(new (std::nothrow) int32_t[static_cast<size_t>(b.count) + 1]());
  b.records.reset(new (std::nothrow) int32_t[static_cast<size_t>(listed)]);
  if (!b.start || !b.records)
    return;
  int32_t* start = b.start.get();
  // Band k's count goes into start[k + 1] so that the running sum below leaves start[k] at band
  // k's first slot.
  for (int32_t i = 0; i < records; ++i)
    for (int32_t k = RegionBucketOf(b, state.edges[i].minY),
                 end = RegionBucketOf(b, state.edges[i].maxY);
         k <= end; ++k)
      ++start[k + 1];
  for (int32_t k = 0; k < b.count; ++k)
    start[k + 1] += start[k];
  // Filling advances start[k] to band k's end.
  for (int32_t i = 0; i < records; ++i)
    for (int32_t k = RegionBucketOf(b, state.edges[i].minY),
                 end = RegionBucketOf(b, state.edges[i].maxY);
         k <= end; ++k)
      b.records[start[k]++] = i;
  // Shifting restores the starts: counts 2 and 1 give [0,2,3], [2,3,3] after filling, then [0,2,3]
  // again.
  for (int32_t k = b.count; k > 0; --k)
    start[k] = start[k - 1];
  start[0] = 0;
  b.on = true;
}
