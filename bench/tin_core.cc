// Times the triangulation core on uniform random points with a sink that
// only counts. Usage: tin_core [count=100000] [option=1] [seed=1]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "dxf/triangle_sink.h"
#include "tin/triangulate.h"

namespace {

// Counts the triangles and folds their corners, in order, into a checksum
// that tells whether two builds emitted the same triangles.
struct Tally {
  int64_t triangles = 0;
  uint64_t checksum = 14695981039346656037ull;
};

void CountTriangle(void* context, double x1, double y1, double z1, double x2, double y2, double z2,
                   double x3, double y3, double z3) {
  Tally& tally = *static_cast<Tally*>(context);
  ++tally.triangles;
  for (double v : {x1, y1, z1, x2, y2, z2, x3, y3, z3}) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    tally.checksum = (tally.checksum ^ bits) * 1099511628211ull;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t count = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int32_t option = argc > 2 ? std::atoi(argv[2]) : 1;
  const uint32_t seed = argc > 3 ? static_cast<uint32_t>(std::atoi(argv[3])) : 1;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1000.0);
  std::vector<Point3> points(static_cast<size_t>(count));
  for (Point3& p : points)
    p = Point3{u(rng), u(rng), u(rng) * 0.05};

  Tally tally;
  int32_t cancel = 0;
  TriangleSink sink{CountTriangle, &tally, &cancel};
  int32_t kept = 0;
  auto start = std::chrono::steady_clock::now();
  int32_t result = TriangulatePoints(count, points.data(), nullptr, 0, 0, sink, &kept, option);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("points %d kept %d option %d result %d triangles %lld checksum %016llx seconds %.3f\n",
              count, kept, option, result, static_cast<long long>(tally.triangles),
              static_cast<unsigned long long>(tally.checksum), seconds);
  return result == 0 ? 0 : 1;
}
