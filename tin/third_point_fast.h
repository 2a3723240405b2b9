// The fast third-point search: the written walk's choice found from the point
// cells instead of the x-sorted walk (why both choose the same: see the .cc).
#pragma once

#include <cstdint>

#include "exchange/records.h"
#include "tin/open_edges.h"
#include "tin/state.h"

// What the fast search made of one edge.
enum class FastSearch { kChosen, kNone, kWalk };

// Searches the edge S-E on the side away from D (D is not -1) like
// FindThirdPoint, with the same effects on kChosen and kNone; sideD is D's
// side value on the edge's line (state.currentLine), as its record keeps it,
// and ends S's and E's coordinates (x and y), as its record's box gives them.
// Returns kWalk, having changed nothing but scratch, where rounding could
// make the written walk choose otherwise; the caller then runs the walk.
FastSearch FindThirdPointFast(TriangulationState& state, const Point3* points, int32_t S,
                              int32_t E, int32_t D, double sideD, const RecordEnds& ends,
                              int32_t* P);

// True when the fast search may serve this job: point cells built and
// coordinates small enough, against the tolerance, for the walk's windows
// to be exact to well within their 0.1 per cent enlargement.
bool FastSearchFits(const TriangulationState& state, int32_t n, const Point3* points);
