// The triangulation driver: set-up of the working state, the seed triangle,
// and the front worked from its first record to its last while new records
// are appended behind.
#include "tin/triangulate.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "exchange/result_code.h"
#include "platform/large_pages.h"
#include "tin/breakline_edges.h"
#include "tin/check_triangle.h"
#include "tin/early_arrays.h"
#include "tin/edge_grid.h"
#include "tin/open_edges.h"
#include "tin/prepare_points.h"
#include "tin/record_cells.h"
#include "tin/region_buckets.h"
#include "tin/regions.h"
#include "tin/search_ahead.h"
#include "tin/state.h"
#include "tin/third_point.h"
#include "tin/third_point_cells.h"
#include "tin/third_point_fast.h"
#include "tin/third_point_walk.h"
#include "tin/tolerance.h"

namespace {

// Below this many points a side thread taking the arrays by point while the
// points are sorted saves less than it costs.
constexpr int32_t kLeastPointsToTakeEarly = 200000;

void Emit(const TriangleSink& sink, const Point3& a, const Point3& b, const Point3& c) {
  sink.emit(sink.context, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
}

// Working memory of the front. The open-edge list holds at most 5 records a
// point, but its chunks are taken as it grows. The scan list and the cell
// chains serve only the written admissibility scan.
int32_t AllocateFront(TriangulationState& state, int32_t keptCount, EarlyArrays& early) {
  const int64_t capacity = int64_t{5} * keptCount;
  if (capacity > INT32_MAX)
    return kCodeEdgeList;
  state.edgeCapacity = static_cast<int32_t>(capacity);
  state.lastEdge = -1;
  if (!state.fastSearch) {
    state.scanList.reset(new (std::nothrow) int32_t[static_cast<size_t>(capacity)]);
    if (!state.scanList)
      return kCodeEdgeList;
  }
  if (state.cellFilter && !state.fastSearch) {
    const size_t chains = size_t{kCellKeys} * kCellKeys;
    state.cellChainHead.reset(new (std::nothrow) int32_t[chains]);
    state.cellChainTail.reset(new (std::nothrow) int32_t[chains]);
    state.nextInCell.reset(new (std::nothrow) int32_t[static_cast<size_t>(capacity)]);
    if (!state.cellChainHead || !state.cellChainTail || !state.nextInCell)
      return kCodeEdgeList;
    std::fill_n(state.cellChainHead.get(), chains, -1);
    std::fill_n(state.cellChainTail.get(), chains, -1);
  }
  state.angleSum = early.capacity >= keptCount && early.angleSum
                       ? std::move(early.angleSum)
                       : NewLargeArray<int32_t>(static_cast<size_t>(keptCount));
  state.breaklineVertex = NewLargeArray<uint8_t>(static_cast<size_t>(keptCount));
  if (!state.angleSum || !state.breaklineVertex)
    return kCodeAngleSums;
  return 0;
}

double SideValue(const LineEquation& line, const Point3& p) {
  return line.a * p.x + line.b * p.y - line.c;
}

bool SameStrictSign(double u, double v) { return (u > 0 && v > 0) || (u < 0 && v < 0); }

// True when a point other than the corners lies strictly inside the triangle
// a, b, c just chosen over a-b: on the corner's side of each of the lines
// the search left (a-b in currentLine, c-a and c-b in the chosen lines).
bool EnclosesPoint(const TriangulationState& state, int32_t n, const Point3* points, int32_t a,
                   int32_t b, int32_t c) {
  const LineEquation& ab = state.currentLine;
  const LineEquation& ca = state.chosenLineStart;
  const LineEquation& cb = state.chosenLineEnd;
  const double cSide = SideValue(ab, points[c]);
  const double bSide = SideValue(ca, points[b]);
  const double aSide = SideValue(cb, points[a]);
  for (int32_t k = 0; k < n; ++k) {
    if (k == a || k == b || k == c)
      continue;
    const Point3& p = points[k];
    if (SameStrictSign(SideValue(ab, p), cSide) && SameStrictSign(SideValue(ca, p), bSide) &&
        SameStrictSign(SideValue(cb, p), aSide))
      return true;
  }
  return false;
}

// The seed triangle over the middle point in x and its nearest neighbour.
int32_t BuildSeedTriangle(TriangulationState& state, int32_t n, const Point3* points,
                          const TriangleSink& sink) {
  state.currentEdge = n;  // no record has this index
  const int32_t a = n / 2;
  const int32_t b = NearestPoint(a, n, points);
  // No neighbour within reach of a finite squared distance: nothing to build.
  if (b < 0)
    return kNoResultCode;
  int32_t code = LineThrough(points[a].x, points[a].y, points[b].x, points[b].y, &state.currentLine);
  if (code != 0)
    return code;
  int32_t c = -1;
  if (FindThirdPoint(state, n, points, a, b, -1, &c) != 0)
    return kNoResultCode;
  // Searching both sides, the walk can end one side at a window that a
  // point on the other side had set, and miss a better point there. If such
  // a point lies inside the triangle, no later triangle can take it and the
  // survey loses it: search c's side again on its own, as an open record's
  // side is searched, which finds the point that sees a-b best there. Until
  // now no record exists, so the angles are all the first search changed.
  if (EnclosesPoint(state, n, points, a, b, c)) {
    const int32_t keepSide = SideValue(state.currentLine, points[c]) > 0 ? 1 : -1;
    TakeBackAngles(state, a, b, c);
    int32_t better = -1;
    if (FindThirdPoint(state, n, points, a, b, -1, &better, keepSide) == 0)
      c = better;
    else if (FindThirdPoint(state, n, points, a, b, -1, &c) != 0)  // the first choice again
      return kNoResultCode;
  }
  const LineEquation startLine = state.chosenLineStart;
  const LineEquation endLine = state.chosenLineEnd;
  if ((code = AppendEdge(state, a, b, c, state.currentLine, points)) != 0 ||
      (code = AppendEdge(state, c, a, b, startLine, points)) != 0 ||
      (code = AppendEdge(state, b, c, a, endLine, points)) != 0)
    return code;
  Emit(sink, points[a], points[b], points[c]);
  return 0;
}

// The third point of a front record: the choice made ahead where the driver
// may take it, the fast search where it may serve, else the written walk with
// its candidates read from the point cells. A breakline record wants both of
// its sides, which the fast search does not serve; the records the fast
// search hands back are mostly those whose choice is seen nearly flat, along
// runs of points on one line at the survey's edge. Either way the walk's
// window spans a large part of the survey, and the cells offer only the
// points on the wanted side and in the lens of the choice.
int32_t SearchEdge(TriangulationState& state, int32_t n, const Point3* points,
                   const OpenEdge& record, const SearchAhead* ahead, int32_t* P) {
  const int32_t S = record.from, E = record.to, D = record.opposite;
  if (state.fastSearch && D != -1 && !state.walkByCellsOnly) {
    const AheadChoice* choice = ahead ? ChoiceAhead(*ahead, state.currentEdge) : nullptr;
    if (choice &&
        TakeAheadChoice(state, points, EdgeHandedOver(*ahead, state.currentEdge), *choice, P))
      return 0;
    const FastEdge edge = FastEdgeOf(record, points);
    switch (FindThirdPointFast(state, points, edge, P)) {
      case FastSearch::kChosen:
        return 0;
      case FastSearch::kNone:
        return 1;
      case FastSearch::kWalk:
        break;
    }
  }
  if (state.fastSearch) {
    const int32_t code = FindThirdPointByCells(state, n, points, S, E, D, P);
    if (code != kWalkGaveUp)
      return code;
  }
  return FindThirdPoint(state, n, points, S, E, D, P);
}

// Lists the points in the point cells as their angle sums leave them, for the
// fast search, which reads the mark there instead of the sum. The cells list
// every point open when built: only the closed ones need a mark.
void MarkClosedPoints(TriangulationState& state, int32_t n, const Point3* points) {
  for (int32_t k = 0; k < n; ++k)
    if (IsClosedAngleSum(state.angleSum[k]))
      MarkClosedAtStart(state.pointCells, k, points[k]);
}

// Point k's angle sum has just grown by added. The marks agree with the sums
// before every search, and a search changes only its triangle's corners, so a
// mark is rewritten only where this step carried the sum into or out of the
// closed window: most steps then read none of the point's cell lists, which a
// large survey no longer holds in cache.
void MarkChangedPoint(TriangulationState& state, const Point3* points, int32_t k,
                      int32_t added) {
  const int32_t after = state.angleSum[k];
  const int32_t before =
      static_cast<int32_t>(static_cast<uint32_t>(after) - static_cast<uint32_t>(added));
  const bool closed = IsClosedAngleSum(after);
  if (closed != IsClosedAngleSum(before))
    MarkClosedPoint(state.pointCells, k, points[k], closed);
}

// Takes out of the record cells the records that no later test reads: once
// the breakline records are worked, a test reads only records after the one
// being worked (except under option 2).
void RetireWorkedRecords(TriangulationState& state) {
  const int32_t current = state.currentEdge, breaklineCount = state.breaklineEdgeCount;
  if (!state.recordCells.on || state.fullScan || current < breaklineCount)
    return;
  if (current == breaklineCount)
    for (int32_t i = 0; i < breaklineCount; ++i)
      UnindexRecord(state, i);
  UnindexRecord(state, current);
  // The front records before this one are read no more: their chunks go
  // back. The breakline records stay for the region tests.
  CompactLongRecords(state);
  state.edges.Release(breaklineCount, current);
  state.edgeTags.Release(breaklineCount, current);
}

// Closed records are skipped by every test while there are no line classes.
void RetireClosedRecords(TriangulationState& state) {
  if (!state.recordCells.on || state.lineClassCount != 0)
    return;
  if (state.closeStart != -1)
    UnindexRecord(state, state.closeStart);
  if (state.closeEnd != -1)
    UnindexRecord(state, state.closeEnd);
}

// The front is worked in the order of its records, which sweeps around the
// whole front between two visits of one place, so a search starts on cold
// memory. While one record is worked, ask for what the searches of the next
// records read first, each step a record later than what it needs: five
// records ahead the slot of the choice made ahead; four ahead their corners,
// angle sums and breakline marks; three ahead the candidates of that choice
// (their points and slots, the choice's angle sum), which the driver tests
// and takes, or without one D's point; two ahead the slots of corners whose
// angle sums may close; from the records' own boxes, three ahead the tails
// of their record cells, two ahead the last nodes there, and one ahead the
// records those list, the first nodes and, without a choice made ahead, the
// points of the cells. A survey of millions of points holds little of a
// sweep in cache: what is asked for and not read takes the place of what is.
void PrefetchAhead(const TriangulationState& state, const Point3* points,
                   const SearchAhead* ahead) {
  const int32_t next = state.currentEdge + 1;
  const int32_t last = state.lastEdge;
  const PointCells& cells = state.pointCells;
  const RecordCells& rc = state.recordCells;
  if (next + 3 <= last) {
    const OpenEdge& r = state.edges[next + 3];
    // A point is 24 bytes: a quarter of them end on the next cache line.
    __builtin_prefetch(&points[r.from]);
    __builtin_prefetch(&points[r.from].z);
    __builtin_prefetch(&points[r.to]);
    __builtin_prefetch(&points[r.to].z);
    __builtin_prefetch(&state.angleSum[r.from]);
    __builtin_prefetch(&state.angleSum[r.to]);
    // With breaklines the search asks whether the corners end one.
    if (state.breaklineEdgeCount > 0) {
      __builtin_prefetch(&state.breaklineVertex[r.from]);
      __builtin_prefetch(&state.breaklineVertex[r.to]);
    }
  }
  if (ahead && next + 4 <= last)
    AskForChoice(*ahead, next + 4);
  if (next + 2 <= last) {
    const AheadChoice* later = ahead ? ChoiceAhead(*ahead, next + 2) : nullptr;
    if (later) {
      for (int32_t t = 0; t < later->count; ++t) {
        __builtin_prefetch(&points[later->tested[t]]);
        __builtin_prefetch(&points[later->tested[t]].z);
        __builtin_prefetch(&cells.cellPoints[later->slots[t]]);
      }
      __builtin_prefetch(&state.angleSum[later->tested[later->count - 1]]);
    } else if (state.edges[next + 2].opposite >= 0) {
      // The driver searches the record and reads D's point for its side.
      __builtin_prefetch(&points[state.edges[next + 2].opposite]);
    }
  }
  if (next + 1 <= last) {
    // A corner's slot is read once, when its angle sum closes: asked for
    // only where the sum, in cache now, is past a straight angle (else the
    // first slot, in cache, without a branch to guess).
    const OpenEdge& r = state.edges[next + 1];
    const int32_t from = state.angleSum[r.from] >= kStraightAngleSum ? r.from : 0;
    const int32_t to = state.angleSum[r.to] >= kStraightAngleSum ? r.to : 0;
    __builtin_prefetch(&cells.slotOf[from]);
    __builtin_prefetch(&cells.slotOf[to]);
  }
  // The cells of record i's box, at most two by two of them.
  auto eachCell = [&](int32_t i, auto&& visit) {
    const OpenEdge& r = state.edges[i];
    const int32_t c0 = ColumnOf(cells, r.minX), r0 = RowOf(cells, r.minY);
    const int32_t c1 = std::min(ColumnOf(cells, r.maxX), c0 + 1);
    const int32_t r1 = std::min(RowOf(cells, r.maxY), r0 + 1);
    for (int32_t row = r0; row <= r1; ++row)
      for (int32_t c = c0; c <= c1; ++c)
        visit(row, c);
  };
  if (!rc.on)
    return;
  const RecordNode* nodes = rc.nodes.data();
  // The record cell over point cell (row, column).
  auto tailOf = [&](int32_t row, int32_t column) -> const int32_t& {
    return rc.tail[int64_t{row >> rc.fineShift} * rc.columns + (column >> rc.fineShift)];
  };
  if (next + 2 <= last)
    eachCell(next + 2, [&](int32_t row, int32_t c) { __builtin_prefetch(&tailOf(row, c)); });
  if (next + 1 <= last)
    eachCell(next + 1, [&](int32_t row, int32_t c) {
      if (tailOf(row, c) != -1)
        __builtin_prefetch(&nodes[tailOf(row, c)]);
    });
  if (next > last)
    return;
  const AheadChoice* choice = ahead ? ChoiceAhead(*ahead, next) : nullptr;
  eachCell(next, [&](int32_t row, int32_t c) {
    const int32_t j = tailOf(row, c);
    if (j != -1) {
      __builtin_prefetch(&state.edges[nodes[j].record]);
      __builtin_prefetch(&nodes[nodes[j].next]);
    }
    if (!choice) {
      const int32_t from = cells.cellStart[int64_t{row} * cells.columns + c];
      __builtin_prefetch(&cells.cellXY[2 * static_cast<size_t>(from)]);
      __builtin_prefetch(&cells.cellPoints[from]);
    }
  });
}

// Option 0 tests the chosen triangle for crossings once, after the choice.
// Over the record cells the chosen point's own test noted them already, and
// passed it on everything else: the two records the choice closed since join
// the chosen point to S or E, which no crossing test reads, and every other
// record it read would be read again, with the same lines, boxes and skips
// (a crossing record overlaps the triangle's box, so it is in the cells
// either test reads).
bool DeferredCrossing(TriangulationState& state, const Point3* points, int32_t S, int32_t E,
                      int32_t P) {
  if (state.recordCells.on)
    return state.chosenCrosses;
  state.deferCrossingCheck = 0;
  const bool crosses = CheckCandidate(state, points, S, E, P) != 0;
  state.deferCrossingCheck = 1;
  return crosses;
}

int32_t RunFront(TriangulationState& state, int32_t n, const Point3* points,
                 const TriangleSink& sink, SearchAhead* ahead) {
  for (state.currentEdge = 0; state.currentEdge <= state.lastEdge; ++state.currentEdge) {
    if (*sink.cancelFlag)
      return kCodeCancelled;
    RetireWorkedRecords(state);
    if (ahead)
      HandOverAhead(*ahead, state);
    if (state.fastSearch)
      PrefetchAhead(state, points, ahead);
    const OpenEdge& record = state.edges[state.currentEdge];
    if (state.edgeTags[state.currentEdge].closed)
      continue;
    const int32_t S = record.from, E = record.to;
    state.currentLine = LineOf(record);
    int32_t P = -1;
    if (SearchEdge(state, n, points, record, ahead, &P) != 0)
      continue;
    if (ahead) {
      if (state.closeStart != -1)
        DropAhead(*ahead, state.closeStart);
      if (state.closeEnd != -1)
        DropAhead(*ahead, state.closeEnd);
    }
    RetireClosedRecords(state);
    if (state.fastSearch) {
      MarkChangedPoint(state, points, P, state.addedAngle[0]);
      MarkChangedPoint(state, points, S, state.addedAngle[1]);
      MarkChangedPoint(state, points, E, state.addedAngle[2]);
    }
    if (state.deferCrossingCheck == 1 && DeferredCrossing(state, points, S, E, P))
      return kCodeEdgeListFull;
    Emit(sink, points[S], points[E], points[P]);
    int32_t code;
    if (state.closeStart == -1 &&
        (code = AppendEdge(state, S, P, E, state.chosenLineStart, points)) != 0)
      return code;
    if (state.closeEnd == -1 &&
        (code = AppendEdge(state, E, P, S, state.chosenLineEnd, points)) != 0)
      return code;
  }
  return 0;
}

}  // namespace

int32_t TriangulatePoints(int32_t n, Point3* points, const BreakLine* breaklines,
                          int32_t breaklineCount, int16_t lineClassCount, const TriangleSink& sink,
                          int32_t* keptCount, int32_t option) {
  return TriangulatePointsWith(n, points, breaklines, breaklineCount, lineClassCount, sink,
                               keptCount, option, SearchKind::kFast);
}

int32_t TriangulatePointsWith(int32_t n, Point3* points, const BreakLine* breaklines,
                              int32_t breaklineCount, int16_t lineClassCount,
                              const TriangleSink& sink, int32_t* keptCount, int32_t option,
                              SearchKind search) {
  if (n < 0)
    n = 0;
  if (breaklineCount < 0 || !breaklines)
    breaklineCount = 0;
  // One state per call; everything it holds is released when it goes.
  TriangulationState state;
  state.lineClassCount = lineClassCount;
  SetOptionFlags(state, option, breaklineCount);
  state.tolerance = ToleranceFor(LargestCoordinate(n, points));
  state.toleranceSquared = state.tolerance * state.tolerance;

  // On large jobs the arrays by point are taken while the points are sorted.
  EarlyArrays early;
  if (n >= kLeastPointsToTakeEarly)
    StartTakingArrays(early, n, search != SearchKind::kWritten);
  int32_t code = PreparePoints(state, &n, points);
  FinishTakingArrays(early);
  if (code != 0)
    return code;
  *keptCount = n;
  if (n < 3)
    return kCodeTooFewPoints;
  state.minX = points[0].x;
  state.maxX = points[n - 1].x;

  // Without the memory for the point cells the written walk serves alone.
  if (search != SearchKind::kWritten && BuildPointCells(state.pointCells, n, points, &early))
    state.fastSearch = FastSearchFits(state);
  state.walkByCellsOnly = search == SearchKind::kCellWalk;
  if ((code = AllocateFront(state, n, early)) != 0)
    return code;
  ReleaseEarlyArrays(early);
  SizeEdgeGrid(state, n);

  if ((code = BuildBreaklineEdges(state, breaklineCount, breaklines, n, points)) != 0 ||
      (code = SplitBreaklineEdges(state, n, points)) != 0)
    return code;
  if (!SortBreaklineRecords(state))
    return kCodeEdgeList;
  MarkBreaklineVertices(state);
  if (state.fastSearch) {
    BuildRegionBuckets(state);
    StartRecordCells(state);
  }
  ExcludeOutsidePoints(state, n, points);
  PresetBreaklineAngles(state, points);

  if (state.breaklineEdgeCount == 0 && (code = BuildSeedTriangle(state, n, points, sink)) != 0)
    return code;
  if (!state.fastSearch)
    return RunFront(state, n, points, sink, nullptr);
  MarkClosedPoints(state, n, points);
  // The search ahead pays on large jobs; tests ask for it on any.
  SearchAhead ahead;
  bool aheadOn = false;
  if (search == SearchKind::kFastAheadInline)
    aheadOn = StartSearchAhead(ahead, state, points, AheadMode::kInline);
  else if (search == SearchKind::kFastAhead ||
           (search == SearchKind::kFast && n >= kAheadLeastPoints))
    aheadOn = StartSearchAhead(ahead, state, points, AheadMode::kThread);
  code = RunFront(state, n, points, sink, aheadOn ? &ahead : nullptr);
  StopSearchAhead(ahead);
  return code;
}
