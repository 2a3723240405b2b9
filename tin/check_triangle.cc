// The scan over the open-edge list, cheapest skips first: records already
// worked, the breakline band below the triangle, closed records, other grid
// strips, then box overlap before any line is evaluated.
#include "tin/check_triangle.h"

#include <utility>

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

// What one candidate triangle S, E, c is tested with.
struct Candidate {
  int32_t S, E, c;
  const Point3 *ps, *pe, *pc;
  double minX, maxX, minY, maxY;
  int32_t keyLow, keyHigh;
  int64_t keySum;
  bool defer;
};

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

StripFilter FilterOf(const TriangulationState& state) {
  StripFilter f;
  f.skipClosed = state.lineClassCount == 0;
  f.columnSwitch = state.cellFilter && state.edgeCellColumn >= 0;
  f.rowSwitch = state.cellFilter && state.edgeCellRow >= 0;
  f.column = state.edgeCellColumn;
  f.row = state.edgeCellRow;
  return f;
}

int32_t FirstRecord(const TriangulationState& state) {
  if (state.currentEdge < state.breaklineEdgeCount || state.fullScan)
    return 0;
  return state.currentEdge + 1;
}

// The tests that follow the strip skips, for record i. Returns true when the
// record rejects the candidate.
inline bool Rejects(TriangulationState& state, const Point3* points, const Candidate& k,
                    int32_t i) {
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
  if (!(r.minX < k.maxX && r.minY < k.maxY && r.maxX > k.minX && r.maxY > k.minY))
    return false;
  if (k.defer)
    return false;
  const Point3& pf = points[from];
  const Point3& pt = points[to];
  if (from != k.S && to != k.S && CrossesSide(state.sideLineStart, r, pf, pt, *k.ps, *k.pc)) {
    state.matchStart = -1;
    state.matchEnd = -1;
    return true;
  }
  if (from != k.E && to != k.E && CrossesSide(state.sideLineEnd, r, pf, pt, *k.pe, *k.pc)) {
    state.matchStart = -1;
    state.matchEnd = -1;
    return true;
  }
  return false;
}

// Takes the live records of one cell chain into the scan list; records
// already worked, or closed while closed records are skipped, are dropped
// from the chain for good (the current record only moves forward).
int32_t TakeChain(TriangulationState& state, int32_t chain, bool skipClosed, int32_t count) {
  int32_t* head = &state.cellChainHead[chain];
  int32_t* next = state.nextInCell.get();
  const EdgeTag* tags = state.edgeTags.get();
  int32_t* list = state.scanList.get();
  int32_t previous = -1;
  for (int32_t i = *head; i != -1;) {
    const int32_t following = next[i];
    if (i <= state.currentEdge || (skipClosed && tags[i].closed)) {
      if (previous == -1)
        *head = following;
      else
        next[previous] = following;
      if (state.cellChainTail[chain] == i)
        state.cellChainTail[chain] = previous;
    } else {
      list[count++] = i;
      previous = i;
    }
    i = following;
  }
  return count;
}

// During one search the closed flags, the cell of the edge and the first
// record to scan do not change, so the front records that survive the closed
// and cell skips are gathered once, at the search's first candidate, and
// every further candidate of that search scans only them.
void GatherFrontRecords(TriangulationState& state) {
  const StripFilter filter = FilterOf(state);
  int32_t first = FirstRecord(state);
  if (first < state.breaklineEdgeCount)
    first = state.breaklineEdgeCount;
  int32_t count = 0;
  if (state.cellChainHead && first == state.currentEdge + 1 &&
      (filter.columnSwitch || filter.rowSwitch)) {
    // The chains of the edge's own strips and of the records spanning strips.
    const int32_t spanning = kCellKeys - 1;
    for (int32_t c = 0; c < kCellKeys; ++c) {
      if (filter.columnSwitch && c != filter.column && c != spanning)
        continue;
      for (int32_t r = 0; r < kCellKeys; ++r) {
        if (filter.rowSwitch && r != filter.row && r != spanning)
          continue;
        count = TakeChain(state, c * kCellKeys + r, filter.skipClosed, count);
      }
    }
    state.scanListCount = count;
    state.scanListState = kScanListReady;
    return;
  }
  const EdgeTag* tags = state.edgeTags.get();
  int32_t* list = state.scanList.get();
  for (int32_t i = first, last = state.lastEdge; i <= last; ++i)
    if (!filter.Skips(tags[i]))
      list[count++] = i;
  state.scanListCount = count;
  state.scanListState = kScanListReady;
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
  Candidate k;
  k.S = S;
  k.E = E;
  k.c = c;
  k.ps = &points[S];
  k.pe = &points[E];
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

  const StripFilter filter = FilterOf(state);
  const int32_t breaklineCount = state.breaklineEdgeCount;
  const int32_t last = state.lastEdge;
  int32_t i = FirstRecord(state);
  for (; i < breaklineCount && i <= last; ++i) {
    const OpenEdge& r = state.edges[i];
    // Every later breakline record lies lower still.
    if (r.maxY < k.minY)
      break;
    if (filter.Skips(state.edgeTags[i]))
      continue;
    if (Rejects(state, points, k, i))
      return 1;
  }
  if (i < breaklineCount)
    i = breaklineCount;

  if (state.scanListState == kScanListWanted)
    GatherFrontRecords(state);
  if (state.scanListState == kScanListReady) {
    int32_t* list = state.scanList.get();
    for (int32_t j = 0, count = state.scanListCount; j < count; ++j) {
      if (Rejects(state, points, k, list[j])) {
        // The candidates of one search tend to be rejected by the same
        // record: it is tried first for the next one.
        std::swap(list[0], list[j]);
        return 1;
      }
    }
    return 0;
  }
  for (; i <= last; ++i) {
    if (filter.Skips(state.edgeTags[i]))
      continue;
    if (Rejects(state, points, k, i))
      return 1;
  }
  return 0;
}
