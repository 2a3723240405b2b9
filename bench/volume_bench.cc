// Time of the volume job on a closed terrain block in survey coordinates:
// sampling, then read-back, sort and column walk, then the whole job from the
// triangle file. Usage: volume_bench [spacing] [cells a side]
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "exchange/output_file.h"
#include "volume/integrate_columns.h"
#include "volume/sample_triangle.h"
#include "volume/volume_job.h"

namespace {

// Wall-clock seconds since a steady-clock point.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Corner {
  double x, y, z;
};
using Face = std::vector<Corner>;

// A surface of n by n unit cells with random hills, walls and a base 50 below.
std::vector<Face> TerrainBlock(int n) {
  // The block sits at coordinates in the hundreds of thousands and millions, as survey data does.
  // The fixed seed 7 gives the same block on every run.
  const double x0 = 480000, y0 = 5400000, base = 50;
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> noise(-0.3, 0.3);
  // Node heights on an (n+1) by (n+1) grid, indexed j*(n+1)+i. Each is 100 ± 10 ± 0.3, so it lies
  // between 89.7 and 110.3, always above the base at 50.
  std::vector<double> z((n + 1) * (n + 1));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      z[j * (n + 1) + i] = 100 + 10 * std::sin(i * 0.05) * std::cos(j * 0.07) + noise(random);
  auto top = [&](int i, int j) { return Corner{x0 + i, y0 + j, z[j * (n + 1) + i]}; };
  auto low = [&](int i, int j) { return Corner{x0 + i, y0 + j, base}; };
  std::vector<Face> faces;
  // A quad a-b-c-d becomes triangles a,b,c and a,c,d. The block then has 2n² top faces, 8n wall
  // faces and 2 bottom faces; for n = 200 that is 81602.
  auto quad = [&](Corner a, Corner b, Corner c, Corner d) {
    faces.push_back({a, b, c});
    faces.push_back({a, c, d});
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      quad(top(i, j), top(i + 1, j), top(i + 1, j + 1), top(i, j + 1));
  // Walls along y = 0, y = n, x = 0 and x = n, each joining the base to the top edge above it.
  for (int k = 0; k < n; ++k) {
    quad(low(k, 0), low(k + 1, 0), top(k + 1, 0), top(k, 0));
    quad(low(k, n), low(k + 1, n), top(k + 1, n), top(k, n));
    quad(low(0, k), low(0, k + 1), top(0, k + 1), top(0, k));
    quad(low(n, k), low(n, k + 1), top(n, k + 1), top(n, k));
  }
  // One quad, two large triangles, closes the bottom.
  quad(low(0, 0), low(n, 0), low(n, n), low(0, n));
  return faces;
}

}  // namespace

int main(int argc, char** argv) {
  const double h = argc > 1 ? std::atof(argv[1]) : 0.1;
  const int n = argc > 2 ? std::atoi(argv[2]) : 200;
  // mkdtemp rewrites the XXXXXX in place, so pattern then holds the directory's name for the rmdir
  // at the end.
  char pattern[] = "/tmp/volume-bench-XXXXXX";
  if (!mkdtemp(pattern))
    return 1;
  const std::string dir = std::string(pattern) + "/";
  std::vector<Face> faces = TerrainBlock(n);

  VolumeState state;
  state.gridSpacing = h;
  state.samplePath = dir + "vol.bin";
  state.cancelPath = dir + "tinforge.can";
  CreateOutputFile(state.sampleFile, state.samplePath);
  auto start = std::chrono::steady_clock::now();
  // The first face whose sampling returns nonzero ends the bench with status 1.
  for (const Face& f : faces)
    if (SampleTriangle(state, f[0].x, f[0].y, f[0].z, f[1].x, f[1].y, f[1].z, f[2].x, f[2].y,
                       f[2].z) != 0)
      return 1;
  const double sampling = Seconds(start);
  start = std::chrono::steady_clock::now();
  const int32_t code = IntegrateColumns(state);
  const double integration = Seconds(start);
  std::printf("%zu triangles, spacing %g: %u samples, %lld grid steps\n", faces.size(), h,
              state.sampleCount, static_cast<long long>(state.stepCounter));
  std::printf("sampling %.3f s, read-back, sort and walk %.3f s (code %d, V %.3f)\n", sampling,
              integration, code, state.volume);

  // The triangle file RunVolumeJob reads from the directory: one CR LF row of nine numbers per
  // face, each rounded to three decimals.
  FILE* file = std::fopen((dir + "tinforge.poi").c_str(), "wb");
  for (const Face& f : faces)
    std::fprintf(file, "%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f\r\n", f[0].x, f[0].y, f[0].z,
                 f[1].x, f[1].y, f[1].z, f[2].x, f[2].y, f[2].z);
  std::fclose(file);
  VolumeParameters params;
  // triangleCount tells the job how many rows the triangle file holds.
  params.triangleCount = static_cast<int32_t>(faces.size());
  params.gridSpacing = h;
  start = std::chrono::steady_clock::now();
  const int32_t jobCode = RunVolumeJob(ExchangeDir{dir}, params);
  std::printf("whole job %.3f s (code %d)\n", Seconds(start), jobCode);
  unlink((dir + "tinforge.pl").c_str());
  rmdir(pattern);
  return 0;
}
