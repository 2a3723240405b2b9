// The admissibility test of a candidate triangle over the edge being worked.
#pragma once

#include <cstdint>

#include "exchange/records.h"
#include "tin/state.h"

// 0 when the triangle S, E, c may be built, 1 when it is rejected: its
// centroid lies in an excluded region, it exists already, or a new side
// properly crosses a scanned record (unless deferCrossingCheck is set: then
// such a crossing is only noted in crossingSeen). Leaves sideLineStart,
// sideLineEnd (lines c-S and c-E) and matchStart, matchEnd (records that
// join c with S and with E, or -1). Relies on the search scratch that
// FindThirdPoint wrote for the edge S-E.
int32_t CheckTriangle(TriangulationState& state, const Point3* points, int32_t S, int32_t E,
                      int32_t c);

// The same test, reading only the records of the record cells under the
// triangle; gives what CheckTriangle gives.
int32_t CheckTriangleFast(TriangulationState& state, const Point3* points, int32_t S, int32_t E,
                          int32_t c);

// The test that the searches use: over the record cells when they are on.
inline int32_t CheckCandidate(TriangulationState& state, const Point3* points, int32_t S,
                              int32_t E, int32_t c) {
  return state.recordCells.on ? CheckTriangleFast(state, points, S, E, c)
                              : CheckTriangle(state, points, S, E, c);
}
