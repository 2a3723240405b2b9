// The text of the progress line: digit grouping, percentage and rate at the
// edges (no time yet, counts past a million, more triangles than expected).
#include <gtest/gtest.h>

#include "platform/progress.h"

namespace {

TEST(ProgressLineText, Table) {
  struct Case {
    int32_t triangles, expected;
    int64_t elapsedMillis;
    const char* text;
  } cases[] = {
      {4096, 40000, 0, "tinforge: 4,096 of ~40,000 triangles (10%), 0/s, 0.0 s"},
      {999, 1000, 1999, "tinforge: 999 of ~1,000 triangles (99%), 499/s, 1.9 s"},
      {1234567, 2000000, 3000, "tinforge: 1,234,567 of ~2,000,000 triangles (61%), 411,522/s, 3.0 s"},
      {2147483647, 2147483647, 100, "tinforge: 2,147,483,647 of ~2,147,483,647 triangles (100%), "
                                    "21,474,836,470/s, 0.1 s"},
      {100, 0, 1000, "tinforge: 100 of ~0 triangles (0%), 100/s, 1.0 s"},
  };
  for (const Case& c : cases) {
    char text[100];
    int length = FormatProgressLine(text, sizeof text, c.triangles, c.expected, c.elapsedMillis);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(length, static_cast<int>(std::string(c.text).size()));
  }
}

}  // namespace
