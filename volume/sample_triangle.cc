// Grid sampling of a triangle, with the job's cancel poll. The walk covers the
// nodes of the triangle's plan box row by row; a node is kept when it lies on
// the triangle or outside an edge by less than the margin, so a node on an
// edge shared by two triangles is sampled by both.
#include "volume/sample_triangle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "exchange/result_code.h"
#include "platform/platform.h"
#include "volume/integrate_columns.h"
#include "volume/sample_record.h"

namespace {

struct Vec3 {
  double x, y, z;
};

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double Length(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// An edge shorter than this in every coordinate makes the triangle degenerate.
constexpr double kShortestEdge = 1e-6;

bool IsDegenerate(const Vec3& e) {
  return std::fabs(e.x) < kShortestEdge && std::fabs(e.y) < kShortestEdge &&
         std::fabs(e.z) < kShortestEdge;
}

// Half the margin outside an edge within which a node still counts as inside
// (the comparison is made on half the parallelogram height).
constexpr double kHalfEdgeMargin = 0.001;

// A height no node on an accepted triangle can have (the job refuses
// coordinates beyond 1e30). Only a node far outside a nearly vertical
// triangle gets one, and there the inside test would not be reliable.
constexpr double kImpossibleHeight = 1e35;

// Stops the job: the sample file is closed and deleted.
void DiscardSampleFile(VolumeState& state) {
  CloseOutputFile(state.sampleFile);
  RemoveFile(state.samplePath);
}

// Appends one record; false when the sample cannot be written (or would be
// the sample count's last value).
bool AppendSample(VolumeState& state, int32_t i, int32_t j, double z) {
  ++state.sampleCount;
  if (state.sampleCount == UINT32_MAX)
    return false;
  if (state.sampleCount == 1) {
    state.minI = state.maxI = i;
    state.minJ = state.maxJ = j;
  } else {
    if (i < state.minI)
      state.minI = i;
    else if (i > state.maxI)
      state.maxI = i;
    if (j < state.minJ)
      state.minJ = j;
    else if (j > state.maxJ)
      state.maxJ = j;
  }
  OutputFile& out = state.sampleFile;
  EncodeSample(reinterpret_cast<unsigned char*>(Reserve(out, kSampleRecordSize)), i, j,
               static_cast<float>(z));
  out.used += kSampleRecordSize;
  return !out.failed;
}

// Widens the walked grid by a triangle's node box; false when it then spans
// more nodes than a job may have.
bool WidenWalkedGrid(VolumeState& state, int32_t i0, int32_t i1, int32_t j0, int32_t j1) {
  if (!state.anyBox) {
    state.anyBox = true;
    state.boxMinI = i0, state.boxMaxI = i1, state.boxMinJ = j0, state.boxMaxJ = j1;
  } else {
    state.boxMinI = std::min(state.boxMinI, i0), state.boxMaxI = std::max(state.boxMaxI, i1);
    state.boxMinJ = std::min(state.boxMinJ, j0), state.boxMaxJ = std::max(state.boxMaxJ, j1);
  }
  const uint64_t columns = static_cast<uint64_t>(int64_t{state.boxMaxI} - state.boxMinI + 1);
  const uint64_t rows = static_cast<uint64_t>(int64_t{state.boxMaxJ} - state.boxMinJ + 1);
  return columns * rows <= kMostGridNodes;
}

}  // namespace

int32_t SampleTriangle(VolumeState& state, double x1, double y1, double z1, double x2, double y2,
                       double z2, double x3, double y3, double z3) {
  const Vec3 p1{x1, y1, z1}, p2{x2, y2, z2}, p3{x3, y3, z3};
  const Vec3 e12 = Sub(p2, p1), e23 = Sub(p3, p2), e31 = Sub(p1, p3);
  if (IsDegenerate(e12) || IsDegenerate(e23))
    return 0;
  double nz = e12.x * e23.y - e12.y * e23.x;
  if (nz == 0)  // vertical: no node has a height on it
    return 0;
  if (IsDegenerate(e31))
    return 0;
  const Vec3 n = Cross(e12, e23);
  const double nLength = Length(n);
  const Vec3 u{n.x / nLength, n.y / nLength, n.z / nLength};
  const double d = Dot(u, p1);

  const double minX = std::fmin(std::fmin(x1, x2), x3), maxX = std::fmax(std::fmax(x1, x2), x3);
  const double minY = std::fmin(std::fmin(y1, y2), y3), maxY = std::fmax(std::fmax(y1, y2), y3);
  const double h = state.gridSpacing;
  // A spacing this fine for these coordinates has no 32-bit grid index.
  if (!(minX / h >= -kLargestGridIndex && maxX / h <= kLargestGridIndex &&
        minY / h >= -kLargestGridIndex && maxY / h <= kLargestGridIndex)) {
    DiscardSampleFile(state);
    return kCodeSampleFile;
  }

  // The samples can only lie within the plan boxes, and integration refuses a
  // node rectangle beyond the node limit; refusing as soon as the boxes span
  // more nodes spares a walk over an absurd grid that could never succeed.
  if (!WidenWalkedGrid(state, GridIndex(minX / h), GridIndex(maxX / h), GridIndex(minY / h),
                       GridIndex(maxY / h))) {
    DiscardSampleFile(state);
    return kCodeSampleFile;
  }

  const Vec3 corners[3] = {p1, p2, p3};
  const Vec3 edges[3] = {e12, e23, e31};
  const double edgeLengths[3] = {Length(e12), Length(e23), Length(e31)};

  int32_t j = GridIndex(minY / h);
  double y = j * h;
  if (y > maxY)
    return 0;
  for (; y <= maxY; ++j, y = j * h) {
    if (y < minY)
      continue;
    int32_t i = GridIndex(minX / h);
    for (double x = i * h; x <= maxX; ++i, x = i * h) {
      if (state.stepCounter % kStepsPerPoll == 0) {
        LetOneMessageThrough();
        if (CancelMarkerExists(state.cancelPath)) {
          DiscardSampleFile(state);
          RemoveFile(state.cancelPath);
          return kNoResultCode;
        }
      }
      ++state.stepCounter;
      if (x < minX)
        continue;
      const double z = (d - (x * u.x + y * u.y)) / u.z;
      if (!(std::fabs(z) < kImpossibleHeight))
        continue;
      const Vec3 p{x, y, z};
      bool outside = false;
      for (int k = 0; k < 3 && !outside; ++k) {
        const Vec3 c = Cross(Sub(corners[k], p), edges[k]);
        outside = Dot(u, c) < 0 && Length(c) * 0.5 / edgeLengths[k] >= kHalfEdgeMargin;
      }
      if (outside)
        continue;
      if (!AppendSample(state, i, j, z)) {
        DiscardSampleFile(state);
        return kCodeSampleFile;
      }
    }
  }
  return 0;
}
