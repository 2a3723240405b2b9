// Point-in-region tests over the breakline records. A ray through a vertex
// is counted by end hits: the smaller of the lower and upper hit counts keeps
// the parity right at vertices where the boundary turns back.
#include "tin/regions.h"

#include <cmath>

#include "tin/clamped_acos.h"
#include "tin/edge_grid.h"
#include "tin/portable_atan.h"
#include "tin/region_buckets.h"

int32_t PointInClass(const TriangulationState& state, double x, double y, int32_t cls,
                     const Point3* points) {
  if (cls < 1 || cls > state.lineClassCount || !state.classBoxes)
    return 0;
  const ClassBox& box = state.classBoxes[cls];
  if (x < box.minX || x > box.maxX || y < box.minY || y > box.maxY)
    return 0;
  int32_t crossings = 0, lowerHits = 0, upperHits = 0;
  // What one record adds to the counts; the sums do not depend on the order
  // in which the records are read.
  auto count = [&](const OpenEdge& r) {
    if (r.lineClass != cls || y < r.minY || r.lineA == 0)
      return;
    const Point3& f = points[r.from];
    const Point3& t = points[r.to];
    if (y == f.y || y == t.y) {
      const double vertexX = y == f.y ? f.x : t.x;
      if (x < vertexX) {
        if (y == r.minY)
          ++lowerHits;
        else
          ++upperHits;
      }
      return;
    }
    if ((r.lineC - y * r.lineB) / r.lineA + state.tolerance > x)
      ++crossings;
  };
  if (state.regionBuckets.on) {
    // The records of the band of y are all those whose y range holds y, and
    // some more that the range tests drop.
    const RegionBuckets& b = state.regionBuckets;
    const int32_t band = RegionBucketOf(b, y);
    for (int32_t j = b.start[band]; j < b.start[band + 1]; ++j) {
      const OpenEdge& r = state.edges[b.records[j]];
      if (y <= r.maxY)
        count(r);
    }
  } else {
    for (int32_t i = 0; i < state.breaklineEdgeCount; ++i) {
      const OpenEdge& r = state.edges[i];
      if (y > r.maxY)
        break;  // every later record lies lower still
      count(r);
    }
  }
  const int32_t hits = lowerHits < upperHits ? lowerHits : upperHits;
  return (crossings + hits) % 2 == 1 ? 1 : 0;
}

int32_t IsExcludedPosition(const TriangulationState& state, double x, double y,
                           const Point3* points) {
  if (PointInClass(state, x, y, 1, points) == 0)
    return 1;
  for (int32_t cls = 2; cls <= state.lineClassCount; ++cls)
    if (PointInClass(state, x, y, cls, points) == 1)
      return 1;
  return 0;
}

int32_t IsBreaklineVertex(const TriangulationState& state, int32_t p) {
  if (state.breaklineVertex)
    return state.breaklineVertex[p];
  for (int32_t i = 0; i < state.breaklineEdgeCount; ++i)
    if (state.edges[i].from == p || state.edges[i].to == p)
      return 1;
  return 0;
}

void MarkBreaklineVertices(TriangulationState& state) {
  for (int32_t i = 0; i < state.breaklineEdgeCount; ++i) {
    state.breaklineVertex[state.edges[i].from] = 1;
    state.breaklineVertex[state.edges[i].to] = 1;
  }
}

void ExcludeOutsidePoints(TriangulationState& state, int32_t n, const Point3* points) {
  if (state.breaklineEdgeCount == 0)
    return;
  for (int32_t i = 0; i < n; ++i) {
    if (IsBreaklineVertex(state, i))
      continue;
    const double x = points[i].x, y = points[i].y;
    if (PointInClass(state, x, y, 1, points) == 0) {
      state.angleSum[i] = kClosedAngleSum;
      continue;
    }
    for (int32_t cls = 2; cls <= state.lineClassCount; ++cls) {
      if (PointInClass(state, x, y, cls, points) == 1) {
        state.angleSum[i] = kClosedAngleSum;
        break;
      }
    }
  }
}

// A full turn, 8 atan(1): the double nearest 2 pi.
constexpr double kFullTurn = 0x1.921fb54442d18p+2;

// The arc tangent is our own: the straight-vertex test compares two of these
// angles against a threshold, and a library that rounds differently on one
// build would judge a vertex near it differently there.
double DirectionAngle(double dy, double dx) {
  double t = PortableAtan2(dy, dx);
  if (t < 0)
    t += kFullTurn;
  return t;
}

void PresetBreaklineAngles(TriangulationState& state, const Point3* points) {
  const int32_t count = state.breaklineEdgeCount;
  for (int32_t i = 0; i < count; ++i) {
    const OpenEdge& record = state.edges[i];
    const int32_t cls = record.lineClass;
    for (int32_t end = 0; end < 2; ++end) {
      const int32_t f = end == 0 ? record.from : record.to;
      const int32_t e = end == 0 ? record.to : record.from;
      int32_t a = -1;
      for (int32_t k = i + 1; k < count; ++k) {
        const OpenEdge& partner = state.edges[k];
        if (partner.lineClass != cls || (partner.from != f && partner.to != f))
          continue;
        a = partner.from == f ? partner.to : partner.from;
        break;
      }
      if (a == -1)
        continue;
      const Point3& pf = points[f];
      const Point3& pe = points[e];
      const Point3& pa = points[a];
      double cx = (pf.x + pe.x + pa.x) / 3;
      double cy = (pf.y + pe.y + pa.y) / 3;
      // The probe goes to the side that takes no triangles.
      const int32_t inside = PointInClass(state, cx, cy, cls, points);
      if ((cls == 1 && inside == 1) || (cls != 1 && inside == 0)) {
        cx = 2 * pf.x - cx;
        cy = 2 * pf.y - cy;
      }
      const double wx = cx - pf.x, wy = cy - pf.y;
      const double wLength = std::sqrt(wx * wx + wy * wy);
      const double px = pe.x - pf.x, py = pe.y - pf.y;
      const double qx = pa.x - pf.x, qy = pa.y - pf.y;
      if (std::fabs(DirectionAngle(py, px) - DirectionAngle(-qy, -qx)) < 1e-7) {
        state.angleSum[f] = kStraightAngleSum;
        continue;
      }
      const double pLength = std::sqrt(px * px + py * py);
      const double qLength = std::sqrt(qx * qx + qy * qy);
      const double angle = ClampedAcos((px * wx + py * wy) / wLength / pLength) +
                           ClampedAcos((qx * wx + qy * wy) / wLength / qLength);
      state.angleSum[f] = TruncateToInt32(angle * 1e7);
    }
  }
}
