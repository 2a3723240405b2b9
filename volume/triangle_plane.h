// One triangle of the volume job as the grid walk sees it: corners, edges,
// the plane through them and the plan box; shared by the sampler and the
// sample bound, so that both judge a triangle from the same numbers.
#pragma once

#include <cmath>

struct Vec3 {
  double x, y, z;
};

inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline double Length(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

struct TrianglePlane {
  Vec3 corners[3];  // p1, p2, p3
  Vec3 edges[3];    // e12, e23, e31: edge k runs from corner k
  Vec3 normal;      // e12 x e23; its z (the plan's doubled area) is never 0
  Vec3 unit;        // the normal of length 1
  double d;         // unit . p1: the plane is unit . P = d
  double minX, maxX, minY, maxY;  // plan box
};

// Fills t from the nine coordinates x1 y1 z1 x2 ... z3. False for a triangle
// the walk passes over: an edge shorter than 1e-6 in every coordinate, or a
// vertical plane, where no node has a height.
bool PlaneOfTriangle(const double (&v)[9], TrianglePlane& t);
