// Fixed-point formatting: a fast exact path for the usual magnitudes, and
// std::to_chars (exact, shortest-free, locale-free) for everything else.
#include "exchange/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// "00" to "99": two digits per division.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of v and returns the end. The digits are counted
// first and written from the last one back, straight into out: a copy of a
// varying length is a library call per number. 32 bits, since the 32-bit
// worker divides 64-bit numbers by a library call per division.
char* WriteDigits(char* out, uint32_t v) {
  int count = 1;
  for (uint64_t power = 10; count < 10 && v >= power; power *= 10)
    ++count;
  char* const end = out + count;
  char* at = end;
  while (v >= 100) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * v, 2);
  } else {
    *--at = static_cast<char>('0' + v);
  }
  return end;
}

// The next double above a finite non-negative one: its bit pattern plus one.
double NextUp(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  ++bits;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

char* FormatFixedSlow(char* out, double value, int decimals) {
  // The output bound (kMaxNumberText) covers every finite double.
  std::to_chars_result r =
      std::to_chars(out, out + kMaxNumberText, value, std::chars_format::fixed, decimals);
  return r.ptr;
}

}  // namespace

char* FormatInt(char* out, int32_t value) {
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  return WriteDigits(out, magnitude);
}

char* FormatFixed6(char* out, double value) {
  // Fast path: p = |value| * 10^6 is within half an ulp of the exact scaled
  // value, so unless p lies within one ulp of a rounding boundary (.5), the
  // rounded integer is the one printf would print. Near-ties, exact ties
  // (printf rounds those to even) and large magnitudes take the exact path.
  double magnitude = std::fabs(value);
  if (!(magnitude < 1e9))
    return FormatFixedSlow(out, value, 6);
  double scaled = magnitude * 1e6;
  double whole = std::floor(scaled);
  double fraction = scaled - whole;
  double ulp = NextUp(scaled) - scaled;
  if (std::fabs(fraction - 0.5) <= ulp)
    return FormatFixedSlow(out, value, 6);
  // The rounded value, its whole part and its decimals, exactly in doubles
  // and 32-bit integers (all below 2^53; the 32-bit worker would divide
  // 64-bit integers by a library call). rounded = q 10^6 + r: the double
  // 1e-6 is 4.5e-17 of itself low, less than half a unit in the last place,
  // so q 10^6 times it rounds back to q, and a remainder from 1 to 999,999
  // leaves the product above q and at least 10^-6 below q + 1, some eight
  // units in the last place at 10^9: truncating gives q, and the remainder
  // is exact.
  const double rounded = whole + (fraction > 0.5 ? 1 : 0);
  const int32_t integer = static_cast<int32_t>(rounded * 1e-6);
  const double rest = rounded - integer * 1e6;
  if (std::signbit(value))
    *out++ = '-';
  out = WriteDigits(out, static_cast<uint32_t>(integer));
  *out++ = '.';
  const uint32_t decimals = static_cast<uint32_t>(static_cast<int32_t>(rest));
  std::memcpy(out, kDigitPairs + 2 * (decimals / 10000), 2);
  std::memcpy(out + 2, kDigitPairs + 2 * (decimals / 100 % 100), 2);
  std::memcpy(out + 4, kDigitPairs + 2 * (decimals % 100), 2);
  return out + 6;
}

char* FormatFixed10(char* out, double value) { return FormatFixedSlow(out, value, 10); }
