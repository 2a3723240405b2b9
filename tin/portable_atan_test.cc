#include "tin/portable_atan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "tin/regions.h"

namespace {

// Doubles between a and b, counted on one ordered line (-0 next to +0).
uint64_t UlpDistance(double a, double b) {
  int64_t ia, ib;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  if (ia < 0)
    ia = INT64_MIN - ia;
  if (ib < 0)
    ib = INT64_MIN - ib;
  return ia > ib ? static_cast<uint64_t>(ia) - static_cast<uint64_t>(ib)
                 : static_cast<uint64_t>(ib) - static_cast<uint64_t>(ia);
}

// A double of random sign and magnitude: every exponent from the subnormals
// to the largest is as likely as any other.
double AnyMagnitude(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  double v = std::ldexp(mantissa(rng), exponent(rng));
  return rng() & 1 ? -v : v;
}

TEST(PortableAtan, WithinOneUlpOfTheLibrary) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> near(-3.0, 3.0);
  uint64_t worst = 0;
  for (int i = 0; i < 600000; ++i) {
    // Half over every magnitude, half where the reductions change.
    const double x = i % 2 ? AnyMagnitude(rng) : near(rng);
    worst = std::max(worst, UlpDistance(PortableAtan(x), std::atan(x)));
  }
  // The boundaries of the reductions and their neighbours.
  for (double edge : {0x1p-27, 0.4375, 0.6875, 1.1875, 2.4375, 0x1p66}) {
    for (double x : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 1e300)}) {
      worst = std::max(worst, UlpDistance(PortableAtan(x), std::atan(x)));
      worst = std::max(worst, UlpDistance(PortableAtan(-x), std::atan(-x)));
    }
  }
  EXPECT_LE(worst, 1u);
}

TEST(PortableAtan2, WithinOneUlpOfTheLibrary) {
  std::mt19937_64 rng(13);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> spread(-70, 70);
  uint64_t worst = 0;
  for (int i = 0; i < 600000; ++i) {
    double y, x;
    if (i % 3 == 0) {  // every magnitude of both
      y = AnyMagnitude(rng), x = AnyMagnitude(rng);
    } else if (i % 3 == 1) {  // ratios on both sides of 2^60 and 2^-60
      x = unit(rng), y = std::ldexp(unit(rng), spread(rng));
    } else {  // survey-sized vectors near the axes and diagonals
      x = unit(rng) * 1000, y = (rng() & 1 ? x : 0.0) + unit(rng) * 1e-6;
      if (rng() & 1)
        std::swap(x, y);
    }
    const uint64_t d = UlpDistance(PortableAtan2(y, x), std::atan2(y, x));
    if (d > worst) {
      worst = d;
      SCOPED_TRACE(testing::Message() << std::hexfloat << y << " " << x);
      EXPECT_LE(d, 1u);
    }
  }
  EXPECT_LE(worst, 1u);
}

// Zeros, infinities and not-a-number: the library's exact quadrant values.
TEST(PortableAtan2, SignedZerosAndInfinities) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0, -0.0, 1.0, -1.0, 1e-310, -1e-310, 1e300, -1e300, inf, -inf};
  for (double y : values) {
    for (double x : values) {
      SCOPED_TRACE(testing::Message() << y << " " << x);
      const double ours = PortableAtan2(y, x), library = std::atan2(y, x);
      EXPECT_LE(UlpDistance(ours, library), 1u);
      EXPECT_EQ(std::signbit(ours), std::signbit(library));
      if (std::isinf(x) || std::isinf(y) || x == 0 || y == 0) {
        EXPECT_EQ(ours, library);
      }
    }
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(PortableAtan2(nan, 1.0)));
  EXPECT_TRUE(std::isnan(PortableAtan2(1.0, nan)));
  EXPECT_TRUE(std::isnan(PortableAtan(nan)));
}

// Direction angles lie in [0, 2 pi]: a negative angle gets a full turn, the
// double nearest 2 pi, which is 8 atan(1).
TEST(DirectionAngle, FullTurnRange) {
  EXPECT_EQ(8 * PortableAtan(1.0), 8 * std::atan(1.0));
  const struct {
    double dy, dx, angle;
  } cases[] = {
      {0, 1, 0},
      {1, 0, 2 * std::atan(1.0)},
      {0, -1, 4 * std::atan(1.0)},
      {-1, 0, 8 * std::atan(1.0) - 2 * std::atan(1.0)},
      {-1, 1, 8 * std::atan(1.0) - std::atan(1.0)},
      {-0.0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dy << " " << c.dx);
    EXPECT_EQ(DirectionAngle(c.dy, c.dx), c.angle);
  }
}

}  // namespace
