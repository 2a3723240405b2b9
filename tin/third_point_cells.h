// The written walk with its candidates read from the point cells: for the
// breakline records, which want both sides, and the records whose choice the
// fast search leaves to the walk; both often have a choice seen nearly flat,
// whose window spans much of the survey.
#pragma once

#include <cstdint>

#include "exchange/records.h"
#include "tin/state.h"

// FindThirdPoint for the record S-E with opposite corner D (-1: both sides
// wanted), once the point cells hold every point's closed mark. Returns what FindThirdPoint
// returns, or kWalkGaveUp, with nothing changed, without the memory for its
// lists.
int32_t FindThirdPointByCells(TriangulationState& state, int32_t n, const Point3* points,
                              int32_t S, int32_t E, int32_t D, int32_t* P);
