// Fuzz target: the fast third-point search against the written walk. The
// input becomes a small job (see Decode); any difference between the two
// runs of it aborts, printing the job.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tin/tin_testutil.h"

namespace {

struct Bytes {
  const uint8_t* data;
  size_t size;
  uint8_t Byte() {
    if (size == 0)
      return 0;
    --size;
    return *data++;
  }
  uint32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v = v << 8 | Byte();
    return v;
  }
  double Double() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
      bits = bits << 8 | Byte();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
};

// Where raw lattice points lie: origin, lattice step and a nudge near the
// tolerance that coordinates of that size get.
struct Frame {
  double x0, y0, step, nudge;
};
constexpr Frame kFrames[] = {
    {0, 0, 1, 0.6e-8},           // small whole numbers: cocircular, collinear
    {512000, 5403000, 0.001, 0.6e-4},  // survey millimetres
    {5e6, 5.4e6, 0.25, 1.2e-4},  // just beyond the tolerance 1e-4
    {1e7, 1e7, 1, 0.3e-4},
    {0, 0, 1.0 / 64, 0.6e-10},   // inside the unit square
    {0, 0, 1e-3 / 64, 0.6e-13},  // inside a square of 1e-3
    {-300, 40, 0.7, 0.6e-7},
};

// Byte 0 picks a generated kind, raw lattice points or raw doubles, byte 1
// the option. A generated kind then takes a point count (2 bytes) and a
// seed (4 bytes). Every job then reads a frame byte (for lattice points)
// and up to 15 extra segments of 3 bytes: two point indices and a code
// 0..5. The rest is raw points: 3 bytes each on the lattice (x, y, and a
// byte for height and nudges), 16 bytes each as doubles.
TinJob Decode(Bytes in) {
  const int kinds = static_cast<int>(JobKind::kCount);
  const int mode = in.Byte() % (kinds + 2);
  const int32_t option = in.Byte() % 3;
  TinJob job;
  if (mode < kinds) {
    const int count = 3 + (in.Byte() << 8 | in.Byte()) % 400;
    job = MakeJob(static_cast<JobKind>(mode), count, in.Word(), option);
  }
  const Frame& frame = kFrames[in.Byte() % (sizeof kFrames / sizeof kFrames[0])];
  const int segmentCount = in.Byte() % 16;
  uint8_t segments[15][3];
  for (int i = 0; i < segmentCount; ++i)
    for (uint8_t& b : segments[i])
      b = in.Byte();
  if (mode == kinds) {
    while (in.size >= 3) {
      const uint8_t x = in.Byte(), y = in.Byte(), extra = in.Byte();
      Point3 p{frame.x0 + frame.step * (x % 128), frame.y0 + frame.step * (y % 128),
               static_cast<double>(extra & 15)};
      // Off the lattice by a nudge near the tolerance, or by a fraction of
      // a step, so that near-duplicates and near-cocircular points arise.
      if (extra & 0x10)
        p.x += frame.nudge;
      if (extra & 0x20)
        p.y -= frame.nudge;
      if (extra & 0x40)
        p.x += frame.step * 0.375;
      if (x & 0x80)
        p.y += frame.step * (y >> 7 ? 0.5 : 0.3);
      job.points.push_back(p);
    }
  } else if (mode == kinds + 1) {
    while (in.size >= 16) {
      const double x = in.Double(), y = in.Double();
      // The reader refuses what is not finite; beyond 1e15 the search falls
      // back to the walk for the whole job anyway.
      if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e15 && std::fabs(y) < 1e15)
        job.points.push_back(Point3{x, y, 0});
    }
  }
  const size_t n = job.points.size();
  for (int i = 0; i < segmentCount && n > 0; ++i) {
    const Point3& a = job.points[segments[i][0] % n];
    const Point3& b = job.points[segments[i][1] % n];
    job.breaklines.push_back(
        BreakLine{a.x, a.y, a.z, b.x, b.y, b.z, static_cast<int16_t>(segments[i][2] % 6)});
  }
  job.lineClassCount = CountLineCodes(job.breaklines);
  job.option = option;
  return job;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TinJob job = Decode(Bytes{data, size});
  const std::string difference = CompareSearches(job);
  if (!difference.empty()) {
    std::fprintf(stderr, "fast search and written walk differ: %s\n%s", difference.c_str(),
                 JobText(job).c_str());
    std::abort();
  }
  return 0;
}
