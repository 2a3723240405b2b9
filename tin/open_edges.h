// The open-edge list that forms the advancing front, and the small geometric
// routines its users share: line equations, the seed's nearest neighbour and
// the order of the breakline records.
#pragma once

#include <cstdint>

#include "exchange/records.h"
#include "tin/state.h"

// lo and hi become the smaller and the larger of a and b (b, a when equal).
inline void OrderPair(double a, double b, double* lo, double* hi) {
  if (a < b) {
    *lo = a;
    *hi = b;
  } else {
    *lo = b;
    *hi = a;
  }
}

// The coordinates of a record's ends, read back from its box: the same
// doubles as the points' own (signs of zero included), without a visit to
// the points, which are rarely in cache when a record is tested.
struct RecordEnds {
  double fx, fy, tx, ty;
};
inline RecordEnds EndsOf(const OpenEdge& r) {
  const bool xHigh = (r.fromIsHigh & 1) != 0, yHigh = (r.fromIsHigh & 2) != 0;
  return RecordEnds{xHigh ? r.maxX : r.minX, yHigh ? r.maxY : r.minY,
                    xHigh ? r.minX : r.maxX, yHigh ? r.minY : r.maxY};
}

inline LineEquation LineOf(const OpenEdge& r) {
  return LineEquation{r.lineA, static_cast<double>(r.lineB), r.lineC};
}

// The line through (x1, y1) and (x2, y2) with B 1, or A 1 and B 0 when the
// line is vertical. Returns 0, or kCodeCoincidentLine when the points coincide.
int32_t LineThrough(double x1, double y1, double x2, double y2, LineEquation* line);

// Appends the record from-to with its opposite corner and line; fills the
// box and, under the cell filter, the cell. Returns 0, or kCodeEdgeListFull
// when edgeCapacity records are in use already.
int32_t AppendEdge(TriangulationState& state, int32_t from, int32_t to, int32_t opposite,
                   const LineEquation& line, const Point3* points);

// The point other than a nearest to a in plan; the lower index on equal
// distances, -1 when n < 2.
int32_t NearestPoint(int32_t a, int32_t n, const Point3* points);

// Descending maxY: negative when r1 lies higher, positive when lower.
int32_t CompareEdgesByMaxY(const OpenEdge& r1, const OpenEdge& r2);

// Sorts records 0 to count - 1 by CompareEdgesByMaxY; records of equal maxY
// keep their order. Their tags stay in place: this runs before any record
// is closed or given a cell.
void SortEdgesByMaxY(OpenEdge* edges, int32_t count);

// Sorts the breakline records (edges 0 to breaklineEdgeCount - 1) by
// SortEdgesByMaxY. False when the memory for the sort cannot be had.
bool SortBreaklineRecords(TriangulationState& state);
