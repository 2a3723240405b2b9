// The written walk with its candidates offered by the walk over the point
// cells (see cell_walk.h for why both choose the same).
#include "tin/third_point_cells.h"

#include "tin/cell_walk.h"
#include "tin/third_point_walk.h"

int32_t FindThirdPointByCells(TriangulationState& state, int32_t n, const Point3* points,
                              int32_t S, int32_t E, int32_t D, int32_t* P) {
  const LineEquation& line = state.currentLine;
  // D's side value as the walk works it out; both sides without D.
  const bool oneSided = D != -1;
  const double sideD = oneSided ? line.a * points[D].x + line.b * points[D].y - line.c : 0.0;
  auto throughCells = [&](const WalkWindow& window, auto& test) {
    CellWalk walk(state.pointCells, n, points, S, E, line, oneSided, sideD, window,
                  state.walkUpper, state.walkLower);
    return walk.Run(test);
  };
  return WalkThirdPoint(state, points, S, E, D, P, 0, throughCells);
}
