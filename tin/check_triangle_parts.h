// The pieces of the admissibility test that the written scan and the scan of
// the record cells share: one candidate's set-up and the tests of one record.
#pragma once

#include <cstdint>

#include "exchange/records.h"
#include "tin/open_edges.h"
#include "tin/regions.h"
#include "tin/state.h"

namespace check_parts {

inline double SideValue(double a, double b, double c, double x, double y) {
  return a * x + b * y - c;
}

// A proper crossing of record r (ends f, t) with the new side from corner v
// to the candidate c along line: both pairs of side values strictly opposite.
inline bool CrossesSide(const LineEquation& line, const OpenEdge& r, const RecordEnds& e,
                        const Point3& v, const Point3& c) {
  if (!(SideValue(line.a, line.b, line.c, e.fx, e.fy) *
            SideValue(line.a, line.b, line.c, e.tx, e.ty) <
        0))
    return false;
  return SideValue(r.lineA, r.lineB, r.lineC, v.x, v.y) *
             SideValue(r.lineA, r.lineB, r.lineC, c.x, c.y) <
         0;
}

// What one candidate triangle S, E, c is tested with.
struct Candidate {
  int32_t S, E, c;
  const Point3 *ps, *pe, *pc;
  double minX, maxX, minY, maxY;
  int32_t keyLow, keyHigh;
  int64_t keySum;
  bool defer;
};

// Whether record r's box overlaps the candidate's (strictly: boxes that only
// touch do not), without a branch.
inline bool OverlapsBox(const OpenEdge& r, const Candidate& k) {
  return (r.minX < k.maxX) & (r.minY < k.maxY) & (r.maxX > k.minX) & (r.maxY > k.minY);
}

// The skips of the closed flag and the grid strips.
struct StripFilter {
  bool skipClosed, columnSwitch, rowSwitch;
  int8_t column, row;
  bool Skips(EdgeTag t) const {
    if (skipClosed && t.closed)
      return true;
    if (columnSwitch && t.cellColumn >= 0 && t.cellColumn != column)
      return true;
    return rowSwitch && t.cellRow >= 0 && t.cellRow != row;
  }
};

inline StripFilter FilterOf(const TriangulationState& state) {
  StripFilter f;
  f.skipClosed = state.lineClassCount == 0;
  f.columnSwitch = state.cellFilter && state.edgeCellColumn >= 0;
  f.rowSwitch = state.cellFilter && state.edgeCellRow >= 0;
  f.column = state.edgeCellColumn;
  f.row = state.edgeCellRow;
  return f;
}

inline int32_t FirstRecord(const TriangulationState& state) {
  if (state.currentEdge < state.breaklineEdgeCount || state.fullScan)
    return 0;
  return state.currentEdge + 1;
}

// The tests that follow the strip skips, for record i. Returns true when the
// record rejects the candidate.
inline bool Rejects(TriangulationState& state, const Candidate& k, int32_t i) {
  const OpenEdge& r = state.edges[i];
  const int32_t from = r.from, to = r.to;
  if (r.opposite != -1) {
    const int32_t o = r.opposite;
    int32_t low = from < to ? from : to;
    int32_t high = from < to ? to : from;
    if (o < low)
      low = o;
    if (o > high)
      high = o;
    if (low == k.keyLow && high == k.keyHigh && int64_t{from} + to + o == k.keySum)
      return true;  // the triangle exists already
  }
  if ((from == k.S && to == k.E) || (from == k.E && to == k.S))
    return false;
  if (from == k.c || to == k.c) {
    // The last such record in list order is the one with the highest index.
    if ((from == k.S || to == k.S) && i > state.matchStart)
      state.matchStart = i;
    if ((from == k.E || to == k.E) && i > state.matchEnd)
      state.matchEnd = i;
    return false;
  }
  if (!OverlapsBox(r, k))
    return false;
  if (k.defer && state.crossingSeen)
    return false;
  const RecordEnds ends = EndsOf(r);
  const bool crosses =
      (from != k.S && to != k.S && CrossesSide(state.sideLineStart, r, ends, *k.ps, *k.pc)) ||
      (from != k.E && to != k.E && CrossesSide(state.sideLineEnd, r, ends, *k.pe, *k.pc));
  if (!crosses)
    return false;
  if (k.defer) {
    state.crossingSeen = true;  // the driver's test of the chosen triangle
    return false;
  }
  state.matchStart = -1;
  state.matchEnd = -1;
  return true;
}

// The tests before any record: the centroid's region, then the candidate's
// box, key and side lines. Returns 1 when the candidate is rejected already.
inline int32_t PrepareCandidate(TriangulationState& state, const Point3* points, int32_t S,
                                int32_t E, int32_t c, Candidate* candidate) {
  const Point3& pc = points[c];
  if (state.regionCheck == 1) {
    const double cx = (state.edgeSumX + pc.x) / 3;
    const double cy = (state.edgeSumY + pc.y) / 3;
    if (IsExcludedPosition(state, cx, cy, points))
      return 1;
  }
  Candidate& k = *candidate;
  k.S = S;
  k.E = E;
  k.c = c;
  k.ps = &state.edgeStart;
  k.pe = &state.edgeEnd;
  k.pc = &pc;
  k.minX = pc.x < state.edgeMinX ? pc.x : state.edgeMinX;
  k.maxX = pc.x > state.edgeMaxX ? pc.x : state.edgeMaxX;
  k.minY = pc.y < state.edgeMinY ? pc.y : state.edgeMinY;
  k.maxY = pc.y > state.edgeMaxY ? pc.y : state.edgeMaxY;
  k.keyLow = S < E ? S : E;
  k.keyHigh = S < E ? E : S;
  if (c < k.keyLow)
    k.keyLow = c;
  if (c > k.keyHigh)
    k.keyHigh = c;
  k.keySum = int64_t{S} + E + c;
  k.defer = state.deferCrossingCheck != 0;

  if (LineThrough(pc.x, pc.y, k.ps->x, k.ps->y, &state.sideLineStart) != 0)
    return 1;
  if (LineThrough(pc.x, pc.y, k.pe->x, k.pe->y, &state.sideLineEnd) != 0)
    return 1;
  state.matchStart = -1;
  state.matchEnd = -1;
  state.crossingSeen = false;
  return 0;
}

}  // namespace check_parts
