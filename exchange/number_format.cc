// Fixed-point formatting: a fast exact path for the usual magnitudes, and
// std::to_chars (exact, shortest-free, locale-free) for everything else.
#include "exchange/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Writes the decimal digits of v (v < 10^20) and returns the end.
char* WriteDigits(char* out, uint64_t v) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0)
    *out++ = digits[--n];
  return out;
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
  double ulp = std::nextafter(scaled, 2e15) - scaled;
  if (std::fabs(fraction - 0.5) <= ulp)
    return FormatFixedSlow(out, value, 6);
  uint64_t rounded = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  if (std::signbit(value))
    *out++ = '-';
  out = WriteDigits(out, rounded / 1000000);
  *out++ = '.';
  uint32_t decimals = static_cast<uint32_t>(rounded % 1000000);
  for (int i = 5; i >= 0; --i) {
    out[i] = static_cast<char>('0' + decimals % 10);
    decimals /= 10;
  }
  return out + 6;
}

char* FormatFixed10(char* out, double value) { return FormatFixedSlow(out, value, 10); }
