// Grid sizing: s estimates the points along a column, n / s along a row.
#include "tin/edge_grid.h"

#include <cmath>

namespace {

int16_t ClampCells(int32_t cells) {
  if (cells > 128)
    cells = 128;
  if (cells < 2)
    cells = 2;
  return static_cast<int16_t>(cells);
}

}  // namespace

void LinkIntoCellChain(TriangulationState& state, int32_t i) {
  const EdgeTag& tag = state.edgeTags[i];
  const int32_t chain = CellChainOf(tag.cellColumn, tag.cellRow);
  state.nextInCell[i] = -1;
  if (state.cellChainTail[chain] == -1)
    state.cellChainHead[chain] = i;
  else
    state.nextInCell[state.cellChainTail[chain]] = i;
  state.cellChainTail[chain] = i;
}

void SizeEdgeGrid(TriangulationState& state, int32_t keptCount) {
  double w = state.maxX - state.minX;
  if (w < 1e-7)
    w = 1e-7;
  const double n = static_cast<double>(keptCount);
  const double s = std::sqrt(n * (state.maxY - state.minY) / w);
  state.gridRows = ClampCells(TruncateToInt32(s / 8));
  // s of 0 (all points on one horizontal line) gives an infinite quotient,
  // which the conversion turns into INT32_MIN and the clamp into 2.
  state.gridColumns = ClampCells(TruncateToInt32(n / s / 8));
  state.cellWidth = (state.maxX - state.minX) / state.gridColumns;
  state.cellHeight = (state.maxY - state.minY) / state.gridRows;
}
