// Cutting one terrain triangle at the fifteen levels of the band scale into
// pieces, each written as a coloured face whose only visible edges are the
// contour segments along the levels.
#pragma once

#include <cstdint>

#include "bands/band_face.h"
#include "exchange/output_file.h"
#include "exchange/parameter_file.h"

// Where one level cuts the triangle. Edges are directed and numbered
// 1: P1 to P2, 2: P2 to P3, 3: P3 to P1; the edge pair of a completed record,
// (1, 2), (2, 3) or (1, 3), names the corner the level separates from the
// other two (P2, P3, P1).
struct LevelCrossing {
  BandPoint firstPoint;
  BandPoint secondPoint;
  int32_t firstEdge;   // 1 or 2; 0 until set
  int32_t secondEdge;  // 2 or 3; 0 until set
  int32_t levelIndex;  // 0 to 14; -1 until the second crossing is stored
};

// Whether the edge from p to q meets the level, and where. A horizontal edge
// never does, even when it lies on the level; an end on the level does.
bool CrossLevel(const BandPoint& p, const BandPoint& q, double level, BandPoint& crossing);

// Euclidean distance in space.
double PointDistance(const BandPoint& a, const BandPoint& b);

// Writes the pieces of the triangle p1 p2 p3 in corner order: the piece below
// the lowest level crossed, the strips between levels upward, the piece above
// the highest level crossed; a triangle within one band goes out whole.
// Triangles with two equal corners write nothing.
void SplitTriangleIntoBands(OutputFile& out, const BandParameters& band, BandPoint p1,
                            BandPoint p2, BandPoint p3);
