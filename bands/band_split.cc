// The band split of one triangle. The level ladder is a running sum from the
// base, the level of the lowest and highest crossing is recomputed as a
// product; both are kept as they are because the drawing depends on their
// last bits. Nothing is allocated: the crossing list is a fixed local array.
#include "bands/band_split.h"

#include <cmath>

namespace {

constexpr double kOneFifteenth = 1.0 / 15.0;  // the band interval is a product, not a quotient
constexpr double kLevelThroughCorner = 1e-10;
constexpr int kLastEntry = kBandCount - 1;

// Colour table entry 0 is the highest band. Entries outside the table are
// clamped: below 0 for pieces above the highest level.
int32_t Colour(const BandParameters& band, int entry) {
  if (entry < 0)
    entry = 0;
  if (entry > kLastEntry)
    entry = kLastEntry;
  return band.colours[entry];
}

void WriteWhole(OutputFile& out, const BandPoint& p1, const BandPoint& p2, const BandPoint& p3,
                int32_t colour) {
  WriteBandFace(out, p1, p2, p3, p3, kHideAllEdges, colour);
}

// The level of a record's crossing, as a product of the interval.
double RecordLevel(const BandParameters& band, const LevelCrossing& r, double interval) {
  return static_cast<double>(r.levelIndex + 1) * interval + band.base;
}

// The running level of a record; every record in use is complete, so its
// level index is one of the levels the loop passed.
double RunningLevelOf(const LevelCrossing& r, const double (&runningLevel)[kBandCount]) {
  return runningLevel[r.levelIndex < 0 ? 0 : r.levelIndex];
}

// The piece below the lowest level crossed (below = true) or above the
// highest (below = false). When the corner the level isolates lies on the
// piece's side, the piece is the triangle at that corner, otherwise the
// quadrilateral with the other two. When that corner lies exactly on the
// level and the corner compared with it lies on the piece's side, the whole
// triangle is the piece; otherwise there is no piece.
void WriteEndPiece(OutputFile& out, const BandParameters& band, const LevelCrossing& r,
                   double interval, double runningLevel, bool below, const BandPoint& p1,
                   const BandPoint& p2, const BandPoint& p3) {
  struct {
    const BandPoint* isolated;
    const BandPoint* quadThird;  // the quadrilateral is A, B, quadThird, quadFourth
    const BandPoint* quadFourth;
    const BandPoint* compared;
  } c;
  if (r.firstEdge == 1 && r.secondEdge == 2)
    c = {&p2, &p3, &p1, &p1};
  else if (r.firstEdge == 2 && r.secondEdge == 3)
    c = {&p3, &p1, &p2, below ? &p1 : &p2};
  else if (r.firstEdge == 1 && r.secondEdge == 3)
    c = {&p1, &p3, &p2, &p2};
  else
    return;
  double lv = RecordLevel(band, r, interval);
  int32_t colour = Colour(band, below ? kLastEntry - r.levelIndex : kLastEntry - 1 - r.levelIndex);
  double z = c.isolated->z;
  // The product can differ in its last bits from the running level at which
  // the crossings were found. A corner on the running level, or between the
  // two values, would then be judged on the wrong side of its own crossings,
  // and the piece written would be the other side of the triangle, on top of
  // the pieces already there; such a corner is judged by the running level.
  if (z != lv && (z == runningLevel || (z < runningLevel) != (z < lv)))
    lv = runningLevel;
  if (below ? z < lv : z > lv)
    WriteBandFace(out, r.firstPoint, r.secondPoint, *c.isolated, *c.isolated, kShowFirstEdge,
                  colour);
  else if (below ? z > lv : z < lv)
    WriteBandFace(out, r.firstPoint, r.secondPoint, *c.quadThird, *c.quadFourth, kShowFirstEdge,
                  colour);
  else if (z == lv && (below ? c.compared->z < z : z < c.compared->z))
    WriteWhole(out, p1, p2, p3, colour);
}

// The strip between two consecutive crossed levels: a quadrilateral, and the
// triangle at the corner between the levels when the edges crossed change.
// When both crossings change edge, edge 2 carries a crossing of each level
// and the quadrilateral's last two corners swap.
void WriteMiddlePiece(OutputFile& out, const BandParameters& band, const LevelCrossing& ri,
                      const LevelCrossing& rj, const BandPoint& p1, const BandPoint& p2,
                      const BandPoint& p3) {
  int32_t colour = Colour(band, kLastEntry - 1 - ri.levelIndex);
  bool firstSame = ri.firstEdge == rj.firstEdge;
  bool secondSame = ri.secondEdge == rj.secondEdge;
  const BandPoint& ai = ri.firstPoint;
  const BandPoint& bi = ri.secondPoint;
  const BandPoint& aj = rj.firstPoint;
  const BandPoint& bj = rj.secondPoint;
  if (firstSame && secondSame) {
    WriteBandFace(out, ai, bi, bj, aj, kShowFirstThird, colour);
  } else if (firstSame) {
    WriteBandFace(out, ai, bi, bj, aj, kShowFirstThird, colour);
    WriteBandFace(out, bi, bj, p3, p3, kHideAllEdges, colour);
  } else if (secondSame) {
    WriteBandFace(out, ai, bi, bj, aj, kShowFirstThird, colour);
    WriteBandFace(out, ai, aj, p2, p2, kHideAllEdges, colour);
  } else {
    WriteBandFace(out, ai, bi, aj, bj, kShowFirstThird, colour);
    if (ri.firstEdge == 1)
      WriteBandFace(out, ai, bj, p1, p1, kHideAllEdges, colour);
    else
      WriteBandFace(out, bi, aj, p1, p1, kHideAllEdges, colour);
  }
}

}  // namespace

bool CrossLevel(const BandPoint& p, const BandPoint& q, double level, BandPoint& crossing) {
  double dz = q.z - p.z;
  if (dz == 0)
    return false;
  double a = level - p.z;
  double b = level - q.z;
  // Both ends strictly on one side: no crossing. Decided by the signs rather
  // than by the product b * a, which agrees with them except where two tiny
  // differences multiply to an underflowed zero; that would report a crossing
  // far off the edge and, with large plan coordinates, one at infinity.
  if ((a > 0 && b > 0) || (a < 0 && b < 0))
    return false;
  double t = a / dz;
  crossing.x = p.x + (q.x - p.x) * t;
  crossing.y = p.y + (q.y - p.y) * t;
  crossing.z = level;
  return true;
}

double PointDistance(const BandPoint& a, const BandPoint& b) {
  double dx = a.x - b.x;
  double dy = a.y - b.y;
  double dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void SplitTriangleIntoBands(OutputFile& out, const BandParameters& band, BandPoint p1,
                            BandPoint p2, BandPoint p3) {
  if (SamePoint(p1, p2) || SamePoint(p1, p3) || SamePoint(p3, p2))
    return;
  double interval = (band.top - band.base) * kOneFifteenth;
  double zmin = p1.z;
  if (p2.z < zmin)
    zmin = p2.z;
  if (p3.z < zmin)
    zmin = p3.z;
  double zmax = p1.z;
  if (p2.z > zmax)
    zmax = p2.z;
  if (p3.z > zmax)
    zmax = p3.z;

  // Triangles wholly in the top or the bottom band are not cut at all.
  if (band.top - interval <= zmin) {
    WriteWhole(out, p1, p2, p3, Colour(band, 0));
    return;
  }
  if (zmax <= interval + band.base) {
    WriteWhole(out, p1, p2, p3, Colour(band, kLastEntry));
    return;
  }

  LevelCrossing list[kBandCount];
  double runningLevel[kBandCount];  // the level value at which each record was found
  for (LevelCrossing& r : list) {
    r.firstEdge = 0;
    r.secondEdge = 0;
    r.levelIndex = -1;
  }
  int last = -1;  // at most one record per level, so never past the array
  double level = interval + band.base;
  for (int k = 0; k < kBandCount; ++k) {
    // A triangle on a level, or touching it from below, is in the band below.
    if (zmax <= level && level - interval <= zmin) {
      WriteWhole(out, p1, p2, p3, Colour(band, kLastEntry - k));
      return;
    }
    runningLevel[k] = level;
    BandPoint crossing;
    bool onEdge1 = CrossLevel(p1, p2, level, crossing);
    if (onEdge1) {
      ++last;
      list[last].firstPoint = crossing;
      list[last].firstEdge = 1;
    }
    bool tryEdge3 = true;
    if (CrossLevel(p2, p3, level, crossing)) {
      if (onEdge1) {
        list[last].secondPoint = crossing;
        list[last].secondEdge = 2;
        list[last].levelIndex = k;
        // Unless the level passes through P2, edges 1 and 2 hold its two crossings.
        if (PointDistance(list[last].firstPoint, list[last].secondPoint) > kLevelThroughCorner)
          tryEdge3 = false;
      } else {
        ++last;
        list[last].firstPoint = crossing;
        list[last].firstEdge = 2;
      }
    }
    // A level that crosses the triangle crosses edge 1 or edge 2 as well, so
    // a record to complete exists; the test only keeps the index in bounds.
    if (tryEdge3 && CrossLevel(p3, p1, level, crossing) && last >= 0) {
      list[last].secondPoint = crossing;
      list[last].secondEdge = 3;
      list[last].levelIndex = k;
    }
    level = level + interval;
  }
  if (last < 0)
    return;

  WriteEndPiece(out, band, list[0], interval, RunningLevelOf(list[0], runningLevel), true, p1, p2,
                p3);
  for (int i = 0; i < last; ++i)
    WriteMiddlePiece(out, band, list[i], list[i + 1], p1, p2, p3);
  WriteEndPiece(out, band, list[last], interval, RunningLevelOf(list[last], runningLevel), false,
                p1, p2, p3);
}
