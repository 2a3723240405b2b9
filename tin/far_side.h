// The far side of a front record within one row of point cells, for the
// searches that read only the cells that may hold a point away from D.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tin/point_cells.h"

// The far side of the edge within one row of cells: the columns whose cells
// may hold a point strictly away from D. Conservative: a cell is left out
// only when it lies, widened by a hundredth of a cell, wholly on D's side.
struct FarSide {
  double a, b, c;     // the edge's line times the sign of D's side value
  double margin;      // side value of a hundredth of a cell
  // 1 / a: a row's limit, like its bounds (from the cells' height),
  // multiplies instead of dividing, off by a few units in the last place, far
  // inside the cells' slop (a hundredth of a cell).
  double inverseA;

  // Narrows columns lo..hi of row r to the far side; false when none is left.
  bool Columns(const PointCells& cells, int32_t r, int32_t* lo, int32_t* hi) const {
    const RowSpan span = RowSpanOf(cells, r);
    // Smallest value of b*y - c over the row; the far side is where
    // a*x + (b*y - c) < 0.
    const double g = std::min(b * span.y0, b * span.y1) - c;
    if (a == 0)
      return g < margin;
    const double xLimit = (margin - g) * inverseA;
    if (std::isnan(xLimit))
      return true;
    if (a > 0) {  // far side at x below the limit
      const int32_t limit = ColumnOf(cells, xLimit + cells.slopX) + 1;
      if (limit < *hi)
        *hi = limit;
    } else {
      const int32_t limit = ColumnOf(cells, xLimit - cells.slopX) - 1;
      if (limit > *lo)
        *lo = limit;
    }
    return *lo <= *hi;
  }
};

// The far side of the line a*x + b*y = c from a corner whose side value is
// sideD (taken as negative unless it is above zero), over the rows of cells.
inline FarSide FarSideOf(const PointCells& cells, double a, double b, double c, double sideD) {
  const double sign = sideD > 0 ? 1.0 : -1.0;
  FarSide far;
  far.a = sign * a;
  far.b = sign * b;
  far.c = sign * c;
  far.inverseA = 1 / far.a;
  far.margin = std::sqrt(a * a + b * b) * std::min(cells.slopX, cells.slopY);
  return far;
}
