// Times the triangulation core on uniform random points with a sink that
// only counts. Usage: tin_core [count=100000] [option=1] [seed=1]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "dxf/triangle_sink.h"
#include "tin/triangulate.h"

namespace {

void CountTriangle(void* context, double, double, double, double, double, double, double, double,
                   double) {
  ++*static_cast<int64_t*>(context);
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

  int64_t triangles = 0;
  int32_t cancel = 0;
  TriangleSink sink{CountTriangle, &triangles, &cancel};
  int32_t kept = 0;
  auto start = std::chrono::steady_clock::now();
  int32_t result = TriangulatePoints(count, points.data(), nullptr, 0, 0, sink, &kept, option);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("points %d kept %d option %d result %d triangles %lld seconds %.3f\n", count, kept,
              option, result, static_cast<long long>(triangles), seconds);
  return result == 0 ? 0 : 1;
}
