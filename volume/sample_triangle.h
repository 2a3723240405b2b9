// Sampling of one triangle on the square grid: the plane's height at every
// node inside the triangle's plan goes to the sample file as (i, j, z).
#pragma once

#include <cstdint>

#include "volume/triangle_plane.h"
#include "volume/volume_state.h"

// Grid steps between two looks at the cancel marker.
constexpr int64_t kStepsPerPoll = 2000;

// Largest grid index (in magnitude) a plan coordinate may reach: a few steps
// of room below the 32-bit limit for the walk past the last node.
constexpr double kLargestGridIndex = 2147483000.0;

// v rounded to the nearest grid index, halves away from zero. v must lie
// within kLargestGridIndex.
inline int32_t GridIndex(double v) {
  return v > 0 ? static_cast<int32_t>(v + 0.5) : static_cast<int32_t>(v - 0.5);
}

// One poll of the job: lets one window message through, then looks for the
// cancel marker.
bool CancelRequested(const VolumeState& state);

// Checks that the grid indices of t's plan box stay within 32 bits and widens
// the walked grid by it. Returns 0, or kCodeSampleFile when the indices would
// leave the range or the walked grid then spans more than kMostGridNodes:
// such a job cannot succeed, and is refused before its walk.
int32_t AdmitTriangle(VolumeState& state, const TrianglePlane& t);

// Samples the triangle p1 p2 p3 into state.sampleFile. Degenerate and
// vertical triangles are skipped. Returns 0 when the triangle was processed
// or skipped, kCodeSampleFile when AdmitTriangle refuses it or a sample
// cannot be written (or would be more than kMostSamples), or kNoResultCode
// when the cancel marker was found (the marker is then deleted). On a
// non-zero return the sample file has been closed and deleted.
int32_t SampleTriangle(VolumeState& state, double x1, double y1, double z1, double x2, double y2,
                       double z2, double x3, double y3, double z3);
