// The written walk's candidate test and choice, with the order in which the
// candidates are offered left to the caller: the written order over the
// x-sorted points, or the same order read from the point cells.
#pragma once

#include <cmath>

#include "tin/check_triangle.h"
#include "tin/clamped_acos.h"
#include "tin/state.h"
#include "tin/third_point.h"

// The enlarged square around the circumcircle of the candidate accepted
// last: it ends each side of the walk in x and filters candidates in y. With
// it the cosine of that candidate, which a later one must fall below.
struct WalkWindow {
  double xLow = -1e300, xHigh = 1e300, yLow = -1e300, yHigh = 1e300;
  double bestCosine = 1e30;
};

// What WalkThirdPoint returns when visit gave up (it could not have the
// memory), before any angle or record changed.
constexpr int32_t kWalkGaveUp = -1;

// The written order: test(k) on every index outward from E, alternating
// sides, until the window ends both.
template <class Test>
void VisitInIndexOrder(int32_t n, const Point3* points, int32_t E, const WalkWindow& window,
                       Test& test) {
  const double& xLow = window.xLow;
  const double& xHigh = window.xHigh;
  // While both sides are live the candidates alternate E+1, E-1, E+2, E-2,
  // and either bound is tested on whichever candidate is current. The upper
  // side ends at the array's end or a point right of the window, the lower
  // side at the start or a point left of it.
  int32_t direction = 1, step = 1;
  bool upperLive = true, lowerLive = true;
  for (;;) {
    const int32_t k = E + direction * step;
    if (k > n - 1 || (k >= 0 && points[k].x > xHigh)) {
      upperLive = false;
      break;  // the lower side goes on from E - step
    }
    if (k < 0 || points[k].x < xLow) {
      lowerLive = false;
      ++step;  // the upper side goes on from E + step + 1
      break;
    }
    direction = -direction;
    if (direction == 1)
      ++step;
    test(k);
  }
  // Then the side still live goes on alone, one index at a time.
  if (upperLive) {
    for (int32_t k = E + step; k <= n - 1 && !(points[k].x > xHigh); ++k)
      test(k);
  } else if (lowerLive) {
    for (int32_t k = E - step; k >= 0 && !(points[k].x < xLow); --k)
      test(k);
  }
}

// The walk of FindThirdPoint; visit(window, test) calls test(k) on the
// candidates in the walk's order, reading the window as test moves it, and
// returns false to give up.
template <class Visit>
int32_t WalkThirdPoint(TriangulationState& state, const Point3* points, int32_t S, int32_t E,
                       int32_t D, int32_t* P, int32_t keepSide, Visit&& visit) {
  const double A = state.currentLine.a, B = state.currentLine.b, C = state.currentLine.c;
  const double norm = std::sqrt(A * A + B * B);
  // Without an opposite corner a wanted side stands in for one on the other.
  const bool oneSided = D != -1 || keepSide != 0;
  double sideD = 0;
  if (D != -1)
    sideD = A * points[D].x + B * points[D].y - C;
  else if (keepSide != 0)
    sideD = keepSide > 0 ? -1.0 : 1.0;
  WalkWindow window;
  double& bestCosine = window.bestCosine;
  int32_t chosen = -1;
  state.closeStart = -1;
  state.closeEnd = -1;

  SetEdgeScratch(state, points, S, E);
  if (state.scanList)
    state.scanListState = kScanListWanted;
  const Point3& ps = points[S];
  const Point3& pe = points[E];
  const double dx = pe.x - ps.x;
  const double dy = pe.y - ps.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double areaFactor = length / norm;

  double& xLow = window.xLow;
  double& xHigh = window.xHigh;
  double& yLow = window.yLow;
  double& yHigh = window.yHigh;
  // Perpendicular bisector of S-E, the first equation of the circumcentre.
  const double a1 = -B, b1 = A;
  const double c1 = (ps.x + pe.x) * (-B) / 2 + (ps.y + pe.y) * A / 2;

  double ux = 0, uy = 0, vx = 0, vy = 0, uLength = 0, vLength = 0;
  const int32_t* angleSum = state.angleSum.get();
  const double toleranceSquared = state.toleranceSquared;

  // One candidate: the cheap tests first, then the angle, the area and the
  // admissibility scan; an accepted candidate shrinks the window.
  auto test = [&](int32_t k) {
    if (IsClosedAngleSum(angleSum[k]))
      return;
    const Point3& pk = points[k];
    if (pk.y > yHigh || pk.y < yLow)
      return;
    if (k == S || k == E || k == D)
      return;
    const double side = A * pk.x + B * pk.y - C;
    if (oneSided && sideD * side >= 0)
      return;
    const double kux = ps.x - pk.x, kuy = ps.y - pk.y;
    const double kvx = pe.x - pk.x, kvy = pe.y - pk.y;
    const double kuLength = std::sqrt(kux * kux + kuy * kuy);
    const double kvLength = std::sqrt(kvx * kvx + kvy * kvy);
    const double cosine = (kux * kvx + kuy * kvy) / kuLength / kvLength;
    if (cosine >= bestCosine)
      return;
    if (std::fabs(side) * areaFactor < toleranceSquared)
      return;
    if (CheckCandidate(state, points, S, E, k) == 1)
      return;

    state.chosenLineStart = state.sideLineStart;
    state.chosenCrosses = state.crossingSeen;
    state.chosenLineEnd = state.sideLineEnd;
    state.closeStart = state.matchStart;
    state.closeEnd = state.matchEnd;
    ux = kux;
    uy = kuy;
    vx = kvx;
    vy = kvy;
    uLength = kuLength;
    vLength = kvLength;
    bestCosine = cosine;
    chosen = k;

    // Perpendicular bisector of S-k; with the first it meets in the centre.
    const LineEquation& line = state.chosenLineStart;
    const double c2 = (ps.x + pk.x) * (-line.b) / 2 + (ps.y + pk.y) * line.a / 2;
    double X, Y;
    if (Solve2x2(a1, b1, c1, -line.b, line.a, c2, &X, &Y)) {
      const double ex = X - ps.x, ey = Y - ps.y;
      const double r = 1.001 * std::sqrt(ex * ex + ey * ey);
      xLow = X - r;
      yLow = Y - r;
      xHigh = X + r;
      yHigh = Y + r;
    }
  };

  if (!visit(window, test))
    return kWalkGaveUp;

  // The closed flags change below: the gathered records are stale from here.
  state.scanListState = kScanListOff;
  *P = chosen;
  if (chosen == -1)
    return 1;
  if (state.closeStart != -1)
    state.edgeTags[state.closeStart].closed = 1;
  if (state.closeEnd != -1)
    state.edgeTags[state.closeEnd].closed = 1;
  int32_t* sums = state.angleSum.get();
  state.addedAngle[0] = AddAngle(&sums[chosen], ClampedAcos(bestCosine));
  state.addedAngle[1] = AddAngle(&sums[S], ClampedAcos(-(ux * dx + uy * dy) / uLength / length));
  state.addedAngle[2] = AddAngle(&sums[E], ClampedAcos((vx * dx + vy * dy) / vLength / length));
  return 0;
}
