// The scan over the open-edge list, cheapest skips first: records already
// worked, the breakline band below the triangle, closed records, other grid
// strips, then box overlap before any line is evaluated.
#include "tin/check_triangle.h"

#include <utility>

#include "tin/check_triangle_parts.h"

namespace {

using namespace check_parts;

// Takes the live records of one cell chain into the scan list; records
// already worked, or closed while closed records are skipped, are dropped
// from the chain for good (the current record only moves forward).
int32_t TakeChain(TriangulationState& state, int32_t chain, bool skipClosed, int32_t count) {
  int32_t* head = &state.cellChainHead[chain];
  int32_t* next = state.nextInCell.get();
  const auto& tags = state.edgeTags;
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
  const auto& tags = state.edgeTags;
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
  Candidate k;
  if (PrepareCandidate(state, points, S, E, c, &k) != 0)
    return 1;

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
    if (Rejects(state, k, i))
      return 1;
  }
  if (i < breaklineCount)
    i = breaklineCount;

  if (state.scanListState == kScanListWanted)
    GatherFrontRecords(state);
  if (state.scanListState == kScanListReady) {
    int32_t* list = state.scanList.get();
    for (int32_t j = 0, count = state.scanListCount; j < count; ++j) {
      if (Rejects(state, k, list[j])) {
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
    if (Rejects(state, k, i))
      return 1;
  }
  return 0;
}
