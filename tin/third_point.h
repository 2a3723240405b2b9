// The third-point search: the point that closes a triangle over one edge of
// the front, seeing the edge under the largest angle (the Delaunay choice).
#pragma once

#include <cstdint>

#include "exchange/records.h"
#include "tin/state.h"

// Solves a1*x + b1*y = c1, a2*x + b2*y = c2 by Cramer's rule. Returns 0 and
// leaves x, y unset when the determinant is below 1e-150 in magnitude.
int32_t Solve2x2(double a1, double b1, double c1, double a2, double b2, double c2, double* x,
                 double* y);

// An angle (radians) in whole 1e-7 radian units, truncated, with the x86
// conversion's behaviour for values out of range.
int32_t AngleUnits(double radians);

// Adds units to a point's angle sum, wrapping like the 32-bit addition it
// stands for (only reachable with coordinates so large that the cosines are
// not numbers).
inline void AddAngleUnits(int32_t* sum, int32_t units) {
  *sum = static_cast<int32_t>(static_cast<uint32_t>(*sum) + static_cast<uint32_t>(units));
}

// Adds the angle (radians) to a point's angle sum in AngleUnits. Returns the
// units added.
inline int32_t AddAngle(int32_t* sum, double radians) {
  const int32_t units = AngleUnits(radians);
  AddAngleUnits(sum, units);
  return units;
}

// 1 when a point's angle sum marks it as fully surrounded or excluded.
inline bool IsClosedAngleSum(int32_t sum) {
  int64_t d = int64_t{kClosedAngleSum} - sum;
  return (d < 0 ? -d : d) < kClosedAngleWindow;
}

// Writes the search scratch of the edge S-E that CheckTriangle reads: its
// ends, regionCheck, edgeSumX/Y, the edge box and, under the cell filter,
// its cell. The second form takes the ends' coordinates from the caller (the
// fast search reads them from the record's box, already at hand).
void SetEdgeScratch(TriangulationState& state, const Point3* points, int32_t S, int32_t E);
void SetEdgeScratch(TriangulationState& state, int32_t S, int32_t E, double sx, double sy,
                    double ex, double ey);

// Chooses P for the edge S-E on the side away from D. When D is -1, keepSide
// +1 or -1 takes only points whose side value of currentLine has that sign,
// and keepSide 0 takes either side. Relies on currentLine and currentEdge. On
// success (0) marks the records the triangle closes, adds its angles to
// angleSum (and leaves them in addedAngle) and leaves chosenLineStart,
// chosenLineEnd, closeStart and closeEnd; returns 1 with *P = -1 when no
// admissible point exists.
int32_t FindThirdPoint(TriangulationState& state, int32_t n, const Point3* points, int32_t S,
                       int32_t E, int32_t D, int32_t* P, int32_t keepSide = 0);

// Takes back the angles that the last successful search over S-E added at
// S, E and its choice P. Only for a triangle that closed no record.
void TakeBackAngles(TriangulationState& state, int32_t S, int32_t E, int32_t P);
