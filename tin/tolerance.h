// The coordinate tolerance of a run, chosen from the size of the coordinates,
// and the switches that the triangulation option sets.
#pragma once

#include <cstdint>

#include "exchange/records.h"
#include "tin/state.h"

// The largest x or y of the points, with its sign (z takes no part).
double LargestCoordinate(int32_t n, const Point3* points);

// 1e-4 for coordinates of 10000 or more, down to 1e-13 below 0.001; there
// is no 1e-5 step.
double ToleranceFor(double largestCoordinate);

// Sets fullScan, deferCrossingCheck and cellFilter from the option and the
// number of breaklines handed in. Options other than 0, 1 and 2 act as 1.
void SetOptionFlags(TriangulationState& state, int32_t option, int32_t breaklineCount);
