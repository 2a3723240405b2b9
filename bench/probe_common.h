// What the triangulation probes (ours and the peer's) share, so that they
// time and report alike: clocks, peak memory, and the counting sink.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>

inline double SecondsSince(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Processor time of this process so far: on a shared machine it varies less
// with the load than the wall clock does.
inline double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

inline long PeakKilobytes() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Counts the triangles and folds their corners, in order, into a checksum,
// so no triangle can be optimised away and two runs can be told apart.
struct TriangleTally {
  int64_t triangles = 0;
  uint64_t checksum = 14695981039346656037ull;
  void Take(const double (&corners)[9]) {
    ++triangles;
    for (double v : corners) {
      uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      checksum = (checksum ^ bits) * 1099511628211ull;
    }
  }
};
