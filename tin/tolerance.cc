// Tolerance table and option switches.
#include "tin/tolerance.h"

double LargestCoordinate(int32_t n, const Point3* points) {
  // With n of 0, or every coordinate below -1e150, m stays at -1e150, and ToleranceFor then
  // returns 1e-13.
  double m = -1e150;
  for (int32_t i = 0; i < n; ++i) {
    const double larger = points[i].x > points[i].y ? points[i].x : points[i].y;
    if (larger > m)
      m = larger;
  }
  return m;
}

// For example, a largest coordinate of 543210.5 gives 1e-4 and one of 5.0 gives 1e-9.
double ToleranceFor(double m) {
  if (m >= 10000)
    return 1e-4;
  if (m >= 1000)
    return 1e-6;
  if (m >= 100)
    return 1e-7;
  if (m >= 10)
    return 1e-8;
  if (m >= 1)
    return 1e-9;
  if (m >= 0.1)
    return 1e-10;
  if (m >= 0.01)
    return 1e-11;
  if (m >= 0.001)
    return 1e-12;
  return 1e-13;
}

void SetOptionFlags(TriangulationState& state, int32_t option, int32_t breaklineCount) {
  state.fullScan = 0;
  state.deferCrossingCheck = 0;
  if (option == 0)
    state.deferCrossingCheck = 1;
  else if (option == 2)
    state.fullScan = 1;
  // Option 2 or any breakline turns the cell filter off.
  state.cellFilter = state.fullScan == 0 && breaklineCount == 0 ? 1 : 0;
}
