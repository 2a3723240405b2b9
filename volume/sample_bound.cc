// The sampler keeps a node on the inner side of every edge, or outside one by
// less than 0.002 measured in the triangle's plane (never less than in the
// plan). So in each row its nodes lie between the edge lines shifted outwards
// by that margin, plus an allowance for the rounding of its arithmetic; the
// count of walked columns there is the row's bound.
#include "volume/sample_bound.h"

#include <algorithm>
#include <cmath>

#include "exchange/result_code.h"
#include "platform/platform.h"
#include "volume/integrate_columns.h"
#include "volume/sample_triangle.h"

namespace {

// The sampler's margin outside an edge.
constexpr double kEdgeMargin = 0.002;

// Rounding allowances: of the sampler's arithmetic, relative to the
// magnitudes it works with, several hundred times the relative error of one
// operation (its chains of products and sums gather a few dozen at most); of
// the bound's own line evaluation, relative to its terms, several thousand.
constexpr double kSamplerRounding = 1e-13;
constexpr double kLineRounding = 1e-12;

// A plan whose doubled area is below this share of its longest edge squared
// is too thin for the sign of that area, which tells on which side of each
// edge line the triangle lies, to be trusted (its rounding is some 1e-16).
constexpr double kThinPlan = 1e-12;

double PlanLength(const Vec3& e) { return std::sqrt(e.x * e.x + e.y * e.y); }

}  // namespace

void PrepareRowBound(const TrianglePlane& t, double h, RowBound& b) {
  b = RowBound{};
  b.minX = t.minX;
  b.maxX = t.maxX;
  b.inverseH = 1 / h;
  b.firstColumn = GridIndex(t.minX / h);

  double largest = 0, largestInPlan = 0;
  for (const Vec3& p : t.corners) {
    largestInPlan = std::max({largestInPlan, std::fabs(p.x), std::fabs(p.y)});
    largest = std::max({largest, largestInPlan, std::fabs(p.z)});
  }
  const double nz = t.normal.z;
  const double planLengths[3] = {PlanLength(t.edges[0]), PlanLength(t.edges[1]),
                                 PlanLength(t.edges[2])};
  const double longest = std::max({planLengths[0], planLengths[1], planLengths[2]});
  // Where the side of an edge that holds the triangle is in doubt, no line
  // bounds the row: every walked column counts.
  if (!(std::fabs(nz) >= kThinPlan * longest * longest))
    return;

  // The sampler's errors grow with the coordinates, with the heights it
  // computes at the nodes (their rounding grows as the plane steepens), and
  // with the error of its normal (the products of the cross product against
  // the normal's length) times the distances it is applied to: a node whose
  // side of an edge is in doubt lies near that edge, within a few edge
  // lengths of every corner.
  const double heights = (std::fabs(t.d) + 2 * largestInPlan) / std::fabs(t.unit.z);
  const double extent = 4 * std::max({Length(t.edges[0]), Length(t.edges[1]), Length(t.edges[2])});
  const Vec3& a = t.edges[0];
  const Vec3& c = t.edges[1];
  const double products = std::fabs(a.y * c.z) + std::fabs(a.z * c.y) + std::fabs(a.z * c.x) +
                          std::fabs(a.x * c.z) + std::fabs(a.x * c.y) + std::fabs(a.y * c.x);
  const double sharpness = products / Length(t.normal);
  const double allowance = kEdgeMargin * (1 + kSamplerRounding) +
                           kSamplerRounding * (largest + heights + sharpness * extent);
  for (int k = 0; k < 3; ++k) {
    const Vec3& e = t.edges[k];
    if (e.y == 0)  // a horizontal edge bounds rows, not columns
      continue;
    EdgeLine& line = b.lines[k];
    line.side = (nz > 0) == (e.y > 0) ? 1 : -1;
    line.x0 = t.corners[k].x;
    line.y0 = t.corners[k].y;
    line.slope = e.x / e.y;
    // The margin, and the rounding of x0 + slope * (y - y0) as far as it does
    // not grow with the run.
    line.fixedPad = allowance * planLengths[k] / std::fabs(e.y) + kLineRounding * std::fabs(line.x0);
    if (!std::isfinite(line.slope) || !std::isfinite(line.fixedPad))
      line.side = 0;
  }
}

int64_t RowSamples(const RowBound& b, double y) {
  double lo = b.minX, hi = b.maxX;
  for (const EdgeLine& line : b.lines) {
    if (line.side == 0)
      continue;
    const double run = line.slope * (y - line.y0);
    const double x = line.x0 + run;
    const double pad = line.fixedPad + kLineRounding * std::fabs(run);
    if (!std::isfinite(x + pad))
      continue;
    if (line.side > 0)
      hi = std::min(hi, x + pad);
    else
      lo = std::max(lo, x - pad);
  }
  if (!(lo <= hi))
    return 0;
  // The walk's node positions i * h are rounded products, and the quotients
  // below are taken with the reciprocal; a hair more on either side keeps
  // every node counted. Both ends lie within the plan box, whose indices
  // AdmitTriangle kept within 32 bits.
  lo -= kLineRounding * std::fabs(lo);
  hi += kLineRounding * std::fabs(hi);
  const double firstReal = lo * b.inverseH, lastReal = hi * b.inverseH;
  int64_t first = static_cast<int64_t>(firstReal);  // toward zero, then up to the ceiling
  if (static_cast<double>(first) < firstReal)
    ++first;
  int64_t last = static_cast<int64_t>(lastReal);  // toward zero, then down to the floor
  if (static_cast<double>(last) > lastReal)
    --last;
  first = std::max(first, static_cast<int64_t>(b.firstColumn));
  return last >= first ? last - first + 1 : 0;
}

int32_t AddSampleBound(VolumeState& state, const TrianglePlane& t) {
  const double h = state.gridSpacing;
  RowBound b;
  PrepareRowBound(t, h, b);
  // The rows of the walk, stepped through exactly as the sampler does.
  int32_t j = GridIndex(t.minY / h);
  for (double y = j * h; y <= t.maxY; ++j, y = j * h) {
    if (state.boundRows++ % kBoundRowsPerPoll == 0 && CancelRequested(state)) {
      RemoveFile(state.cancelPath);
      return kNoResultCode;
    }
    if (y < t.minY)
      continue;
    state.sampleBound += static_cast<uint64_t>(RowSamples(b, y));
    if (state.sampleBound > kMostSamples)
      return kCodeSampleFile;
  }
  return 0;
}
