// Throughput of the number formatter and the face writer beside snprintf, on
// survey-like coordinates. Usage: format_bench [numbers]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "dxf/dxf_writer.h"
#include "exchange/number_format.h"
#include "exchange/output_file.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 6000000;
  // A fixed seed gives the same values on every run, so runs compare.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> east(480000, 520000), height(100, 900);
  std::vector<double> values(count);
  for (size_t i = 0; i < count; ++i)
    values[i] = i % 3 == 2 ? height(random) : east(random);

  char buffer[kMaxNumberText];
  // Sums every formatted length, then prints the total, so neither loop's results go unused.
  size_t checksum = 0;
  auto start = std::chrono::steady_clock::now();
  for (double v : values)
    checksum += static_cast<size_t>(FormatFixed6(buffer, v) - buffer);
  double ours = Seconds(start);

  start = std::chrono::steady_clock::now();
  // Formats the same values as FormatFixed6, so both rates describe the same numbers.
  for (double v : values)
    checksum += static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%lf", v));
  double theirs = Seconds(start);

  OutputFile out;
  CreateOutputFile(out, "/dev/null");
  start = std::chrono::steady_clock::now();
  // Each face takes nine consecutive values as three corners; a remainder under nine is left out.
  size_t faces = count / 9;
  for (size_t f = 0; f < faces; ++f) {
    const double* v = &values[f * 9];
    WriteTriangleFace(out, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  }
  CloseOutputFile(out);
  double faceTime = Seconds(start);

  std::printf("FormatFixed6     %8.1f M numbers/s\n", count / ours / 1e6);
  std::printf("snprintf %%lf     %8.1f M numbers/s\n", count / theirs / 1e6);
  std::printf("WriteTriangleFace %7.2f M faces/s (%.1f M numbers/s)\n", faces / faceTime / 1e6,
              faces * 12 / faceTime / 1e6);
  std::printf("(checksum %zu)\n", checksum);
  return 0;
}
