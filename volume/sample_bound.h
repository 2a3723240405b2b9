// How many samples a triangle can give, known before any is written: row by
// row, the walked columns between the lines of the triangle's edges, widened
// by the sampler's margin and by its rounding, so that a job that could not
// hold its samples, or whose sample file would not fit, is refused first.
#pragma once

#include <cstdint>

#include "volume/triangle_plane.h"
#include "volume/volume_state.h"

// Rows bounded between two looks at the cancel marker.
constexpr int64_t kBoundRowsPerPoll = 65536;

// One edge's line in the plan, as a bound on the nodes of a row.
struct EdgeLine {
  int side = 0;           // +1: nodes lie at most at the line, -1: at least; 0: no bound
  double x0 = 0, y0 = 0;  // the corner the edge starts from
  double slope = 0;       // change of x per unit of y along the edge
  double fixedPad = 0;    // margin and rounding allowances, measured along x
};

struct RowBound {
  EdgeLine lines[3];
  double minX = 0, maxX = 0;  // plan box
  double inverseH = 0;        // 1 / h
  int32_t firstColumn = 0;    // where the walk starts each row
};

// The row bound of a triangle that AdmitTriangle accepted for spacing h.
void PrepareRowBound(const TrianglePlane& t, double h, RowBound& b);

// At least as many as the sampler keeps in the walked row at height y, and
// more only by the nodes within the margin and allowance of an edge.
int64_t RowSamples(const RowBound& b, double y);

// Adds the bound of an admitted triangle to state.sampleBound, row by row,
// with the cancel poll. Returns 0, kCodeSampleFile as soon as the bound
// exceeds kMostSamples, or kNoResultCode when the cancel marker was found
// (it is then deleted).
int32_t AddSampleBound(VolumeState& state, const TrianglePlane& t);
