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

// Appends one record; false when the sample cannot be written, or would be
// one more than the integration holds (the job has counted its samples
// before the walk, so this only guards that count).
bool AppendSample(VolumeState& state, int32_t i, int32_t j, double z) {
  if (++state.sampleCount > kMostSamples)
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

bool CancelRequested(const VolumeState& state) {
  LetOneMessageThrough();
  return CancelMarkerExists(state.cancelPath);
}

int32_t AdmitTriangle(VolumeState& state, const TrianglePlane& t) {
  const double h = state.gridSpacing;
  // A spacing this fine for these coordinates has no 32-bit grid index.
  if (!(t.minX / h >= -kLargestGridIndex && t.maxX / h <= kLargestGridIndex &&
        t.minY / h >= -kLargestGridIndex && t.maxY / h <= kLargestGridIndex))
    return kCodeSampleFile;
  // The samples can only lie within the plan boxes, and integration refuses a
  // node rectangle beyond the node limit; refusing as soon as the boxes span
  // more nodes spares a walk over an absurd grid that could never succeed.
  if (!WidenWalkedGrid(state, GridIndex(t.minX / h), GridIndex(t.maxX / h),
                       GridIndex(t.minY / h), GridIndex(t.maxY / h)))
    return kCodeSampleFile;
  return 0;
}

int32_t SampleTriangle(VolumeState& state, double x1, double y1, double z1, double x2, double y2,
                       double z2, double x3, double y3, double z3) {
  TrianglePlane t;
  if (!PlaneOfTriangle({x1, y1, z1, x2, y2, z2, x3, y3, z3}, t))
    return 0;
  if (AdmitTriangle(state, t) != 0) {
    DiscardSampleFile(state);
    return kCodeSampleFile;
  }
  const Vec3 (&corners)[3] = t.corners;
  const Vec3 (&edges)[3] = t.edges;
  const Vec3& u = t.unit;
  const double d = t.d;
  const double minX = t.minX, maxX = t.maxX, minY = t.minY, maxY = t.maxY;
  const double h = state.gridSpacing;
  const double edgeLengths[3] = {Length(edges[0]), Length(edges[1]), Length(edges[2])};

  int32_t j = GridIndex(minY / h);
  double y = j * h;
  if (y > maxY)
    return 0;
  for (; y <= maxY; ++j, y = j * h) {
    if (y < minY)
      continue;
    int32_t i = GridIndex(minX / h);
    for (double x = i * h; x <= maxX; ++i, x = i * h) {
      if (state.stepCounter % kStepsPerPoll == 0 && CancelRequested(state)) {
        DiscardSampleFile(state);
        RemoveFile(state.cancelPath);
        return kNoResultCode;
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
