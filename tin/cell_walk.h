// The walk over the point cells: the candidates of the written walk offered
// in its order, read from the cells instead of the x-sorted array.
//
// Why this walk chooses what the written walk chooses. The written walk
// offers test every index outward from E, alternating sides, and ends a side
// at the first index whose x lies beyond the window. test turns down at once,
// changing nothing, every point that is closed, outside the window in y or on
// D's side. Since x grows with the index, every way a side can end is a first
// index found by bisection, and it stays put until test moves the window: so
// only the other points need offering, in the same order. Those are read from
// the cells in the window's rows over the indexes walked, with the same tests
// on the same coordinates, and read again should test widen the window in y.
// Once a candidate is accepted, test turns down every point whose cosine is
// not below its own: such a point sees S-E under a smaller angle, so only the
// points of the lens where S-E is seen under more (two circular caps, or two
// disks for a choice seen under less than a right angle) are read, the lens
// taken for a cosine kLensSlack above the choice's, far more than the
// cosine's rounding. Choices only get better, and the lens only shrinks.
//
//   visits:  E+1  E-1  E+2  E-2 ...   key 2s for E+s, 2s+1 for E-s
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "exchange/records.h"
#include "tin/far_side.h"
#include "tin/point_cells.h"
#include "tin/third_point_walk.h"

constexpr int64_t kWalkNever = INT64_MAX;

// The lens is taken for a cosine this much above the choice's; above
// kLensMostCosine (a choice seen under a few degrees) it would hold nearly
// the whole window, which is read instead.
constexpr double kLensSlack = 1e-9;
constexpr double kLensMostCosine = 0.999;

// A box of coordinates, bounds included.
struct WalkBox {
  double x0, x1, y0, y1;
};

// The box of the points that see S-E (s, e) under an angle whose cosine is
// below cosine, widened by a millionth of its size and by more than its
// rounding; false when there is no such box to take (S and E alike, or
// cosine near 1).
inline bool LensBox(double sx, double sy, double ex, double ey, double cosine, WalkBox* box) {
  if (!(cosine < kLensMostCosine))
    return false;
  const double dx = ex - sx, dy = ey - sy;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0) || !std::isfinite(length))
    return false;
  // The unit normal's parts, the sine of the angle, and how far the lens
  // reaches from the chord across it (h) and from the middle along it (m).
  const double nx = std::fabs(dy / length), ny = std::fabs(dx / length);
  const double tx = ny, ty = nx;
  const double c = std::max(cosine, -1.0);
  const double sine = std::sqrt((1 - c) * (1 + c));
  double h, m;
  if (c <= 0) {  // two caps no higher than h, between S and E
    h = length / 2 * std::sqrt((1 + c) / (1 - c));
    m = length / 2;
  } else {  // two disks of radius R with centres d either side of the middle
    const double R = length / 2 / sine;
    h = length / 2 * c / sine + R;
    m = R;
  }
  const double widen = 1 + 1e-6;
  h = h * widen + length * 1e-6;
  m = m * widen + length * 1e-6;
  const double mx = (sx + ex) / 2, my = (sy + ey) / 2;
  double reachX = tx * m + nx * h, reachY = ty * m + ny * h;
  // The middle and the box's edges round by a few units of the coordinates,
  // which can outweigh a millionth of a short record far from the origin.
  reachX += 1e-14 * (std::fabs(mx) + reachX);
  reachY += 1e-14 * (std::fabs(my) + reachY);
  *box = WalkBox{mx - reachX, mx + reachX, my - reachY, my + reachY};
  return std::isfinite(reachX) && std::isfinite(reachY);
}

// The first index from k on where the upper side ends: past the array, or
// right of the window.
inline int32_t UpperEnd(const Point3* points, int32_t n, int32_t k, double xHigh) {
  if (k > n - 1)
    return k;
  int32_t lo = k, hi = n;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (points[mid].x > xHigh)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// The last index from k down where the lower side ends: before the array, or
// left of the window.
inline int32_t LowerEnd(const Point3* points, int32_t k, double xLow) {
  if (k < 0)
    return k;
  int32_t lo = -1, hi = k;
  while (lo < hi) {
    const int32_t mid = hi - (hi - lo) / 2;
    if (points[mid].x < xLow)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

class CellWalk {
 public:
  // For the edge S-E on currentLine (a, b, c) whose opposite corner has the
  // side value sideD (oneSided), or with both sides wanted, with the window
  // the walk's test moves.
  CellWalk(const PointCells& cells, int32_t n, const Point3* points, int32_t S, int32_t E,
           const LineEquation& line, bool oneSided, double sideD, const WalkWindow& window,
           std::vector<int32_t>& upper, std::vector<int32_t>& lower)
      : cells_(cells), points_(points), n_(n), S_(S), E_(E), w_(window), a_(line.a), b_(line.b),
        c_(line.c), sideD_(sideD), oneSided_(oneSided), upper_(upper), lower_(lower) {
    // The fast search's far side: its cells in a row hold every point that
    // the side test keeps. A side value of D that is zero keeps none, one
    // that is not a number keeps every point.
    farSideKnown_ = oneSided && (sideD > 0 || sideD < 0);
    far_ = FarSideOf(cells, a_, b_, c_, sideD);
    upper_.clear();
    lower_.clear();
    upperCovered_ = lowerCovered_ = E;
  }

  // Offers test(k) the points in the walk's order; false when the memory
  // for the lists cannot be had.
  template <class Test>
  bool Run(Test& test) {
    try {
      RunVisits(test);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

 private:
  enum class Phase { kBoth, kUpperOnly, kLowerOnly };

  // Appends the points that test would not turn down at once with the
  // window as it is, of indexes a to b, in ascending or descending order.
  void Gather(int32_t a, int32_t b, std::vector<int32_t>& out, bool ascending) {
    if (a > b)
      return;
    const size_t from = out.size();
    int32_t c0 = ColumnOf(cells_, points_[a].x), c1 = ColumnOf(cells_, points_[b].x);
    int32_t r0 = RowOf(cells_, w_.yLow);
    int32_t r1 = std::isnan(w_.yHigh) ? cells_.rows - 1 : RowOf(cells_, w_.yHigh);
    // Once a candidate is accepted, only the lens of its betters.
    WalkBox lens{-INFINITY, INFINITY, -INFINITY, INFINITY};
    if (LensBox(points_[S_].x, points_[S_].y, points_[E_].x, points_[E_].y,
                w_.bestCosine + kLensSlack, &lens)) {
      c0 = std::max(c0, ColumnOf(cells_, lens.x0));
      c1 = std::min(c1, ColumnOf(cells_, lens.x1));
      r0 = std::max(r0, RowOf(cells_, lens.y0));
      r1 = std::min(r1, RowOf(cells_, lens.y1));
    }
    const double* xy = cells_.cellXY.get();
    for (int32_t r = r0; r <= r1; ++r) {
      int32_t lo = c0, hi = c1;
      if (farSideKnown_ && !far_.Columns(cells_, r, &lo, &hi))
        continue;
      for (int32_t c = lo; c <= hi; ++c) {
        const int64_t cell = int64_t{r} * cells_.columns + c;
        if (cells_.openCount[cell] == 0)
          continue;
        for (int32_t j = cells_.cellStart[cell], end = cells_.cellStart[cell + 1]; j < end; ++j) {
          const int32_t k = ListedPoint(cells_, j);
          if (k < a || k > b)
            continue;  // closed (listed negative) or not walked here
          const double x = xy[2 * static_cast<size_t>(j)], y = xy[2 * static_cast<size_t>(j) + 1];
          if (y > w_.yHigh || y < w_.yLow)
            continue;
          if (x < lens.x0 || x > lens.x1 || y < lens.y0 || y > lens.y1)
            continue;
          const double side = a_ * x + b_ * y - c_;
          if (oneSided_ && sideD_ * side >= 0)
            continue;
          out.push_back(k);
        }
      }
    }
    if (ascending)
      std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
    else
      std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                [](int32_t p, int32_t q) { return p > q; });
  }

  // Keeps the narrowest y bounds of any gathering (a bound that is not a
  // number bounds nothing).
  void NoteGathered() {
    if (w_.yHigh < gathered_.yHigh)
      gathered_.yHigh = w_.yHigh;
    if (w_.yLow > gathered_.yLow)
      gathered_.yLow = w_.yLow;
  }

  // True when every point inside the window in y was inside it at every
  // gathering: the lists still hold every point to offer.
  bool ListsHold() const {
    const bool high = std::isinf(gathered_.yHigh) || w_.yHigh <= gathered_.yHigh;
    const bool low = std::isinf(gathered_.yLow) || w_.yLow >= gathered_.yLow;
    return high && low;
  }

  // Gathers again what is left to walk of the lists: from upperNext up and
  // from lowerNext down (a side that ended is left empty).
  void GatherAgain(int32_t upperNext, int32_t lowerNext) {
    upper_.clear();
    lower_.clear();
    upperAt_ = lowerAt_ = 0;
    gathered_ = Unbounded();
    Gather(upperNext, upperCovered_, upper_, true);
    Gather(lowerCovered_, lowerNext, lower_, false);
    NoteGathered();
  }

  static WalkWindow Unbounded() {
    WalkWindow w;
    w.yLow = -INFINITY;
    w.yHigh = INFINITY;
    return w;
  }

  void Extend(bool upperSide, bool lowerSide) {
    span_ = std::max<int64_t>(2 * span_, 32);
    if (upperSide && upperCovered_ < n_ - 1) {
      const int32_t to = static_cast<int32_t>(std::min<int64_t>(n_ - 1, E_ + span_));
      Gather(upperCovered_ + 1, to, upper_, true);
      upperCovered_ = to;
    }
    if (lowerSide && lowerCovered_ > 0) {
      const int32_t to = static_cast<int32_t>(std::max<int64_t>(0, E_ - span_));
      Gather(to, lowerCovered_ - 1, lower_, false);
      lowerCovered_ = to;
    }
    NoteGathered();
  }

  int64_t UpperKey(int32_t k) const { return 2 * (int64_t{k} - E_); }
  int64_t LowerKey(int32_t k) const { return 2 * (int64_t{E_} - k) + 1; }

  template <class Test>
  void RunVisits(Test& test) {
    gathered_ = Unbounded();
    Phase phase = Phase::kBoth;
    int64_t at = 2;    // both sides: the key of the next visit
    int32_t next = 0;  // one side: the next index
    for (;;) {
      const WalkWindow before = w_;
      bool moved = false;
      // Offers k and notes whether test moved the window.
      auto offer = [&](int32_t k) {
        test(k);
        moved = before.xLow != w_.xLow || before.xHigh != w_.xHigh || before.yLow != w_.yLow ||
                before.yHigh != w_.yHigh;
      };
      if (phase == Phase::kBoth) {
        const int64_t sU = (at + 1) / 2, sL = at / 2;
        const int64_t kU = E_ + sU, kL = E_ - sL;
        // How either side ends from here, as the key of the visit that ends it.
        const int32_t u1 =
            UpperEnd(points_, n_, static_cast<int32_t>(std::min<int64_t>(kU, n_)), w_.xHigh);
        int64_t event = UpperKey(u1);
        int kind = 1;
        if (kU <= n_ - 1 && !(points_[kU].x > w_.xHigh) && points_[kU].x < w_.xLow &&
            2 * sU < event) {
          event = 2 * sU;
          kind = 2;
        }
        if (kL >= 0 && points_[kL].x > w_.xHigh && 2 * sL + 1 < event) {
          event = 2 * sL + 1;
          kind = 3;
        }
        const int32_t l2 =
            LowerEnd(points_, static_cast<int32_t>(std::max<int64_t>(kL, -1)), w_.xLow);
        if (LowerKey(l2) < event) {
          event = LowerKey(l2);
          kind = 4;
        }
        const int64_t upperLimit =
            upperCovered_ >= n_ - 1 ? kWalkNever : UpperKey(upperCovered_ + 1);
        const int64_t lowerLimit = lowerCovered_ <= 0 ? kWalkNever : LowerKey(lowerCovered_ - 1);
        const int64_t limit = std::min({event, upperLimit, lowerLimit});
        for (;;) {
          while (upperAt_ < upper_.size() && UpperKey(upper_[upperAt_]) < at)
            ++upperAt_;
          while (lowerAt_ < lower_.size() && LowerKey(lower_[lowerAt_]) < at)
            ++lowerAt_;
          const int64_t ku = upperAt_ < upper_.size() ? UpperKey(upper_[upperAt_]) : kWalkNever;
          const int64_t kl = lowerAt_ < lower_.size() ? LowerKey(lower_[lowerAt_]) : kWalkNever;
          const int64_t q = std::min(ku, kl);
          if (q >= limit)
            break;
          const int32_t k = q == ku ? upper_[upperAt_++] : lower_[lowerAt_++];
          at = q + 1;
          offer(k);
          if (moved)
            break;
        }
        if (moved) {
          if (!ListsHold())
            GatherAgain(static_cast<int32_t>(std::min<int64_t>(E_ + (at + 1) / 2, n_)),
                        static_cast<int32_t>(std::max<int64_t>(E_ - at / 2, -1)));
          continue;
        }
        if (event > std::min(upperLimit, lowerLimit)) {
          Extend(true, true);
          continue;
        }
        // The visit at event ends a side; the other goes on alone.
        const int64_t t = event / 2;
        if (kind == 1 || kind == 3) {
          phase = Phase::kLowerOnly;
          next = static_cast<int32_t>(E_ - t);
        } else {
          phase = Phase::kUpperOnly;
          next = static_cast<int32_t>(E_ + t + 1);
        }
        continue;
      }
      if (phase == Phase::kUpperOnly) {
        const int32_t end = UpperEnd(points_, n_, next, w_.xHigh);
        const int32_t limit = std::min(end, upperCovered_ + 1);
        while (upperAt_ < upper_.size() && upper_[upperAt_] < next)
          ++upperAt_;
        while (!moved && upperAt_ < upper_.size() && upper_[upperAt_] < limit) {
          const int32_t k = upper_[upperAt_++];
          next = k + 1;
          offer(k);
        }
        if (moved) {
          if (!ListsHold())
            GatherAgain(next, -1);
          continue;
        }
        if (end <= upperCovered_ + 1)
          return;
        Extend(true, false);
        continue;
      }
      const int32_t end = LowerEnd(points_, next, w_.xLow);
      const int32_t limit = std::max(end, lowerCovered_ - 1);
      while (lowerAt_ < lower_.size() && lower_[lowerAt_] > next)
        ++lowerAt_;
      while (!moved && lowerAt_ < lower_.size() && lower_[lowerAt_] > limit) {
        const int32_t k = lower_[lowerAt_++];
        next = k - 1;
        offer(k);
      }
      if (moved) {
        if (!ListsHold())
          GatherAgain(n_, next);
        continue;
      }
      if (end >= lowerCovered_ - 1)
        return;
      Extend(false, true);
    }
  }

  const PointCells& cells_;
  const Point3* points_;
  const int32_t n_, S_, E_;
  const WalkWindow& w_;
  const double a_, b_, c_, sideD_;
  const bool oneSided_;
  FarSide far_;
  bool farSideKnown_ = false;
  std::vector<int32_t>& upper_;  // ascending, offered from upperAt_ on
  std::vector<int32_t>& lower_;  // descending, offered from lowerAt_ on
  size_t upperAt_ = 0, lowerAt_ = 0;
  // Indexes gathered so far: E + 1 .. upperCovered_ and lowerCovered_ .. E - 1.
  int32_t upperCovered_ = 0, lowerCovered_ = 0;
  int64_t span_ = 0;
  WalkWindow gathered_;  // the narrowest y bounds the lists were gathered with
};

