// The fast third-point search: the written walk's choice found from the point
// cells instead of the x-sorted walk (why both choose the same: see the .cc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "exchange/records.h"
#include "tin/open_edges.h"
#include "tin/state.h"

// What the fast search made of one edge.
enum class FastSearch { kChosen, kNone, kWalk };

// What the fast search reads of a front record: its corners S and E, the
// opposite corner D (not -1) with its side value on the record's line, and
// S's and E's x and y as the record's box gives them.
struct FastEdge {
  int32_t S, E, D;
  double sideD;
  LineEquation line;
  RecordEnds ends;
};

// D's side value is worked out here rather than kept in the record, which
// then fits one cache line.
inline FastEdge FastEdgeOf(const OpenEdge& r, const Point3* points) {
  const LineEquation line = LineOf(r);
  const double sideD = r.opposite >= 0 ? line.a * points[r.opposite].x +
                                             line.b * points[r.opposite].y - line.c
                                       : 0;
  return FastEdge{r.from, r.to, r.opposite, sideD, line, EndsOf(r)};
}

// Searches the edge on the side away from D like FindThirdPoint, with the
// same effects on kChosen and kNone (state.currentLine is the edge's line).
// Returns kWalk, having changed nothing but scratch, where rounding could
// make the written walk choose otherwise; the caller then runs the walk.
FastSearch FindThirdPointFast(TriangulationState& state, const Point3* points,
                              const FastEdge& edge, int32_t* P);

// The candidates a search of an edge tests, in turn, while no point is
// closed and every test admits: the search ahead finds them from the
// geometry alone, and the driver takes the last of them when it is so.
constexpr int32_t kMostTested = 4;
struct AheadChoice {
  int32_t count;  // 0: none to take
  int32_t tested[kMostTested];
  int32_t slots[kMostTested];  // where each is listed in the point cells
  int32_t units[3];            // the angle units the last adds at itself, S and E
};

// The search's rounds with every point open and every candidate admitted;
// reads only the points and their cells, so it may run beside the driver.
// False (count 0) where the search would not end in a choice that way, or a
// round gathers more than kAheadMostCandidates (along the survey's edge a
// choice's circle can hold a large part of it, closed points included; the
// driver, which leaves those out, searches such edges itself).
constexpr size_t kAheadMostCandidates = 4096;
bool FindThirdPointAhead(const PointCells& cells, const Point3* points, double toleranceSquared,
                         const FastEdge& edge,
                         std::vector<FastCandidate>& candidates, AheadChoice* choice);

// Takes choice for the edge as FindThirdPointFast would have chosen it: when
// none of its candidates is closed now and each passes the admissibility
// test, the rounds take the same candidates in the same order and stop at the
// same circle, so the choice and every effect are the same. False, leaving
// only scratch changed, when one is closed or turned down.
bool TakeAheadChoice(TriangulationState& state, const Point3* points, const FastEdge& edge,
                     const AheadChoice& choice, int32_t* P);

// True when the fast search may serve this job: point cells built and
// coordinates small enough, against the tolerance, for the walk's windows
// to be exact to well within their 0.1 per cent enlargement.
bool FastSearchFits(const TriangulationState& state);
