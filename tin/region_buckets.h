// The breakline records by horizontal band of y, so that a point-in-region
// test reads only the records its ray's height meets instead of every record
// above the point.
#pragma once

#include <cstdint>

#include "tin/state.h"

// Lists the breakline records (edges 0 to breaklineEdgeCount - 1) in the
// bands their y ranges touch and turns the bands on; leaves them off when
// the memory cannot be had.
void BuildRegionBuckets(TriangulationState& state);

// Band of y, clamped, monotone in y: a record with minY <= y <= maxY is
// listed in the band of y.
inline int32_t RegionBucketOf(const RegionBuckets& b, double y) {
  return ClampedCell((y - b.originY) * b.inverseHeight, b.count);
}
