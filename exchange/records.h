// The input records of a triangulation: survey points and breakline segments.
#pragma once

#include <cstdint>

struct Point3 {
  double x, y, z;
};

// One straight breakline segment; code is its line class (1 the outer
// boundary, 2 and up holes).
struct BreakLine {
  double x1, y1, z1;
  double x2, y2, z2;
  int16_t code;
};
