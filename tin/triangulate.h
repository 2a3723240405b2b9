// The triangulation job proper: an advancing-front Delaunay TIN over the
// points, constrained by the breaklines, handed triangle by triangle to a sink.
#pragma once

#include <cstdint>

#include "dxf/triangle_sink.h"
#include "exchange/records.h"
#include "tin/state.h"

// Sorts and compacts points in place (the first *keptCount entries are the
// kept points afterwards) and hands every triangle to sink. Returns 0 when the
// whole front was worked off, a negative result code on failure, or
// kNoResultCode when the seed edge finds no third point.
int32_t TriangulatePoints(int32_t n, Point3* points, const BreakLine* breaklines,
                          int32_t breaklineCount, int16_t lineClassCount, const TriangleSink& sink,
                          int32_t* keptCount, int32_t option);

// The same with the search chosen, for tests: kWritten runs the written walk
// for every edge, which the fast search must match byte for byte.
int32_t TriangulatePointsWith(int32_t n, Point3* points, const BreakLine* breaklines,
                              int32_t breaklineCount, int16_t lineClassCount,
                              const TriangleSink& sink, int32_t* keptCount, int32_t option,
                              SearchKind search);
