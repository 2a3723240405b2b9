// Breakline preparation: loose segments become breakline records between
// kept points at the front of the open-edge list, split wherever a kept
// point lies on them.
#pragma once

#include <cstdint>

#include "exchange/records.h"
#include "tin/state.h"

// Allocates classBoxes (lineClassCount + 1 entries) and appends one record
// per segment whose two ends match kept points in x, y and z; widens the box
// of the segment's class (codes 1 to lineClassCount only). Sets
// breaklineEdgeCount. Returns 0, kCodeClassBoxes, kCodeCoincidentLine or
// kCodeEdgeListFull.
int32_t BuildBreaklineEdges(TriangulationState& state, int32_t count, const BreakLine* breaklines,
                            int32_t n, const Point3* points);

// Splits the breakline records at every kept point lying on them (in plan
// within the tolerance, and following the record's slope in z), then packs
// the records left at the front. Returns 0 or kCodeEdgeListFull.
int32_t SplitBreaklineEdges(TriangulationState& state, int32_t n, const Point3* points);
