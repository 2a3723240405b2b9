/*
 * Tests loading points and breaklines from files written into a fresh temporary exchange
 * directory: that layout does not matter, that every kind of bad input returns the same code as a
 * missing file, that a breakline record starts with its code, and how codes are stored and counted
 * as classes.
 */
#include "exchange/point_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/worker_testutil.h"
#include "exchange/result_code.h"

namespace {

struct Loaded {
  int32_t code;
  std::vector<Point3> points;
  std::vector<BreakLine> breaklines;
  // Zeroed here because the reader only sets flags and never clears them.
  uint8_t flags[kLineCodeFlags] = {};
};

// Reads pointCount points and breaklineCount breaklines from the given texts
// (null: the file does not exist).
Loaded Load(const char* pointText, int32_t pointCount, const char* breaklineText,
            int32_t breaklineCount) {
  // A new directory per call keeps one case's files from being read by another.
  TempDir dir;
  ExchangeDir exchange{dir.path + "/"};
  if (pointText)
    WriteFileBytes(ExchangePath(exchange, kPointFileName), pointText);
  if (breaklineText)
    WriteFileBytes(ExchangePath(exchange, kBreaklineFileName), breaklineText);
  Loaded loaded;
  // The vectors are sized to the counts, since the reader writes exactly that many records into
  // caller storage.
  loaded.points.resize(pointCount);
  loaded.breaklines.resize(breaklineCount);
  loaded.code = ReadPointsAndBreaklines(exchange, pointCount, loaded.points.data(), breaklineCount,
                                        loaded.breaklines.data(), loaded.flags);
  return loaded;
}

TEST(PointInput, PointsLoadWhateverTheLayout) {
  // The third layout has a third record and a word after the two points read, and these are never
  // scanned.
  const char* layouts[] = {"1 2 3 4 5 6", "1\n2\n3\n4\n5\n6\n", "1 2 3\r\n4 5 6\r\n7 8 9 extra"};
  for (const char* text : layouts) {
    SCOPED_TRACE(text);
    Loaded l = Load(text, 2, nullptr, 0);
    ASSERT_EQ(l.code, 0);
    EXPECT_EQ(l.points[0].x, 1);
    EXPECT_EQ(l.points[0].z, 3);
    EXPECT_EQ(l.points[1].x, 4);
    EXPECT_EQ(l.points[1].z, 6);
  }
}

TEST(PointInput, BadFilesAreRefusedLikeMissingOnes) {
  struct Case {
    const char* name;
    const char* points;
    const char* breaklines;
    int32_t breaklineCount;
  } cases[] = {
      {"missing point file", nullptr, nullptr, 0},
      {"fewer points than the count", "1 2 3 4 5", nullptr, 0},
      {"text among the points", "1 2 3 4 five 6", nullptr, 0},
      {"nan coordinate", "1 2 3 nan 5 6", nullptr, 0},
      {"infinite coordinate", "1 2 3 4 -inf 6", nullptr, 0},
      {"missing breakline file", "1 2 3 4 5 6", nullptr, 1},
      {"short breakline file", "1 2 3 4 5 6", "1 0 0 0 1 1", 1},
      {"text as a code", "1 2 3 4 5 6", "one 0 0 0 1 1 1", 1},
      {"code beyond 32 bits", "1 2 3 4 5 6", "4294967297 0 0 0 1 1 1", 1},
      {"nan in a breakline", "1 2 3 4 5 6", "1 0 0 nan 1 1 1", 1},
  };
  // The case "short breakline file" has six values where a record needs a code and six more, so
  // its only record is incomplete.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.points, 2, c.breaklines, c.breaklineCount).code, kCodeInputMissing);
  }
}

TEST(PointInput, BreaklinesCodeFirstInTheFile) {
  // The first value, 7, is the code; the next six are the two corners.
  Loaded l = Load("0 0 0 1 1 1", 2, "7 1 2 3 4 5 6\n", 1);
  ASSERT_EQ(l.code, 0);
  const BreakLine& b = l.breaklines[0];
  EXPECT_EQ(b.code, 7);
  EXPECT_EQ(b.x1, 1);
  EXPECT_EQ(b.y1, 2);
  EXPECT_EQ(b.z1, 3);
  EXPECT_EQ(b.x2, 4);
  EXPECT_EQ(b.y2, 5);
  EXPECT_EQ(b.z2, 6);
}

TEST(PointInput, LineCodesAndClasses) {
  struct Case {
    const char* name;
    const char* text;
    int32_t count;
    std::vector<int16_t> stored;
    int16_t classes;
  } cases[] = {
      {"codes 2 1 2", "2 0 0 0 1 1 1 1 0 0 0 1 1 1 2 0 0 0 1 1 1", 3, {2, 1, 2}, 2},
      {"codes 1 1 2 3", "1 0 0 0 1 1 1 1 0 0 0 1 1 1 2 0 0 0 1 1 1 3 0 0 0 1 1 1", 4, {1, 1, 2, 3}, 3},
      {"low 16 bits of 70000, beyond the flags", "70000 0 0 0 1 1 1", 1, {4464}, 0},
      {"low 16 bits of 65537", "65537 0 0 0 1 1 1", 1, {1}, 1},
      {"negative code kept, no class", "-1 0 0 0 1 1 1", 1, {-1}, 0},
      {"code beyond the flags, no class", "300 0 0 0 1 1 1 1 0 0 0 1 1 1", 2, {300, 1}, 1},
      {"low 16 bits negative", "65535 0 0 0 1 1 1", 1, {-1}, 0},
      {"extra entries ignored", "1 0 0 0 1 1 1 2 0 0 0 1 1 1", 1, {1}, 1},
  };
  // Flags mark distinct codes, so 2 1 2 gives two classes; 70000 keeps its low 16 bits, 70000 -
  // 65536 = 4464, beyond the flags; in "extra entries ignored" only one record is read, so code 2
  // is never flagged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l = Load("0 0 0 1 1 1", 2, c.text, c.count);
    ASSERT_EQ(l.code, 0);
    for (int32_t i = 0; i < c.count; ++i)
      EXPECT_EQ(l.breaklines[i].code, c.stored[i]);
    EXPECT_EQ(CountLineClasses(l.flags), c.classes);
  }
}

TEST(PointInput, NoBreaklinesMeansNoBreaklineFileIsOpened) {
  // A breakline file full of text does not matter when the job has none.
  EXPECT_EQ(Load("0 0 0 1 1 1", 2, "garbage", 0).code, 0);
}

}  // namespace
