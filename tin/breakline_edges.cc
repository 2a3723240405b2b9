// Matching scans the x-sorted points only up to the segment's right end;
// splitting compares every record with every point behind a box test.
#include "tin/breakline_edges.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "exchange/result_code.h"
#include "tin/open_edges.h"
#include "tin/prepare_points.h"

namespace {

// The first of the x-sorted points whose x is not below x.
int32_t FirstAtOrRightOf(const Point3* points, int32_t n, double x) {
  return static_cast<int32_t>(
      std::lower_bound(points, points + n, x,
                       [](const Point3& p, double value) { return p.x < value; }) -
      points);
}

bool MatchesPoint(const TriangulationState& state, double x, double y, double z, const Point3& p) {
  return NearlyEqual(state, x, p.x) && NearlyEqual(state, y, p.y) && NearlyEqual(state, z, p.z);
}

}  // namespace

int32_t BuildBreaklineEdges(TriangulationState& state, int32_t count, const BreakLine* breaklines,
                            int32_t n, const Point3* points) {
  const int32_t classes = state.lineClassCount < 0 ? 0 : state.lineClassCount;
  state.classBoxes.reset(new (std::nothrow) ClassBox[static_cast<size_t>(classes) + 1]());
  if (!state.classBoxes)
    return kCodeClassBoxes;
  for (int32_t c = 1; c <= classes; ++c)
    state.classBoxes[c] = ClassBox{1e30, -1e30, 1e30, -1e30};
  state.breaklineEdgeCount = 0;
  if (count < 1)
    return 0;

  for (int32_t s = 0; s < count; ++s) {
    const BreakLine& segment = breaklines[s];
    if (NearlyEqual(state, segment.x1, segment.x2) && NearlyEqual(state, segment.y1, segment.y2))
      continue;
    const double xr = segment.x1 > segment.x2 ? segment.x1 : segment.x2;
    const double xl = segment.x1 < segment.x2 ? segment.x1 : segment.x2;
    int32_t a = -1, b = -1;
    // Points further left than twice the tolerance cannot match either end,
    // so the scan may start there without changing which point matches first.
    for (int32_t k = FirstAtOrRightOf(points, n, xl - 2 * state.tolerance); k < n; ++k) {
      const Point3& p = points[k];
      if (p.x - state.tolerance > xr)
        break;
      if (a == -1 && MatchesPoint(state, segment.x1, segment.y1, segment.z1, p))
        a = k;
      if (b == -1 && MatchesPoint(state, segment.x2, segment.y2, segment.z2, p))
        b = k;
      if (a == -1 || b == -1)
        continue;
      int32_t code =
          LineThrough(points[a].x, points[a].y, points[b].x, points[b].y, &state.currentLine);
      if (code != 0)
        return code;
      if ((code = AppendEdge(state, a, b, -1, state.currentLine, points)) != 0)
        return code;
      state.edges[state.lastEdge].lineClass = segment.code;
      // Codes outside 1..K have no box of their own; their segments still
      // constrain the triangulation but bound no region.
      if (segment.code >= 1 && segment.code <= classes) {
        ClassBox& box = state.classBoxes[segment.code];
        const double loX = segment.x1 < segment.x2 ? segment.x1 : segment.x2;
        const double loY = segment.y1 < segment.y2 ? segment.y1 : segment.y2;
        const double hiY = segment.y1 > segment.y2 ? segment.y1 : segment.y2;
        if (loX < box.minX)
          box.minX = loX;
        if (xr > box.maxX)
          box.maxX = xr;
        if (loY < box.minY)
          box.minY = loY;
        if (hiY > box.maxY)
          box.maxY = hiY;
      }
      break;
    }
  }
  state.breaklineEdgeCount = state.lastEdge + 1;
  return 0;
}

int32_t SplitBreaklineEdges(TriangulationState& state, int32_t n, const Point3* points) {
  if (state.breaklineEdgeCount == 0)
    return 0;
  for (int32_t r = 0; r <= state.lastEdge; ++r) {
    const OpenEdge record = state.edges[r];
    const int32_t i0 = record.from, i1 = record.to;
    const LineEquation line = LineOf(record);
    const double norm = std::sqrt(line.a * line.a + line.b * line.b);
    const Point3& p0 = points[i0];
    const Point3& p1 = points[i1];
    const double w = p1.x - p0.x;
    // Only the points inside the record's x range can pass its box test.
    for (int32_t k = FirstAtOrRightOf(points, n, record.minX); k < n; ++k) {
      const Point3& p = points[k];
      if (p.x > record.maxX)
        break;
      if (k == i0 || k == i1)
        continue;
      if (p.y < record.minY || p.y > record.maxY)
        continue;
      if (!(std::fabs(line.a * p.x + line.b * p.y - line.c) / norm < state.tolerance))
        continue;
      const double q = w == 0 ? (p.y - p0.y) / (p1.y - p0.y) : (p.x - p0.x) / w;
      const double ratio = (p.z - p0.z) / (p1.z - p0.z);
      // A level record gives 0/0 for a point at its height: that passes.
      if (std::fabs(q - ratio) > state.tolerance)
        continue;
      int32_t code = AppendEdge(state, i0, k, -1, line, points);
      if (code != 0)
        return code;
      state.edges[state.lastEdge].lineClass = record.lineClass;
      if ((code = AppendEdge(state, k, i1, -1, line, points)) != 0)
        return code;
      state.edges[state.lastEdge].lineClass = record.lineClass;
      state.edges[r].from = -1;
      break;
    }
  }
  int32_t kept = 0;
  for (int32_t r = 0; r <= state.lastEdge; ++r) {
    if (state.edges[r].from != -1) {
      state.edgeTags[kept] = state.edgeTags[r];
      state.edges[kept++] = state.edges[r];
    }
  }
  state.lastEdge = kept - 1;
  state.breaklineEdgeCount = kept;
  return 0;
}
