// The admissibility test over the record cells. It reads the records whose
// boxes touch the triangle's box, and applies to each the written scan's own
// tests; why both decide the same is told at CheckTriangleFast.
#include "tin/check_triangle.h"
#include "tin/check_triangle_parts.h"
#include "tin/record_cells.h"

using namespace check_parts;

namespace {

// False for a record that the tests after the strip skips pass by: one that
// neither ends at the candidate, nor joins S and E, nor overlaps the
// triangle's box (a record that repeats the triangle ends at two of S, E and
// c). Most records read are such, and the tests' branches, each taken at
// random, cost more than these comparisons, made without a branch.
inline bool MayDecide(const OpenEdge& r, const Candidate& k) {
  const bool atCandidate = (r.from == k.c) | (r.to == k.c);
  const bool isEdge = ((r.from == k.S) & (r.to == k.E)) | ((r.from == k.E) & (r.to == k.S));
  return atCandidate | isEdge | OverlapsBox(r, k);
}

}  // namespace

// Every record that can decide the written scan's outcome touches the closed
// box of the triangle: one that rejects by crossing overlaps it, one that
// repeats the triangle or joins the candidate to S or E has its corners among
// S, E and c. The scan skips by index, breakline band, closed flag and strip
// exactly as the written one does; a rejection is a rejection whichever record
// finds it first, and matchStart and matchEnd keep the highest index that
// matches, so the order of reading (and reading a record twice) changes
// nothing.
int32_t CheckTriangleFast(TriangulationState& state, const Point3* points, int32_t S, int32_t E,
                          int32_t c) {
  Candidate k;
  if (PrepareCandidate(state, points, S, E, c, &k) != 0)
    return 1;
  const StripFilter filter = FilterOf(state);
  const int32_t first = FirstRecord(state);
  const int32_t last = state.lastEdge;
  const int32_t breaklineCount = state.breaklineEdgeCount;
  const auto& edges = state.edges;
  const auto& tags = state.edgeTags;
  auto visit = [&](int32_t i) {
    if (i < first || i > last || !MayDecide(edges[i], k))
      return false;
    // The written scan leaves the breakline band at the first record below
    // the triangle; every record after it lies lower still.
    if (i < breaklineCount && edges[i].maxY < k.minY)
      return false;
    if (filter.Skips(tags[i]))
      return false;
    if (!Rejects(state, k, i))
      return false;
    state.lastRejecting = i;
    return true;
  };
  // The candidates of one edge tend to be turned down by the same record.
  if (state.lastRejecting != -1 && visit(state.lastRejecting))
    return 1;
  return VisitRecordsNear(state, k.minX, k.maxX, k.minY, k.maxY, visit) ? 1 : 0;
}
