// The edge cell grid: a coarse grid over the extent of the points whose
// column and row numbers let the admissibility scan skip distant records.
#pragma once

#include <cstdint>

#include "tin/state.h"

// Truncation toward zero to a 32-bit integer as the x86 conversion does it:
// a value that does not fit (or is not a number) becomes INT32_MIN.
inline int32_t TruncateToInt32(double v) {
  if (v > -2147483649.0 && v < 2147483648.0)
    return static_cast<int32_t>(v);
  return INT32_MIN;
}

inline int32_t CellColumnOf(const TriangulationState& state, double x) {
  return TruncateToInt32((x - state.minX) / state.cellWidth);
}

inline int32_t CellRowOf(const TriangulationState& state, double y) {
  return TruncateToInt32((y - state.minY) / state.cellHeight);
}

// Sets gridColumns, gridRows, cellWidth and cellHeight for keptCount points
// over minX..maxX by minY..maxY: about 8 points along each side of a cell,
// 2 to 128 cells along each axis.
void SizeEdgeGrid(TriangulationState& state, int32_t keptCount);

// The cell value of a box spanning lo..hi in one axis, as a record stores it:
// the common cell number in its low 8 bits, or -1 when lo and hi differ.
inline int8_t RecordCell(int32_t lo, int32_t hi) {
  return lo == hi ? static_cast<int8_t>(static_cast<uint8_t>(lo & 0xff)) : int8_t{-1};
}

// The chain of the cell lists that a record with these stored cell values
// belongs to (see TriangulationState::cellChainHead).
inline int32_t CellChainOf(int8_t column, int8_t row) {
  return (column >= 0 ? column : kCellKeys - 1) * kCellKeys + (row >= 0 ? row : kCellKeys - 1);
}

// Appends record i to the end of its cell chain.
void LinkIntoCellChain(TriangulationState& state, int32_t i);

// The cell value of the edge being worked: the common cell number when it
// survives the cut to 8 bits unchanged, else -2.
inline int8_t EdgeCell(int32_t lo, int32_t hi) {
  int8_t cut = static_cast<int8_t>(static_cast<uint8_t>(lo & 0xff));
  return cut == hi ? cut : int8_t{-2};
}
