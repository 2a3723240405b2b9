// Appending to the front and the line, distance and order helpers around it.
#include "tin/open_edges.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "exchange/result_code.h"
#include "tin/edge_grid.h"
#include "tin/record_cells.h"

// A non-vertical line comes out as a*x + y = c, where a is the negated slope: through (0, 0) and
// (2, 2), a = -1 and c = 0. A run below 1e-150 is treated as vertical.
int32_t LineThrough(double x1, double y1, double x2, double y2, LineEquation* line) {
  const double d = x2 - x1;
  if (std::fabs(d) >= 1e-150) {
    line->a = (y1 - y2) / d;
    line->b = 1;
    line->c = y1 + x1 * line->a;
    return 0;
  }
  // A run that small with equal y means the points coincide in plan.
  if (y1 == y2)
    return kCodeCoincidentLine;
  line->a = 1;
  line->b = 0;
  line->c = x1;
  return 0;
}

int32_t AppendEdge(TriangulationState& state, int32_t from, int32_t to, int32_t opposite,
                   const LineEquation& line, const Point3* points) {
  ++state.lastEdge;
  if (state.lastEdge >= state.edgeCapacity)
    return kCodeEdgeListFull;
  if (!state.edges.Reserve(state.lastEdge + 1) || !state.edgeTags.Reserve(state.lastEdge + 1))
    return kCodeEdgeList;
  // Every field, and the whole tag: the list's chunks are not cleared.
  OpenEdge& r = state.edges[state.lastEdge];
  EdgeTag& tag = state.edgeTags[state.lastEdge];
  tag = EdgeTag{};
  r.from = from;
  r.to = to;
  r.opposite = opposite;
  r.lineClass = 0;
  r.lineA = line.a;
  // LineThrough gives B as only 0 or 1, so a byte holds it.
  r.lineB = static_cast<uint8_t>(line.b);
  r.lineC = line.c;
  const Point3& f = points[from];
  const Point3& t = points[to];
  OrderPair(f.x, t.x, &r.minX, &r.maxX);
  OrderPair(f.y, t.y, &r.minY, &r.maxY);
  // Bit 0 is set when from's x is not below to's x, and bit 1 likewise for y. For from (5, 1) and
  // to (2, 3) this gives 1, and EndsOf reads fx = maxX = 5 and fy = minY = 1. On equal values
  // OrderPair puts from's value in max, so the bit set picks it back exactly.
  r.fromIsHigh = static_cast<uint8_t>((f.x < t.x ? 0 : 1) | (f.y < t.y ? 0 : 2));
  if (state.cellFilter) {
    tag.cellColumn = RecordCell(CellColumnOf(state, r.minX), CellColumnOf(state, r.maxX));
    tag.cellRow = RecordCell(CellRowOf(state, r.minY), CellRowOf(state, r.maxY));
    // Records are chained into their cell only once the chain heads exist.
    if (state.cellChainHead)
      LinkIntoCellChain(state, state.lastEdge);
  }
  if (state.recordCells.on && !IndexRecord(state, state.lastEdge))
    return kCodeEdgeList;
  return 0;
}

// Compares squared distances. The strict less-than keeps the lower index on ties.
int32_t NearestPoint(int32_t a, int32_t n, const Point3* points) {
  double best = 1e150;
  int32_t nearest = -1;
  const double xa = points[a].x, ya = points[a].y;
  for (int32_t i = 0; i < n; ++i) {
    if (i == a)
      continue;
    const double dx = points[i].x - xa;
    const double dy = points[i].y - ya;
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest;
}

int32_t CompareEdgesByMaxY(const OpenEdge& r1, const OpenEdge& r2) {
  if (r1.maxY < r2.maxY)
    return 1;
  if (r1.maxY > r2.maxY)
    return -1;
  return 0;
}

// Only the OpenEdge records are moved, via a contiguous copy that is sorted and written back; the
// tags stay at their indices.
bool SortBreaklineRecords(TriangulationState& state) {
  std::vector<OpenEdge> records;
  try {
    records.resize(static_cast<size_t>(state.breaklineEdgeCount));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t i = 0; i < state.breaklineEdgeCount; ++i)
    records[static_cast<size_t>(i)] = state.edges[i];
  SortEdgesByMaxY(records.data(), state.breaklineEdgeCount);
  for (int32_t i = 0; i < state.breaklineEdgeCount; ++i)
    state.edges[i] = records[static_cast<size_t>(i)];
  return true;
}

void SortEdgesByMaxY(OpenEdge* edges, int32_t count) {
  // stable_sort keeps records of equal maxY in their order. A negative compare puts the higher
  // record first.
  std::stable_sort(edges, edges + count, [](const OpenEdge& r1, const OpenEdge& r2) {
    return CompareEdgesByMaxY(r1, r2) < 0;
  });
}
