// The walk goes outward from E through the x-sorted points, alternating
// sides; the enlarged square around the circumcircle of the last accepted
// candidate ends each side in x and filters candidates in y.
#include "tin/third_point.h"

#include <cmath>

#include "tin/check_triangle.h"
#include "tin/clamped_acos.h"
#include "tin/edge_grid.h"
#include "tin/open_edges.h"
#include "tin/regions.h"
#include "tin/third_point_walk.h"

// A determinant under 1e-150 in magnitude counts as parallel lines: for example, a1=1, b1=2, a2=2,
// b2=4 gives 0, so the function returns 0 and leaves x and y unset.
int32_t Solve2x2(double a1, double b1, double c1, double a2, double b2, double c2, double* x,
                 double* y) {
  const double determinant = a1 * b2 - a2 * b1;
  if (std::fabs(determinant) < 1e-150)
    return 0;
  *x = (b2 * c1 - b1 * c2) / determinant;
  *y = (a1 * c2 - a2 * c1) / determinant;
  return 1;
}

// For example, pi/2 = 1.5707963... radians times 1e7 truncates to 15707963 units.
int32_t AngleUnits(double radians) { return TruncateToInt32(radians * 1e7); }

void TakeBackAngles(TriangulationState& state, int32_t S, int32_t E, int32_t P) {
  int32_t* sums = state.angleSum.get();
  // The corner order P, S, E matches the order in which TakeChoice fills addedAngle (chosen, S,
  // E).
  const int32_t at[3] = {P, S, E};
  // The wrapping subtraction undoes the wrapping addition exactly.
  for (int32_t j = 0; j < 3; ++j)
    sums[at[j]] = static_cast<int32_t>(static_cast<uint32_t>(sums[at[j]]) -
                                       static_cast<uint32_t>(state.addedAngle[j]));
}

void SetEdgeScratch(TriangulationState& state, const Point3* points, int32_t S, int32_t E) {
  SetEdgeScratch(state, S, E, points[S].x, points[S].y, points[E].x, points[E].y);
}

void SetEdgeScratch(TriangulationState& state, int32_t S, int32_t E, double sx, double sy,
                    double ex, double ey) {
  state.edgeStart = Point3{sx, sy, 0};
  state.edgeEnd = Point3{ex, ey, 0};
  const Point3& ps = state.edgeStart;
  const Point3& pe = state.edgeEnd;
  // Without breakline records no point is a breakline vertex.
  if (state.breaklineEdgeCount > 0 &&
      (state.currentEdge < state.breaklineEdgeCount || IsBreaklineVertex(state, S) ||
       IsBreaklineVertex(state, E)))
    state.regionCheck = 1;
  else
    state.regionCheck = 0;
  // The record that rejected the last candidate belongs to the previous edge, so it is reset for
  // each new edge.
  state.lastRejecting = -1;
  state.edgeSumX = ps.x + pe.x;
  state.edgeSumY = ps.y + pe.y;
  OrderPair(ps.x, pe.x, &state.edgeMinX, &state.edgeMaxX);
  OrderPair(ps.y, pe.y, &state.edgeMinY, &state.edgeMaxY);
  // Without the cell filter, the edge's cell fields keep whatever they last held.
  if (state.cellFilter) {
    state.edgeCellColumn =
        EdgeCell(CellColumnOf(state, state.edgeMinX), CellColumnOf(state, state.edgeMaxX));
    state.edgeCellRow = EdgeCell(CellRowOf(state, state.edgeMinY), CellRowOf(state, state.edgeMaxY));
  }
}

int32_t FindThirdPoint(TriangulationState& state, int32_t n, const Point3* points, int32_t S,
                       int32_t E, int32_t D, int32_t* P, int32_t keepSide) {
  // The visit over the x-sorted points always reports success here, whereas the cell walk passes
  // on the result of its Run.
  auto inIndexOrder = [&](const WalkWindow& window, auto& test) {
    VisitInIndexOrder(n, points, E, window, test);
    return true;
  };
  return WalkThirdPoint(state, points, S, E, D, P, keepSide, inIndexOrder);
}
