// splitmix64: the same numbers from a seed with every compiler and library,
// so that a generated job named by its seed (benchmark inputs, test jobs)
// owes nothing to a library's distributions.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

struct SplitMixRandom {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  size_t Index(size_t n) { return static_cast<size_t>(Next() % n); }
  double Gauss() {  // Box-Muller, one value per call
    constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
    const double u = 1.0 - Uniform(), v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(kTwoPi * v);
  }
};
