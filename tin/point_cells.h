// The kept points by grid cell, about three a cell, so that the fast
// third-point search can gather the points of a box without walking the
// x-sorted array.
#pragma once

#include <cstdint>
#include <memory>

#include "exchange/records.h"

struct EarlyArrays;

struct PointCells {
  int32_t columns = 0, rows = 0;
  double originX = 0, originY = 0;
  double inverseWidth = 0, inverseHeight = 0;  // cells per unit of x and of y
  // A cell's width and height (1 / inverseWidth, 1 / inverseHeight) and a
  // hundredth of each, the slop by which a search widens its rows' bounds:
  // every search reads them, worked out once here.
  double cellWidth = 0, cellHeight = 0;
  double slopX = 0, slopY = 0;
  double lastColumn = 0, lastRow = 0;          // columns - 1 and rows - 1
  double largest = 0;                          // the largest |x| or |y| listed
  // Points of cell (column, row) are cellPoints[cellStart[c] .. cellStart[c + 1])
  // with c = row * columns + column, in ascending index order. A point that
  // its angle sum closes is listed as ~index (negative) once MarkClosedPoint
  // has seen it.
  std::unique_ptr<int32_t[]> cellStart;
  std::unique_ptr<int32_t[]> cellPoints;
  std::unique_ptr<int32_t[]> slotOf;  // where each point is listed in cellPoints
  // x and y of cellPoints[j] at 2j and 2j + 1: a cell's points read in one run.
  std::unique_ptr<double[]> cellXY;
  // At least as many as each cell's open points, or kManyOpen for that many
  // or more (a cell that is never passed by): the driver's search passes by
  // cells where it is 0, such as those outside the boundary or in a hole.
  // Exact as the front starts (see MarkClosedAtStart), it grows when a point
  // opens again and is left as it is when one closes (see MarkClosedPoint).
  std::unique_ptr<uint8_t[]> openCount;
};

constexpr uint8_t kManyOpen = 255;

// Cell number of a position v (in cells from the origin), clamped to 0 ..
// count - 1, with last the double of count - 1 (the point cells keep it:
// every search and every record listed asks for a few cells); not a number
// gives 0. Monotone in v.
inline int32_t ClampedCell(double v, double last, int32_t count) {
  if (!(v >= 0))
    return 0;
  if (v >= last)
    return count - 1;
  return static_cast<int32_t>(v);
}

inline int32_t ClampedCell(double v, int32_t count) { return ClampedCell(v, count - 1, count); }

// Column of x, clamped to the grid. Monotone in x, so every point whose x
// lies in [x0, x1] has a column from ColumnOf(x0) to ColumnOf(x1).
inline int32_t ColumnOf(const PointCells& cells, double x) {
  return ClampedCell((x - cells.originX) * cells.inverseWidth, cells.lastColumn, cells.columns);
}

inline int32_t RowOf(const PointCells& cells, double y) {
  return ClampedCell((y - cells.originY) * cells.inverseHeight, cells.lastRow, cells.rows);
}

// The y span of row r widened by the slop on each side, so that the rounding
// of a row's bounds never leaves out a point the row lists.
struct RowSpan {
  double y0, y1;
};
inline RowSpan RowSpanOf(const PointCells& cells, int32_t r) {
  return {cells.originY + r * cells.cellHeight - cells.slopY,
          cells.originY + (r + 1) * cells.cellHeight + cells.slopY};
}

// The cell number (row * columns + column) that holds position x, y.
inline int64_t CellOf(const PointCells& cells, double x, double y) {
  return RowOf(cells, y) * static_cast<int64_t>(cells.columns) + ColumnOf(cells, x);
}

// Lists point k (at p) as closed or open by its angle sum now. The search
// ahead reads the lists on its own thread while the driver marks them: both
// go through atomic accesses, relaxed, since the driver checks the marks of
// what it takes from that search itself. Every point of a survey closes
// once; counting that down would read the cell's count, which a survey of
// millions of points no longer holds in cache, on most triangles. Only a
// point that opens again counts, which keeps the count a bound.
inline void MarkClosedPoint(PointCells& cells, int32_t k, const Point3& p, bool closed) {
  int32_t* listed = &cells.cellPoints[cells.slotOf[k]];
  if ((__atomic_load_n(listed, __ATOMIC_RELAXED) < 0) == closed)
    return;
  __atomic_store_n(listed, closed ? ~k : k, __ATOMIC_RELAXED);
  if (!closed) {
    uint8_t& open = cells.openCount[CellOf(cells, p.x, p.y)];
    if (open != kManyOpen)
      ++open;
  }
}

// Lists point k (at p), open until now, as closed before the front starts,
// and counts it out of its cell.
inline void MarkClosedAtStart(PointCells& cells, int32_t k, const Point3& p) {
  int32_t* listed = &cells.cellPoints[cells.slotOf[k]];
  if (*listed < 0)
    return;
  *listed = ~k;
  uint8_t& open = cells.openCount[CellOf(cells, p.x, p.y)];
  if (open != kManyOpen)
    --open;
}

// The point listed at slot j: its index, or ~index once closed.
inline int32_t ListedPoint(const PointCells& cells, int32_t j) {
  return __atomic_load_n(&cells.cellPoints[j], __ATOMIC_RELAXED);
}

// Builds the cells over the n kept points, in the lists of early where it
// holds them for that many. Returns false when the memory cannot be had (the
// search then walks the points as written).
bool BuildPointCells(PointCells& cells, int32_t n, const Point3* points,
                     EarlyArrays* early = nullptr);
