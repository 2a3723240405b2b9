// Throughput of the band job on a synthetic hill of grid triangles: the split
// alone into /dev/null, then the whole job (reading tinforge.poi, splitting,
// writing and publishing tinforge.dxf). Usage: bands_bench [triangles] [dir]
// With dir, the exchange files are made and left there.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bands/band_job.h"
#include "bands/band_split.h"
#include "exchange/output_file.h"
#include "platform/platform.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Two hills and a valley over survey coordinates.
double Height(double x, double y) {
  // Scales offsets from (512000, 5403000) by 400, so the first hill peaks near u = 1, v = 0. For
  // example, x = 512400, y = 5403000 gives 250 + 60, less about 3.9 from the valley, plus a
  // negligible second hill: about 306.
  double u = (x - 512000) / 400, v = (y - 5403000) / 400;
  return 250 + 60 * std::exp(-(u - 1) * (u - 1) - v * v) +
         35 * std::exp(-(u + 1.5) * (u + 1.5) - (v - 1) * (v - 1)) -
         20 * std::exp(-(u * u + (v + 1.5) * (v + 1.5)) / 2);
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults to two million triangles when no count is given.
  const long wanted = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000000;
  // Each grid cell gives two triangles, so side cells per axis give 2*side*side triangles, never
  // fewer than wanted. For example, wanted = 2000000 gives sqrt(1000000) = 1000, so side = 1001
  // and 2004002 triangles.
  const int side = static_cast<int>(std::sqrt(static_cast<double>(wanted) / 2)) + 1;
  // The grid covers 2000 units on each axis from (511000, 5402000), whatever the side.
  const double step = 2000.0 / side;
  std::vector<BandPoint> corners;  // three per triangle
  corners.reserve(static_cast<size_t>(side) * side * 6);
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      auto at = [&](int a, int b) {
        double x = 511000 + a * step, y = 5402000 + b * step;
        return BandPoint{x, y, Height(x, y)};
      };
      BandPoint p00 = at(i, j), p10 = at(i + 1, j), p01 = at(i, j + 1), p11 = at(i + 1, j + 1);
      // Both triangles of a cell share the diagonal p00 to p11; corners go in flat, three per
      // triangle.
      corners.insert(corners.end(), {p00, p10, p11, p00, p11, p01});
    }
  const size_t triangles = corners.size() / 3;

  BandParameters band;
  band.base = 232.5;
  band.top = 307.5;
  // The split is handed the real generated count, not the requested one.
  band.triangleCount = static_cast<int32_t>(triangles);

  OutputFile out;
  // The split's output goes to /dev/null, so this pass times the split without keeping a file.
  CreateOutputFile(out, "/dev/null");
  auto start = std::chrono::steady_clock::now();
  for (size_t t = 0; t < triangles; ++t)
    SplitTriangleIntoBands(out, band, corners[3 * t], corners[3 * t + 1], corners[3 * t + 2]);
  CloseOutputFile(out);
  double splitTime = Seconds(start);

  // Without a second argument, a temporary directory is used and removed at the end.
  std::string dir =
      argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "bands_bench").string();
  std::filesystem::create_directories(dir);
  ExchangeDir exchange{dir + "/"};
  std::string poi = ExchangePath(exchange, kPointFileName);
  FILE* records = std::fopen(poi.c_str(), "wb");
  if (!records)
    return 1;
  for (size_t t = 0; t < triangles; ++t)
    for (int c = 0; c < 3; ++c) {
      const BandPoint& p = corners[3 * t + c];
      // Writes one triangle per line: nine numbers with three decimals, the newline after the
      // third corner.
      std::fprintf(records, c == 2 ? "%.3f %.3f %.3f\n" : "%.3f %.3f %.3f ", p.x, p.y, p.z);
    }
  std::fclose(records);
  int64_t inputBytes = FileSize(poi);
  // The parameter line starts with the same triangle count, base and top as band.
  std::string pl =
      std::to_string(triangles) + " -97 232.5 307.5 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15";
  FILE* parameters = std::fopen(ExchangePath(exchange, kParameterFileName).c_str(), "wb");
  if (!parameters)
    return 1;
  std::fputs(pl.c_str(), parameters);
  std::fclose(parameters);

  start = std::chrono::steady_clock::now();
  // Times the whole job from the exchange files; its return code sets the exit status.
  int32_t code = RunBandJob(exchange, band);
  double jobTime = Seconds(start);
  int64_t drawingBytes = FileSize(ExchangePath(exchange, kBandDrawingName));

  std::printf("triangles           %zu\n", triangles);
  std::printf("split only          %8.2f M triangles/s\n", triangles / splitTime / 1e6);
  std::printf("whole job (code %d) %8.2f M triangles/s, %.2f s; %.1f MB read, %.1f MB written\n",
              code, triangles / jobTime / 1e6, jobTime, inputBytes / 1e6, drawingBytes / 1e6);
  // A directory given on the command line is kept so its files can be inspected.
  if (argc <= 2)
    std::filesystem::remove_all(dir);
  return code == 0 ? 0 : 1;
}
