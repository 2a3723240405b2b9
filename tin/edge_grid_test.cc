/*
 * Checks SizeEdgeGrid against worked extents and counts. It also checks the clamped truncation to
 * int32, the 8-bit cell values of records and of the worked edge, and the column given to a point
 * on a cell boundary.
 */
#include "tin/edge_grid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SizeEdgeGrid, Examples) {
  // For the second case, s = sqrt(200000 * 250 / 1000) ≈ 223.6, so rows = 223.6 / 8 → 27 and
  // columns = 200000 / 223.6 / 8 ≈ 111.8 → 111. For the vertical line, the width of 0 is raised to
  // 1e-7, which drives rows to the clamp of 128.
  struct Case {
    const char* name;
    int32_t n;
    double width, height;
    int16_t columns, rows;
  } cases[] = {
      {"1000 points over 100 by 100", 1000, 100, 100, 3, 3},
      {"200000 points over 1000 by 250", 200000, 1000, 250, 111, 27},
      {"1000000 points over a square", 1000000, 50, 50, 125, 125},
      {"4000000 points over a square", 4000000, 7, 7, 128, 128},
      {"10 points", 10, 3, 3, 2, 2},
      {"vertical line", 1000, 0, 500, 2, 128},
      {"horizontal line", 1000, 500, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriangulationState state;
    state.minX = 10;
    state.maxX = 10 + c.width;
    state.minY = -5;
    state.maxY = -5 + c.height;
    SizeEdgeGrid(state, c.n);
    EXPECT_EQ(state.gridColumns, c.columns);
    EXPECT_EQ(state.gridRows, c.rows);
    // Exact equality holds because SizeEdgeGrid divides the same extent by the same count. For the
    // two lines one extent is 0, so that cell size is 0.
    EXPECT_EQ(state.cellWidth, c.width / c.columns);
    EXPECT_EQ(state.cellHeight, c.height / c.rows);
  }
}

TEST(SizeEdgeGrid, CellSizeOfTheSecondExample) {
  TriangulationState state;
  state.minX = 0;
  state.maxX = 1000;
  state.minY = 0;
  state.maxY = 250;
  SizeEdgeGrid(state, 200000);
  EXPECT_NEAR(state.cellWidth, 9.009, 0.0005);
  EXPECT_NEAR(state.cellHeight, 9.259, 0.0005);
}

TEST(EdgeGrid, TruncationAndCellValues) {
  EXPECT_EQ(TruncateToInt32(3.9), 3);
  EXPECT_EQ(TruncateToInt32(-3.9), -3);
  EXPECT_EQ(TruncateToInt32(1e300), INT32_MIN);
  EXPECT_EQ(TruncateToInt32(std::nan("")), INT32_MIN);
  EXPECT_EQ(TruncateToInt32(2147483647.5), 2147483647);

  // 128 cut to 8 bits reads as -128. It differs from 128, so the edge value is -2. The low byte of
  // INT32_MIN is 0.
  struct Case {
    int32_t lo, hi;
    int8_t record, edge;
  } cases[] = {
      {5, 5, 5, 5},           // one strip
      {5, 6, -1, -2},         // spans two strips
      {127, 127, 127, 127},   // largest number that fits
      {128, 128, -128, -2},   // the far edge with 128 cells: spanning for both
      {INT32_MIN, INT32_MIN, 0, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " " << c.hi);
    EXPECT_EQ(RecordCell(c.lo, c.hi), c.record);
    EXPECT_EQ(EdgeCell(c.lo, c.hi), c.edge);
  }
}

TEST(EdgeGrid, FarEdgeGetsTheColumnCount) {
  TriangulationState state;
  state.minX = 0;
  state.minY = 0;
  state.cellWidth = 2.5;
  state.cellHeight = 1;
  // 10 / 2.5 is exactly 4, one past column 3, while 9.99 / 2.5 truncates to 3.
  EXPECT_EQ(CellColumnOf(state, 10.0), 4);
  EXPECT_EQ(CellColumnOf(state, 9.99), 3);
  EXPECT_EQ(CellRowOf(state, 0.0), 0);
}

}  // namespace
