// The order of the tests matters only for which one rejects: the first two
// edges, then a vertical plan, then the closing edge.
#include "volume/triangle_plane.h"

namespace {

// An edge shorter than this in every coordinate makes the triangle degenerate.
constexpr double kShortestEdge = 1e-6;

bool IsDegenerate(const Vec3& e) {
  return std::fabs(e.x) < kShortestEdge && std::fabs(e.y) < kShortestEdge &&
         std::fabs(e.z) < kShortestEdge;
}

}  // namespace

bool PlaneOfTriangle(const double (&v)[9], TrianglePlane& t) {
  const Vec3 p1{v[0], v[1], v[2]}, p2{v[3], v[4], v[5]}, p3{v[6], v[7], v[8]};
  const Vec3 e12 = Sub(p2, p1), e23 = Sub(p3, p2), e31 = Sub(p1, p3);
  if (IsDegenerate(e12) || IsDegenerate(e23))
    return false;
  const double nz = e12.x * e23.y - e12.y * e23.x;
  if (nz == 0)  // vertical: no node has a height on it
    return false;
  if (IsDegenerate(e31))
    return false;
  t.corners[0] = p1, t.corners[1] = p2, t.corners[2] = p3;
  t.edges[0] = e12, t.edges[1] = e23, t.edges[2] = e31;
  t.normal = Cross(e12, e23);
  const double length = Length(t.normal);
  t.unit = {t.normal.x / length, t.normal.y / length, t.normal.z / length};
  t.d = Dot(t.unit, p1);
  t.minX = std::fmin(std::fmin(p1.x, p2.x), p3.x);
  t.maxX = std::fmax(std::fmax(p1.x, p2.x), p3.x);
  t.minY = std::fmin(std::fmin(p1.y, p2.y), p3.y);
  t.maxY = std::fmax(std::fmax(p1.y, p2.y), p3.y);
  return true;
}
