// The scan over the open-edge list, cheapest skips first: records already
// worked, the breakline band below the triangle, closed records, other grid
// strips, then box overlap before any line is evaluated.
#include "tin/check_triangle.h"

#include "tin/open_edges.h"
#include "tin/regions.h"

namespace {

inline double SideValue(double a, double b, double c, double x, double y) {
  return a * x + b * y - c;
}

// A proper crossing of record r (ends f, t) with the new side from corner v
// to the candidate c along line: both pairs of side values strictly opposite.
inline bool CrossesSide(const LineEquation& line, const OpenEdge& r, const Point3& f,
                        const Point3& t, const Point3& v, const Point3& c) {
  if (!(SideValue(line.a, line.b, line.c, f.x, f.y) * SideValue(line.a, line.b, line.c, t.x, t.y) <
        0))
    return false;
  return SideValue(r.lineA, r.lineB, r.lineC, v.x, v.y) *
             SideValue(r.lineA, r.lineB, r.lineC, c.x, c.y) <
         0;
}

}  // namespace

int32_t CheckTriangle(TriangulationState& state, const Point3* points, int32_t S, int32_t E,
                      int32_t c) {
  const Point3& pc = points[c];
  if (state.regionCheck == 1) {
    const double cx = (state.edgeSumX + pc.x) / 3;
    const double cy = (state.edgeSumY + pc.y) / 3;
    if (IsExcludedPosition(state, cx, cy, points))
      return 1;
  }
  const double boxMinX = pc.x < state.edgeMinX ? pc.x : state.edgeMinX;
  const double boxMaxX = pc.x > state.edgeMaxX ? pc.x : state.edgeMaxX;
  const double boxMinY = pc.y < state.edgeMinY ? pc.y : state.edgeMinY;
  const double boxMaxY = pc.y > state.edgeMaxY ? pc.y : state.edgeMaxY;

  int32_t keyLow = S < E ? S : E;
  int32_t keyHigh = S < E ? E : S;
  if (c < keyLow)
    keyLow = c;
  if (c > keyHigh)
    keyHigh = c;
  const int64_t keySum = int64_t{S} + E + c;

  const Point3& ps = points[S];
  const Point3& pe = points[E];
  if (LineThrough(pc.x, pc.y, ps.x, ps.y, &state.sideLineStart) != 0)
    return 1;
  if (LineThrough(pc.x, pc.y, pe.x, pe.y, &state.sideLineEnd) != 0)
    return 1;
  state.matchStart = -1;
  state.matchEnd = -1;

  const int32_t breaklineCount = state.breaklineEdgeCount;
  int32_t first = state.currentEdge + 1;
  if (state.currentEdge < breaklineCount || state.fullScan)
    first = 0;
  const bool columnSwitch = state.cellFilter && state.edgeCellColumn >= 0;
  const bool rowSwitch = state.cellFilter && state.edgeCellRow >= 0;
  const bool skipClosed = state.lineClassCount == 0;
  const int8_t edgeColumn = state.edgeCellColumn;
  const int8_t edgeRow = state.edgeCellRow;
  const bool defer = state.deferCrossingCheck != 0;
  const LineEquation& start = state.sideLineStart;
  const LineEquation& end = state.sideLineEnd;
  const OpenEdge* edges = state.edges.get();
  const int32_t last = state.lastEdge;

  for (int32_t i = first; i <= last; ++i) {
    const OpenEdge& r = edges[i];
    if (i < breaklineCount && r.maxY < boxMinY) {
      // Every later breakline record lies lower still.
      i = breaklineCount - 1;
      continue;
    }
    if (skipClosed && r.closed)
      continue;
    if (columnSwitch && r.cellColumn >= 0 && r.cellColumn != edgeColumn)
      continue;
    if (rowSwitch && r.cellRow >= 0 && r.cellRow != edgeRow)
      continue;
    const int32_t from = r.from, to = r.to;
    if (r.opposite != -1) {
      const int32_t o = r.opposite;
      int32_t low = from < to ? from : to;
      int32_t high = from < to ? to : from;
      if (o < low)
        low = o;
      if (o > high)
        high = o;
      if (low == keyLow && high == keyHigh && int64_t{from} + to + o == keySum)
        return 1;
    }
    if ((from == S && to == E) || (from == E && to == S))
      continue;
    if (from == c || to == c) {
      if (from == S || to == S)
        state.matchStart = i;
      if (from == E || to == E)
        state.matchEnd = i;
      continue;
    }
    if (!(r.minX < boxMaxX && r.minY < boxMaxY && r.maxX > boxMinX && r.maxY > boxMinY))
      continue;
    if (defer)
      continue;
    const Point3& pf = points[from];
    const Point3& pt = points[to];
    if ((from != S && to != S && CrossesSide(start, r, pf, pt, ps, pc)) ||
        (from != E && to != E && CrossesSide(end, r, pf, pt, pe, pc))) {
      state.matchStart = -1;
      state.matchEnd = -1;
      return 1;
    }
  }
  return 0;
}
