// A rational approximation of asin on [0, 0.5] carries the whole range:
// acos(x) = pi/2 - asin(x) near 0, and 2 asin(sqrt((1 - |x|) / 2)) towards
// the ends, with pi/2 split in two parts for the extra bits.
#include "tin/clamped_acos.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPiHigh = 1.57079632679489655800e+00;
constexpr double kHalfPiLow = 6.12323399573676603587e-17;
constexpr double kP0 = 1.66666666666666657415e-01;
constexpr double kP1 = -3.25565818622400915405e-01;
constexpr double kP2 = 2.01212532134862925881e-01;
constexpr double kP3 = -4.00555345006794114027e-02;
constexpr double kP4 = 7.91534994289814532176e-04;
constexpr double kP5 = 3.47933107596021167570e-05;
constexpr double kQ1 = -2.40339491173441421878e+00;
constexpr double kQ2 = 2.02094576023350569471e+00;
constexpr double kQ3 = -6.88283971605453293030e-01;
constexpr double kQ4 = 7.70381505559019352791e-02;

// asin(sqrt(z)) / sqrt(z) - 1 for z in [0, 0.25], as p(z) / q(z).
double AsinRatio(double z) {
  double p = z * (kP0 + z * (kP1 + z * (kP2 + z * (kP3 + z * (kP4 + z * kP5)))));
  double q = 1.0 + z * (kQ1 + z * (kQ2 + z * (kQ3 + z * kQ4)));
  return p / q;
}

// s with the low 32 bits of its significand cleared: s * s is then exact.
double HighPart(double s) {
  uint64_t bits;
  std::memcpy(&bits, &s, sizeof bits);
  bits &= 0xffffffff00000000ull;
  std::memcpy(&s, &bits, sizeof bits);
  return s;
}

}  // namespace

double PortableAcos(double x) {
  if (x == 1.0)
    return 0.0;
  if (x == -1.0)
    return kPi + 2.0 * kHalfPiLow;
  if (!(x > -1.0 && x < 1.0))
    return std::nan("");
  if (x > -0.5 && x < 0.5) {
    if (x > -0x1p-57 && x < 0x1p-57)
      return kHalfPiHigh + kHalfPiLow;
    double r = AsinRatio(x * x);
    return kHalfPiHigh - (x - (kHalfPiLow - x * r));
  }
  if (x < 0) {
    double z = (1.0 + x) * 0.5;
    double s = std::sqrt(z);
    double w = AsinRatio(z) * s - kHalfPiLow;
    return kPi - 2.0 * (s + w);
  }
  double z = (1.0 - x) * 0.5;
  double s = std::sqrt(z);
  double high = HighPart(s);
  double c = (z - high * high) / (s + high);
  double w = AsinRatio(z) * s + c;
  return 2.0 * (high + w);
}

double ClampedAcos(double t) {
  if (t < -1.0)
    t = -1.0;
  if (t > 1.0)
    t = 1.0;
  return PortableAcos(t);
}
