// The argument is reduced to |t| < 7/16 around 0, atan(1/2), atan(1),
// atan(3/2) or pi/2 (each held in two parts for the extra bits), and an odd
// polynomial of degree 23, a minimax fit on that interval, carries the rest.
#include "tin/portable_atan.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// atan(1/2), atan(1), atan(3/2), pi/2: the nearest double and the remainder.
constexpr double kAtanHigh[] = {0x1.dac670561bb4fp-2, 0x1.921fb54442d18p-1, 0x1.f730bd281f69bp-1,
                                0x1.921fb54442d18p+0};
constexpr double kAtanLow[] = {0x1.a2b7f222f65e2p-56, 0x1.1a62633145c07p-55, 0x1.007887af0cbbdp-56,
                               0x1.1a62633145c07p-54};

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kPiLow = 0x1.1a62633145c07p-53;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;

// t - atan(t) = t^3 (c0 + c1 t^2 + c2 t^4 + ...), the terms summed in two
// halves (even and odd powers of t^4) that are evaluated side by side.
constexpr double kC[] = {
    0x1.555555555550dp-2,  -0x1.999999998ebc4p-3, 0x1.24924920083ffp-3,  -0x1.c71c6fe231671p-4,
    0x1.745cdc54c206ep-4,  -0x1.3b0f2af749a6dp-4, 0x1.10d66a0d03d51p-4,  -0x1.dde2d52defd9ap-5,
    0x1.97b4b24760debp-5,  -0x1.2b4442c6a6c2fp-5, 0x1.0ad3ae322da11p-6,
};

// t - atan(t) for |t| < 7/16.
double PolynomialPart(double t) {
  const double z = t * t;
  const double w = z * z;
  const double even =
      z * (kC[0] + w * (kC[2] + w * (kC[4] + w * (kC[6] + w * (kC[8] + w * kC[10])))));
  const double odd = w * (kC[1] + w * (kC[3] + w * (kC[5] + w * (kC[7] + w * kC[9]))));
  return t * (even + odd);
}

// Biased binary exponent of |v| (0 for zero and subnormals).
int Exponent(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return static_cast<int>((bits >> 52) & 0x7ff);
}

}  // namespace

double PortableAtan(double x) {
  if (std::isnan(x))
    return x + x;
  const double a = std::fabs(x);
  // Beyond 2^66, pi/2 - atan(a) is far below half an ulp of pi/2.
  if (a >= 0x1p66)
    return std::copysign(kAtanHigh[3] + kAtanLow[3], x);
  if (a < 0.4375) {
    if (a < 0x1p-27)  // t^3/3 is below half an ulp of t
      return x;
    return x - PolynomialPart(x);
  }
  int id;
  double t;
  if (a < 1.1875) {
    if (a < 0.6875) {
      id = 0;
      t = (2.0 * a - 1.0) / (2.0 + a);
    } else {
      id = 1;
      t = (a - 1.0) / (a + 1.0);
    }
  } else if (a < 2.4375) {
    id = 2;
    t = (a - 1.5) / (1.0 + 1.5 * a);
  } else {
    id = 3;
    t = -1.0 / a;
  }
  const double z = kAtanHigh[id] - ((PolynomialPart(t) - kAtanLow[id]) - t);
  return std::copysign(z, x);
}

double PortableAtan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y))
    return x + y;
  const bool yNegative = std::signbit(y), xNegative = std::signbit(x);
  if (y == 0) {
    if (!xNegative)
      return y;  // +0 or -0
    return yNegative ? -kPi : kPi;
  }
  if (x == 0)
    return yNegative ? -kHalfPi : kHalfPi;
  if (std::isinf(x)) {
    double angle;
    if (std::isinf(y))
      angle = xNegative ? kThreeQuarterPi : kQuarterPi;
    else
      angle = xNegative ? kPi : 0.0;
    return yNegative ? -angle : angle;
  }
  if (std::isinf(y))
    return yNegative ? -kHalfPi : kHalfPi;

  // |y / x| far beyond 2^60 is a vertical direction; far below 2^-60 with x
  // negative it is the half turn, and the quotient could underflow.
  const int k = Exponent(y) - Exponent(x);
  double z;
  bool vertical = false;
  if (k > 60) {
    z = kHalfPi + 0.5 * kPiLow;
    vertical = true;
  } else if (xNegative && k < -60) {
    z = 0.0;
  } else {
    z = PortableAtan(std::fabs(y / x));
  }
  if (!xNegative || vertical)
    return yNegative ? -z : z;
  return yNegative ? (z - kPiLow) - kPi : kPi - (z - kPiLow);
}
