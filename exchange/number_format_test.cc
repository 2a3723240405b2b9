#include "exchange/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string Fixed6(double v) {
  char buffer[kMaxNumberText];
  return std::string(buffer, FormatFixed6(buffer, v));
}

std::string Fixed10(double v) {
  char buffer[kMaxNumberText];
  return std::string(buffer, FormatFixed10(buffer, v));
}

std::string Printf(const char* format, double v) {
  char buffer[400];
  int n = std::snprintf(buffer, sizeof buffer, format, v);
  return std::string(buffer, n);
}

TEST(NumberFormat, KnownTexts) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1234.5, "1234.500000"},
      {0.0, "0.000000"},
      {-0.0, "-0.000000"},
      {-0.0000004, "-0.000000"},
      {0.0000005, "0.000000"},  // the double lies just below the half
      {0.0078125, "0.007812"},  // an exact tie rounds to even, as printf does
      {0.0234375, "0.023438"},
      {1e20, "100000000000000000000.000000"},
      {-123456789.25, "-123456789.250000"},
      {999999999.9999996, "1000000000.000000"},
      {5.0 / 3.0, "1.666667"},
      // whole parts and decimals across the two-digit steps of the writer
      {9.000009, "9.000009"},
      {10.09901, "10.099010"},
      {99.99, "99.990000"},
      {100.000001, "100.000001"},
      {512345.678901, "512345.678901"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Fixed6(c.value), c.text);
  }
}

TEST(NumberFormat, IntTexts) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"},       {-28, "-28"},  {25000, "25000"}, {INT32_MIN, "-2147483648"},
               {INT32_MAX, "2147483647"}, {9, "9"}, {10, "10"}, {-100, "-100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[kMaxNumberText];
    EXPECT_EQ(std::string(buffer, FormatInt(buffer, c.value)), c.text);
  }
}

// glibc's printf is exact, so it is an independent reference on Linux.
TEST(NumberFormat, MatchesPrintfOnRandomValues) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> exponent(-12, 22);
  std::uniform_int_distribution<int> digits(0, 9);
  for (int i = 0; i < 200000; ++i) {
    double v = std::pow(10.0, exponent(random)) * (random() & 1 ? -1 : 1);
    if (i % 4 == 0)  // values with few decimals, near the ties of the fast path
      v = std::round(v * 1e7) / 1e7;
    if (i % 8 == 2) {  // whole numbers and a hair beside them: the decimals carry
      const double offsets[] = {0, 4e-7, -4e-7, 6e-7, -6e-7, 1e-6, -1e-6};
      v = std::trunc(v) + offsets[random() % 7];
    }
    if (i % 8 == 1) {
      uint64_t bits = random();
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v))
        continue;
    }
    ASSERT_EQ(Fixed6(v), Printf("%lf", v)) << v;
    ASSERT_EQ(Fixed10(v), Printf("%.10lf", v)) << v;
  }
}

TEST(NumberFormat, LargestDoubleFits) {
  std::string text = Fixed6(-1.7976931348623157e308);
  EXPECT_EQ(text, Printf("%lf", -1.7976931348623157e308));
  EXPECT_LT(text.size(), static_cast<size_t>(kMaxNumberText));
}

}  // namespace
