/*
 * Checks PortableAcos against the library's acos at random inputs that reach every branch, and
 * ClampedAcos at its ends, clamped inputs and known angles.
 */
#include "tin/clamped_acos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

// Counts the doubles between a and b by comparing their bits as integers; this holds for two
// non-negative values, as every acos result is.
int64_t UlpDistance(double a, double b) {
  int64_t ia, ib;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return ia > ib ? ia - ib : ib - ia;
}

TEST(PortableAcos, WithinOneUlpOfTheLibrary) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  int64_t worst = 0;
  for (int i = 0; i < 400000; ++i) {
    double t = u(rng);
    // Every branch: near 0, the middle, and close to both ends.
    if (i % 4 == 1)
      t *= 1e-6;
    // Moves t within 1e-9 of plus or minus 1, where the square-root branches apply.
    if (i % 4 == 2)
      t = std::copysign(1.0 - std::fabs(t) * 1e-9, t);
    worst = std::max(worst, UlpDistance(PortableAcos(t), std::acos(t)));
  }
  EXPECT_LE(worst, 1);
}

TEST(ClampedAcos, EndsAndClamping) {
  struct Case {
    double t, value;
  } cases[] = {
      {1.0, 0.0},       {1.5, 0.0},       {-1.0, M_PI}, {-7.0, M_PI},
      {0.0, M_PI / 2},  {0.5, M_PI / 3},  {-0.5, 2 * M_PI / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_LE(UlpDistance(ClampedAcos(c.t), c.value), 1);
  }
  // Only ClampedAcos clamps; PortableAcos gives NaN outside [-1, 1].
  EXPECT_TRUE(std::isnan(PortableAcos(1.0000001)));
}

}  // namespace
