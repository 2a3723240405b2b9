// Why the fast search chooses the point the written walk chooses, for an edge
// with an opposite corner D (only the far side wanted):
// - A far-side point sees S-E under a larger angle than Q exactly when it lies
//   inside the circle through S, E and Q. After accepting Q the walk's window
//   is the square around that circle, enlarged by 0.1 per cent: every point
//   that beats Q stays inside it, so the walk meets every such point, and it
//   settles on the admissible point with the smallest cosine, among equal
//   cosines on the one met first in the order E+1, E-1, E+2, ... (the key).
// - Here the candidates come from the point cells of a box around the edge,
//   are tested in order of (cosine, key), and the first that CheckTriangle
//   admits is kept; the box then grows until it holds that point's circle,
//   enlarged by a margin, so no point outside can beat it. Beating the
//   choice means lying inside its circle, so the growing box reads only the
//   cells that circle may reach: the square around it adds no contender.
//   Cosines, side values and areas are the walk's own operations in the
//   walk's order; a cheaper order (kOrderSlack) only rules out candidates
//   whose cosine is plainly larger.
// - The margin (DiskMargin): a point X a distance m beyond the circle of
//   radius R sees S-E under a smaller angle, its cosine larger by at least
//   (m / 2R) (1 - |cosine|), since the angle falls at |S-E| / (|X-S| |X-E|)
//   per unit outwards and both distances are at most 2R. With m = R times
//   1e-14 / (1 - |cosine|) that is 5e-15, ten times a cosine's rounding (a
//   few units of 1e-16): no point beyond can beat or tie the choice by the
//   walk's rounded cosines. The margin is at least 1e-12 R, above the
//   rounding of the circle itself (about 6e-16 R / sqrt(1 - |cosine|) for a
//   choice close to the edge, where the circle's solve loses digits), and
//   inside the walk's window, which is all the walk ever meets.
// - Rounding can break the first point only where the walk's windows are not
//   exact to well within 0.1 per cent, or where the margin would have to
//   reach past them: cosines within kFlatCosine = 1e-11 of 1 or -1, a
//   circle that cannot be formed, or coordinates above 2e11 tolerances
//   (FastSearchFits) go to the written walk, as do edges without D (both
//   sides wanted). The walk's centre, solved from the two bisectors, is off
//   by about 2e-16 times the coordinates over the choice's distance from E,
//   under 1e-4 of the radius within those coordinates.
#include "tin/third_point_fast.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "tin/check_triangle.h"
#include "tin/clamped_acos.h"
#include "tin/far_side.h"
#include "tin/third_point.h"

namespace {

// A rectangle of point cells, bounds included; empty when c0 > c1.
struct CellRange {
  int32_t c0, c1, r0, r1;
  bool Holds(const CellRange& o) const {
    return o.c0 >= c0 && o.c1 <= c1 && o.r0 >= r0 && o.r1 <= r1;
  }
};

CellRange RangeOf(const PointCells& cells, double x0, double x1, double y0, double y1) {
  return CellRange{ColumnOf(cells, x0), ColumnOf(cells, x1), RowOf(cells, y0), RowOf(cells, y1)};
}

CellRange Union(const CellRange& a, const CellRange& b) {
  if (a.c0 > a.c1)
    return b;
  return CellRange{std::min(a.c0, b.c0), std::max(a.c1, b.c1), std::min(a.r0, b.r0),
                   std::max(a.r1, b.r1)};
}

// A point's place in the walk's order E+1, E-1, E+2, ...; none (-1) last.
inline int32_t WalkKey(int32_t k, int32_t E) {
  if (k < 0)
    return INT32_MAX;
  return k > E ? 2 * (k - E) - 1 : 2 * (E - k);
}

// Whether point k with its cosine comes first in (cosine, key) order; the
// keys are needed only where the cosines tie, which is rare.
inline bool Before(double cosine, int32_t k, double otherCosine, int32_t otherK, int32_t E) {
  return cosine < otherCosine || (cosine == otherCosine && WalkKey(k, E) < WalkKey(otherK, E));
}

// The walk's cosine takes two roots and two divisions. Most candidates need
// only to be ordered against the best, and the cosine times its magnitude,
// dot * |dot| / (|u|^2 |v|^2), orders them with one division: both come from
// the same dot and lengths and differ from the exact values by a few units in
// the last place, so a candidate whose order is more than kOrderSlack above
// another's has the larger walk's cosine too. Only those within kOrderSlack
// of the least need the walk's own cosine.
constexpr double kOrderSlack = 1e-12;
constexpr double kUnknownCosine = 3;  // no cosine is above 1 + rounding

// The first box of an edge is at most this many cells from its middle.
constexpr double kFirstBoxCells = 4;

// A choice whose cosine is this close to 1 or -1 goes to the written walk
// (see the top of this file).
constexpr double kFlatCosine = 1e-11;

inline double WalkCosine(const Point3& ps, const Point3& pe, double x, double y) {
  const double kux = ps.x - x, kuy = ps.y - y;
  const double kvx = pe.x - x, kvy = pe.y - y;
  const double kuLength = std::sqrt(kux * kux + kuy * kuy);
  const double kvLength = std::sqrt(kvx * kvx + kvy * kvy);
  return (kux * kvx + kuy * kvy) / kuLength / kvLength;
}

// The choice's circle is widened by this part of its radius (see the top
// of this file); a choice seen under an angle far from flat needs only the
// least, one close to flat up to the walk's own 0.1 per cent.
inline double DiskMargin(double cosine) {
  const double flatness = 1 - std::fabs(cosine);
  return std::min(1e-3, std::max(1e-12, 1e-14 / flatness));
}

inline double OrderOf(double cosine) { return cosine * std::fabs(cosine); }

// The enlarged circle of the point chosen so far: a round that gathers for a
// choice keeps, in each row, to the columns the disk may reach, widened by a
// hundredth of a cell, since no point outside it can beat the choice.
struct Disk {
  bool on = false;
  double cx = 0, cy = 0, r = 0;

  // Narrows columns lo..hi of row r to the disk; false when none is left.
  bool Columns(const PointCells& cells, int32_t row, int32_t* lo, int32_t* hi) const {
    if (!on)
      return true;
    const RowSpan span = RowSpanOf(cells, row);
    const double dy = cy < span.y0 ? span.y0 - cy : (cy > span.y1 ? cy - span.y1 : 0.0);
    if (dy > r)
      return false;
    const double half = std::sqrt(r * r - dy * dy);
    *lo = std::max(*lo, ColumnOf(cells, cx - half - cells.slopX));
    *hi = std::min(*hi, ColumnOf(cells, cx + half + cells.slopX));
    return *lo <= *hi;
  }
};

}  // namespace

bool FastSearchFits(const TriangulationState& state) {
  if (!state.pointCells.cellStart)
    return false;
  return state.pointCells.largest <= 2e11 * state.tolerance;
}

namespace {

// What the rounds' accept makes of a candidate.
enum class Accepted { kYes, kNo, kGiveUp };

// Whose rounds: the driver's search, which leaves out the points that their
// angle sums have closed and whose accept may turn candidates down, or the
// search ahead, where every point takes part, accept takes the first
// candidate of every round, and the angle sums (the driver's) are not read.
enum class Rounds { kDriver, kAhead };

// The rounds of the search over the point cells, which gather candidates and
// hand the first of them in (cosine, key) order to accept(point), until the
// accepted one's circle is held. A round that gathers more than
// mostCandidates is given up. sums: the angle sums, for the driver's rounds.
// Returns kChosen with chosen, its slot in the cells and its cosine, kNone,
// or kWalk where the written walk must decide (or the round was given up).
// The choice's coordinates are read from its slot, in cache since it was
// gathered, rather than from the points, which a large survey holds in
// memory far from where the front is.
template <class Accept>
FastSearch RunFastRounds(const PointCells& cells, const Point3* points, double toleranceSquared,
                         const FastEdge& edge, Rounds rounds, size_t mostCandidates,
                         std::vector<FastCandidate>& candidates, const int32_t* sums,
                         Accept&& accept, int32_t* chosenOut, int32_t* slotOut,
                         double* cosineOut) {
  const bool skipClosed = rounds == Rounds::kDriver;
  // Only the first candidate of a round is taken ahead.
  const bool takesFirst = rounds == Rounds::kAhead;
  const int32_t S = edge.S, E = edge.E, D = edge.D;
  const double sideD = edge.sideD;
  const double A = edge.line.a, B = edge.line.b, C = edge.line.c;
  const double norm = std::sqrt(A * A + B * B);
  const Point3 ps{edge.ends.fx, edge.ends.fy, 0};
  const Point3 pe{edge.ends.tx, edge.ends.ty, 0};
  const double dx = pe.x - ps.x;
  const double dy = pe.y - ps.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double areaFactor = length / norm;
  const int32_t* cellStart = cells.cellStart.get();
  const int32_t* cellPoints = cells.cellPoints.get();

  const double cellWidth = cells.cellWidth, cellHeight = cells.cellHeight;
  const FarSide far = FarSideOf(cells, A, B, C, sideD);

  double bestCosine = 1e30;
  double bestOrder = OrderOf(bestCosine);
  int32_t chosen = -1, chosenSlot = -1;

  const double* cellXY = cells.cellXY.get();
  const int32_t* slotOf = cells.slotOf.get();
  // The round's candidates gathered, and their least order: the first in
  // (cosine, key) order has an order within kOrderSlack of the least, so
  // when it is all that is wanted, no candidate above the least so far plus
  // kOrderSlack need be kept.
  size_t gathered = 0;
  double roundLeast = 1e60;
  bool givenUp = false;
  // The walk's tests on one cell's points, the side first since it needs
  // only the coordinates kept with the cell.
  const uint8_t* openCount = cells.openCount.get();
  auto gatherCell = [&](int64_t cell) {
    if (skipClosed && openCount[cell] == 0)
      return;  // every point there is closed
    for (int32_t j = cellStart[cell], end = cellStart[cell + 1]; j < end; ++j) {
      const double x = cellXY[2 * static_cast<size_t>(j)];
      const double y = cellXY[2 * static_cast<size_t>(j) + 1];
      const double side = A * x + B * y - C;
      if (sideD * side >= 0)
        continue;
      int32_t k = ListedPoint(cells, j);
      if (k < 0) {
        if (skipClosed)
          continue;  // closed by its angle sum
        k = ~k;
      }
      if (k == S || k == E || k == D)
        continue;
      const double kux = ps.x - x, kuy = ps.y - y;
      const double kvx = pe.x - x, kvy = pe.y - y;
      const double dot = kux * kvx + kuy * kvy;
      const double product = (kux * kux + kuy * kuy) * (kvx * kvx + kvy * kvy);
      double cosine = kUnknownCosine, order;
      if (product > 1e-250 && product < 1e250) {
        order = dot * std::fabs(dot) / product;
      } else {  // far from the unit range the order could lose its digits
        cosine = WalkCosine(ps, pe, x, y);
        order = OrderOf(cosine);
      }
      if (!(order <= bestOrder + kOrderSlack))
        continue;  // the walk's cosine is above the best's (or not a number)
      if (chosen != -1) {
        if (cosine == kUnknownCosine)
          cosine = WalkCosine(ps, pe, x, y);
        if (!Before(cosine, k, bestCosine, chosen, E))
          continue;
      }
      if (std::fabs(side) * areaFactor < toleranceSquared)
        continue;
      if (gathered == mostCandidates) {
        givenUp = true;
        return;
      }
      ++gathered;
      if (order < roundLeast) {
        roundLeast = order;
        // The likely choice is tested and taken next: in the driver's
        // rounds, ask for its point, its angle sum and its slot while the
        // rest is gathered. The search ahead reads none of them.
        if (!takesFirst) {
          __builtin_prefetch(&points[k]);
          __builtin_prefetch(&points[k].z);  // a quarter of the points end on the next line
          if (sums)
            __builtin_prefetch(&sums[k]);
          __builtin_prefetch(&slotOf[k]);
        }
      } else if (takesFirst && !(order <= roundLeast + kOrderSlack)) {
        continue;
      }
      try {
        candidates.push_back(FastCandidate{cosine, order, k, j});
      } catch (const std::bad_alloc&) {
        givenUp = true;  // the written walk needs no memory
        return;
      }
    }
  };
  // The columns of row r of want that may hold a contender: on the far side,
  // within disk when it is on. False when there are none.
  auto rowColumns = [&](const CellRange& want, const Disk& disk, int32_t r, int32_t* lo,
                        int32_t* hi) {
    *lo = want.c0;
    *hi = want.c1;
    return far.Columns(cells, r, lo, hi) && disk.Columns(cells, r, lo, hi);
  };
  // Gathers those cells of want that have is not holding yet.
  auto gather = [&](const CellRange& have, const CellRange& want, const Disk& disk) {
    for (int32_t r = want.r0; r <= want.r1; ++r) {
      int32_t lo, hi;
      if (!rowColumns(want, disk, r, &lo, &hi))
        continue;
      const bool rowHeld = have.c0 <= have.c1 && r >= have.r0 && r <= have.r1;
      const int64_t rowBase = int64_t{r} * cells.columns;
      for (int32_t c = lo; c <= hi; ++c) {
        if (rowHeld && c >= have.c0 && c <= have.c1) {
          c = have.c1;
          continue;
        }
        gatherCell(rowBase + c);
      }
    }
  };

  // True when have holds every cell of want that gather would read.
  auto holdsFarDisk = [&](const CellRange& have, const CellRange& want, const Disk& disk) {
    for (int32_t r = want.r0; r <= want.r1; ++r) {
      int32_t lo, hi;
      if (!rowColumns(want, disk, r, &lo, &hi))
        continue;
      if (r < have.r0 || r > have.r1 || lo < have.c0 || hi > have.c1)
        return false;
    }
    return true;
  };

  const CellRange grid{0, cells.columns - 1, 0, cells.rows - 1};
  CellRange have{0, -1, 0, -1};
  // First box: around the circle through S and E whose far arc sees them
  // under 60 degrees (radius length / sqrt(3), its centre length / (2
  // sqrt(3)) past the edge), where most choices lie; it grows when they do
  // not. The box of the 45-degree circle held the choice more often, but it
  // read 1.7 times the far side's area to save a round that few edges need,
  // and on a survey of millions every line read waits on memory. An edge
  // many cells long (along the survey's edge, late in the run) would gather
  // a large part of the survey that way, while its choice lies close to it:
  // its box starts at kFirstBoxCells cells about the edge's middle, and the
  // choice's circle, a thin cap on the far side, bounds the rest.
  const double normalX = (sideD > 0 ? -A : A) / norm, normalY = (sideD > 0 ? -B : B) / norm;
  double half = std::max(length * 0.5774, std::min(cellWidth, cellHeight) / 2);
  double offset = length * 0.2887;
  const double longest = kFirstBoxCells * std::max(cellWidth, cellHeight);
  if (half > longest) {
    half = longest;
    offset = longest / 2;
  }
  const double midX = (ps.x + pe.x) / 2 + normalX * offset;
  const double midY = (ps.y + pe.y) / 2 + normalY * offset;
  CellRange want = RangeOf(cells, midX - half, midX + half, midY - half, midY + half);
  // The cells' lists are rarely in cache when a search starts: ask for all of
  // the first box at once, so that their loads overlap.
  for (int32_t r = want.r0; r <= want.r1; ++r) {
    const int64_t rowBase = int64_t{r} * cells.columns;
    const int32_t from = cellStart[rowBase + want.c0], to = cellStart[rowBase + want.c1 + 1];
    for (int32_t j = from; j < to; j += 4)
      __builtin_prefetch(&cellXY[2 * static_cast<size_t>(j)]);
    for (int32_t j = from; j < to; j += 16)
      __builtin_prefetch(&cellPoints[j]);
  }
  // have: the cells gathered so far, each on the far side and within the
  // disk of the choice of its round. The choice only gets better, and a
  // point that beats it lies inside every earlier choice's circle, so a cell
  // left out then holds no contender now.
  Disk disk;
  for (;;) {
    candidates.clear();
    gathered = 0;
    roundLeast = 1e60;
    gather(have, want, disk);
    if (givenUp)
      return FastSearch::kWalk;
    have = Union(have, want);
    // The first admissible candidate in (cosine, key) order. Most edges take
    // the first they test, so the order is found by selection at first, and
    // by sorting what is left once a few have been turned down.
    constexpr size_t kSelected = 4;
    auto walkCosine = [&](FastCandidate& c) {
      if (c.cosine == kUnknownCosine)
        c.cosine = WalkCosine(ps, pe, cellXY[2 * static_cast<size_t>(c.slot)],
                              cellXY[2 * static_cast<size_t>(c.slot) + 1]);
    };
    for (size_t taken = 0; taken < candidates.size(); ++taken) {
      if (taken == kSelected) {
        for (size_t j = taken; j < candidates.size(); ++j)
          walkCosine(candidates[j]);
        std::sort(candidates.begin() + kSelected, candidates.end(),
                  [E](const FastCandidate& a, const FastCandidate& b) {
                    return Before(a.cosine, a.point, b.cosine, b.point, E);
                  });
      }
      if (taken < kSelected) {
        // The least order, then the walk's order among those near it.
        double least = candidates[taken].order;
        for (size_t j = taken + 1; j < candidates.size(); ++j)
          least = std::min(least, candidates[j].order);
        size_t first = candidates.size();
        for (size_t j = taken; j < candidates.size(); ++j) {
          FastCandidate& c = candidates[j];
          if (!(c.order <= least + kOrderSlack))
            continue;
          walkCosine(c);
          if (first == candidates.size() ||
              Before(c.cosine, c.point, candidates[first].cosine, candidates[first].point, E))
            first = j;
        }
        std::swap(candidates[first], candidates[taken]);
      }
      const FastCandidate k = candidates[taken];
      if (!Before(k.cosine, k.point, bestCosine, chosen, E))
        break;
      switch (accept(k)) {
        case Accepted::kNo:
          continue;
        case Accepted::kGiveUp:
          return FastSearch::kWalk;
        case Accepted::kYes:
          break;
      }
      chosen = k.point;
      chosenSlot = k.slot;
      bestCosine = k.cosine;
      bestOrder = OrderOf(bestCosine);
      break;
    }
    if (chosen == -1) {
      if (have.Holds(grid))
        break;
      half *= 2;
      want = Union(have, RangeOf(cells, midX - half, midX + half, midY - half, midY + half));
      continue;
    }
    if (bestCosine > 1 - kFlatCosine || bestCosine < -1 + kFlatCosine)
      return FastSearch::kWalk;
    // The circle through S, E and the choice, from S.
    const double wx = cellXY[2 * static_cast<size_t>(chosenSlot)] - ps.x;
    const double wy = cellXY[2 * static_cast<size_t>(chosenSlot) + 1] - ps.y;
    const double d = 2 * (dx * wy - dy * wx);
    const double uu = dx * dx + dy * dy, ww = wx * wx + wy * wy;
    const double cx = (wy * uu - dy * ww) / d;
    const double cy = (dx * ww - wx * uu) / d;
    const double r = (1 + DiskMargin(bestCosine)) * std::sqrt(cx * cx + cy * cy);
    if (!std::isfinite(r))
      return FastSearch::kWalk;
    const CellRange circle =
        RangeOf(cells, ps.x + cx - r, ps.x + cx + r, ps.y + cy - r, ps.y + cy + r);
    if (have.Holds(circle))
      break;
    // A choice seen under a small angle has a circle far larger than where
    // its betters lie: the box doubles as before, and gathers only within
    // the disk (along the survey's edge, a thin cap instead of a wedge).
    disk.on = true;
    disk.cx = ps.x + cx;
    disk.cy = ps.y + cy;
    disk.r = r;
    // Most circles reach past the box only on D's side, where no cell is
    // gathered: done when every cell the disk reaches on the far side is held.
    if (holdsFarDisk(have, circle, disk))
      break;
    half *= 2;
    const CellRange box = RangeOf(cells, midX - half, midX + half, midY - half, midY + half);
    want = Union(have, box.Holds(circle) ? circle : box);
  }

  *chosenOut = chosen;
  *slotOut = chosenSlot;
  *cosineOut = bestCosine;
  return chosen == -1 ? FastSearch::kNone : FastSearch::kChosen;
}

// The angle units a triangle over the edge with its third corner at slot j of
// the cells adds there (whose cosine the search has), at S and at E.
void ChoiceAngles(const FastEdge& edge, const PointCells& cells, int32_t j, double bestCosine,
                  int32_t units[3]) {
  const double kx = cells.cellXY[2 * static_cast<size_t>(j)];
  const double ky = cells.cellXY[2 * static_cast<size_t>(j) + 1];
  const double dx = edge.ends.tx - edge.ends.fx;
  const double dy = edge.ends.ty - edge.ends.fy;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double ux = edge.ends.fx - kx, uy = edge.ends.fy - ky;
  const double vx = edge.ends.tx - kx, vy = edge.ends.ty - ky;
  const double uLength = std::sqrt(ux * ux + uy * uy);
  const double vLength = std::sqrt(vx * vx + vy * vy);
  units[0] = AngleUnits(ClampedAcos(bestCosine));
  units[1] = AngleUnits(ClampedAcos(-(ux * dx + uy * dy) / uLength / length));
  units[2] = AngleUnits(ClampedAcos((vx * dx + vy * dy) / vLength / length));
}

// What the driver does with the search's choice: the closed records, and the
// angles at the three corners.
void TakeChoice(TriangulationState& state, const FastEdge& edge, int32_t chosen,
                const int32_t units[3]) {
  if (state.closeStart != -1)
    state.edgeTags[state.closeStart].closed = 1;
  if (state.closeEnd != -1)
    state.edgeTags[state.closeEnd].closed = 1;
  int32_t* sums = state.angleSum.get();
  const int32_t at[3] = {chosen, edge.S, edge.E};
  for (int j = 0; j < 3; ++j) {
    AddAngleUnits(&sums[at[j]], units[j]);
    state.addedAngle[j] = units[j];
  }
}

// The edge scratch of a search over S-E, its corners from the record.
void StartEdge(TriangulationState& state, const FastEdge& edge) {
  state.closeStart = -1;
  state.closeEnd = -1;
  // The corners' coordinates come from the record: the points themselves are
  // rarely in cache yet, and everything below would wait on them.
  SetEdgeScratch(state, edge.S, edge.E, edge.ends.fx, edge.ends.fy, edge.ends.tx, edge.ends.ty);
}

// The admissibility test of one candidate, keeping what the driver reads of
// the one accepted last.
bool Admits(TriangulationState& state, const Point3* points, const FastEdge& edge, int32_t k) {
  if (CheckCandidate(state, points, edge.S, edge.E, k) == 1)
    return false;
  state.chosenLineStart = state.sideLineStart;
  state.chosenCrosses = state.crossingSeen;
  state.chosenLineEnd = state.sideLineEnd;
  state.closeStart = state.matchStart;
  state.closeEnd = state.matchEnd;
  return true;
}

}  // namespace

FastSearch FindThirdPointFast(TriangulationState& state, const Point3* points,
                              const FastEdge& edge, int32_t* P) {
  StartEdge(state, edge);
  int32_t chosen = -1, slot = -1;
  double bestCosine = 0;
  const FastSearch outcome = RunFastRounds(
      state.pointCells, points, state.toleranceSquared, edge, Rounds::kDriver, SIZE_MAX,
      state.fastCandidates, state.angleSum.get(),
      [&](const FastCandidate& k) {
        return Admits(state, points, edge, k.point) ? Accepted::kYes : Accepted::kNo;
      },
      &chosen, &slot, &bestCosine);
  *P = chosen;
  if (outcome != FastSearch::kChosen)
    return outcome;
  int32_t units[3];
  ChoiceAngles(edge, state.pointCells, slot, bestCosine, units);
  TakeChoice(state, edge, chosen, units);
  return FastSearch::kChosen;
}

bool FindThirdPointAhead(const PointCells& cells, const Point3* points, double toleranceSquared,
                         const FastEdge& edge,
                         std::vector<FastCandidate>& candidates, AheadChoice* choice) {
  choice->count = 0;
  int32_t chosen = -1, slot = -1;
  double bestCosine = 0;
  const FastSearch outcome = RunFastRounds(
      cells, points, toleranceSquared, edge, Rounds::kAhead, kAheadMostCandidates, candidates,
      nullptr,
      [&](const FastCandidate& k) {
        if (choice->count == kMostTested)
          return Accepted::kGiveUp;
        choice->tested[choice->count] = k.point;
        choice->slots[choice->count] = k.slot;
        ++choice->count;
        return Accepted::kYes;
      },
      &chosen, &slot, &bestCosine);
  if (outcome != FastSearch::kChosen) {
    choice->count = 0;
    return false;
  }
  ChoiceAngles(edge, cells, slot, bestCosine, choice->units);
  return true;
}

bool TakeAheadChoice(TriangulationState& state, const Point3* points, const FastEdge& edge,
                     const AheadChoice& choice, int32_t* P) {
  StartEdge(state, edge);
  for (int32_t t = 0; t < choice.count; ++t) {
    if (ListedPoint(state.pointCells, choice.slots[t]) < 0)
      return false;  // closed since: the rounds would have passed it by
    if (!Admits(state, points, edge, choice.tested[t]))
      return false;
  }
  *P = choice.tested[choice.count - 1];
  TakeChoice(state, edge, *P, choice.units);
  return true;
}
