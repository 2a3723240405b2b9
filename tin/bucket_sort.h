// The points sorted in buckets of x, in place: one pass moves them into
// blocks by the leading bits of their x, then each block, in cache, into
// buckets by the next bits, and each bucket is sorted alone, instead of the
// whole survey being merged pass after pass through a scratch copy.
#pragma once

#include <cstdint>

#include "exchange/records.h"

// Sorts points into the order a stable sort by ComparePoints gives, the same
// bytes in the same places. False, with the points unchanged, when a
// coordinate is not a finite number or is a negative zero (equal points could
// then differ in the sign of a zero, and only a stable sort keeps which comes
// first), or the memory for the buckets cannot be had; the caller sorts them
// whole then.
bool SortPointsInBuckets(Point3* points, int32_t n);
