/*
 * Tests the text reader by writing each text to a file in a temporary directory and reading it
 * back until the first result other than kOk. ReadAll is shared by every test, and ints are
 * widened to double so that both kinds compare against one vector type. The cases cover doubles,
 * ints, the non-finite words, and numbers cut by the reader's 1 MiB refills.
 */
#include "exchange/text_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/worker_testutil.h"

namespace {

// What a reader makes of one text: the numbers read as doubles until the
// first result that is not kOk, and that result.
struct Reading {
  std::vector<double> values;
  Scan last;
};

Reading ReadAll(const std::string& text, bool asInts) {
  TempDir dir;
  std::string path = dir.path + "/numbers.txt";
  WriteFileBytes(path, text);
  TextReader reader;
  EXPECT_TRUE(OpenTextReader(reader, path));
  Reading reading;
  for (;;) {
    double d = 0;
    int32_t i = 0;
    Scan s = asInts ? ScanInt(reader, i) : ScanDouble(reader, d);
    if (s != Scan::kOk) {
      reading.last = s;
      break;
    }
    // An int32_t converts to double exactly, so the int cases lose nothing by sharing the double
    // vector.
    reading.values.push_back(asInts ? i : d);
  }
  CloseTextReader(reader);
  return reading;
}

TEST(TextReader, Doubles) {
  struct Case {
    const char* text;
    std::vector<double> values;
    Scan last;
  } cases[] = {
      {"1 2.5\n-3e2\r\n\t+4 .5 5. 1E-3", {1, 2.5, -300, 4, 0.5, 5, 0.001}, Scan::kEnd},
      {"", {}, Scan::kEnd},
      {"  \r\n ", {}, Scan::kEnd},
      {"7 abc", {7}, Scan::kBad},
      {"12abc", {12}, Scan::kBad},
      {"+-5", {}, Scan::kBad},
      {"1,5", {1}, Scan::kBad},  // a comma is never a decimal point
      {"1e999", {}, Scan::kBad},
      {"-0", {-0.0}, Scan::kEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Reading r = ReadAll(c.text, false);
    EXPECT_EQ(r.values, c.values);
    EXPECT_EQ(r.last, c.last);
  }
}

TEST(TextReader, NonFiniteWordsAreNumbersForCallersToRefuse) {
  Reading r = ReadAll("nan inf -infinity", false);
  ASSERT_EQ(r.values.size(), 3u);
  EXPECT_TRUE(std::isnan(r.values[0]));
  EXPECT_EQ(r.values[1], INFINITY);
  EXPECT_EQ(r.values[2], -INFINITY);
}

TEST(TextReader, Ints) {
  struct Case {
    const char* text;
    std::vector<double> values;
    Scan last;
  } cases[] = {
      {"10 -99\n+3", {10, -99, 3}, Scan::kEnd},
      {"2147483647 -2147483648", {2147483647.0, -2147483648.0}, Scan::kEnd},
      {"2147483648", {}, Scan::kBad},
      {"-2147483649", {}, Scan::kBad},
      {"99999999999999999999", {}, Scan::kBad},
      {"12.5", {12}, Scan::kBad},
      {"-", {}, Scan::kBad},
      {"x", {}, Scan::kBad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Reading r = ReadAll(c.text, true);
    EXPECT_EQ(r.values, c.values);
    EXPECT_EQ(r.last, c.last);
  }
}

// Numbers that straddle the reader's refills must come out whole.
TEST(TextReader, NumbersAcrossRefills) {
  std::string text;
  std::vector<double> expected;
  // The loop stops past 3 MiB, three times the reader's 1 MiB buffer, so several refills land
  // inside numbers.
  for (int i = 0; text.size() < 3u << 20; ++i) {
    double v = i * 0.001 - 700.25;
    char buffer[64];
    // Three decimals, with "\r\n" after every seventh number; for example, i = 0 gives
    // "-700.250\r\n".
    int n = std::snprintf(buffer, sizeof buffer, "%.3f%s", v, i % 7 == 0 ? "\r\n" : " ");
    text.append(buffer, n);
    // The expected value is parsed from the same text rather than taken from v, so the comparison
    // checks parsing and not the rounding of i * 0.001 - 700.25.
    expected.push_back(std::strtod(buffer, nullptr));
  }
  Reading r = ReadAll(text, false);
  EXPECT_EQ(r.last, Scan::kEnd);
  ASSERT_EQ(r.values.size(), expected.size());
  EXPECT_EQ(r.values, expected);
}

}  // namespace
