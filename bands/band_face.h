// One coloured band piece as a 3DFACE: layer "triang", colour group 62, four
// corners of its own and the invisible-edge flags of group 70.
#pragma once

#include <cstdint>

#include "exchange/output_file.h"

struct BandPoint {
  double x;
  double y;
  double z;
};

// Equal when all three coordinates are exactly equal.
inline bool SamePoint(const BandPoint& a, const BandPoint& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Invisible-edge bits of group 70: corner 1 to 2, 2 to 3, 3 to 4, 4 to 1.
constexpr uint8_t kHideAllEdges = 15;     // a piece that no level bounds
constexpr uint8_t kShowFirstEdge = 14;    // only the contour segment c1 to c2
constexpr uint8_t kShowFirstThird = 10;   // the lower and the upper contour segment

// Writes the face, except when it collapses onto a line in one of the two ways
// a strip between identical crossings does: c2 = c3 with c1 = c4, or c1 = c2
// with c3 = c4. Other faces without area are written.
void WriteBandFace(OutputFile& out, const BandPoint& c1, const BandPoint& c2, const BandPoint& c3,
                   const BandPoint& c4, uint8_t edgeFlags, int32_t colour);
