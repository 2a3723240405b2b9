// The point cells: every point listed once in its cell, also in lists taken
// early; the marks and open counts as points are marked closed and open
// again in any order.
#include "tin/point_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tin/early_arrays.h"

namespace {

// Open points listed in each cell, counted from the marks; kManyOpen for a
// cell that lists that many points or more, open or not.
std::vector<int32_t> CountedOpen(const PointCells& cells) {
  std::vector<int32_t> counted;
  for (int64_t c = 0; c < int64_t{cells.columns} * cells.rows; ++c) {
    int32_t open = 0;
    for (int32_t j = cells.cellStart[c]; j < cells.cellStart[c + 1]; ++j)
      open += ListedPoint(cells, j) >= 0 ? 1 : 0;
    const int32_t listed = cells.cellStart[c + 1] - cells.cellStart[c];
    counted.push_back(listed < kManyOpen ? open : kManyOpen);
  }
  return counted;
}

std::vector<int32_t> OpenCounts(const PointCells& cells) {
  return std::vector<int32_t>(cells.openCount.get(),
                              cells.openCount.get() + int64_t{cells.columns} * cells.rows);
}

TEST(PointCells, MarksAndOpenCountsFollowTheCalls) {
  struct Case {
    const char* name;
    int32_t spread;   // points on a spread-out grid of this many a side
    int32_t crowded;  // and this many more on one spot
  } cases[] = {
      {"spread out", 20, 0},
      // More than a count can hold: that cell is never passed by, whatever
      // its marks.
      {"one crowded cell", 10, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point3> points;
    for (int32_t i = 0; i < c.spread * c.spread; ++i)
      points.push_back({static_cast<double>(i % c.spread), static_cast<double>(i / c.spread), 0});
    for (int32_t i = 0; i < c.crowded; ++i)
      points.push_back({0.5 + i * 1e-6, 0.5, 0});
    const int32_t n = static_cast<int32_t>(points.size());
    PointCells cells;
    ASSERT_TRUE(BuildPointCells(cells, n, points.data()));
    ASSERT_EQ(OpenCounts(cells), CountedOpen(cells));
    // Every point listed once, in the cell that holds it, with its latest mark.
    std::vector<bool> closed(static_cast<size_t>(n), false);
    auto expectMarks = [&] {
      std::vector<int32_t> seen(static_cast<size_t>(n), 0);
      for (int64_t cell = 0; cell < int64_t{cells.columns} * cells.rows; ++cell)
        for (int32_t j = cells.cellStart[cell]; j < cells.cellStart[cell + 1]; ++j) {
          const int32_t listed = ListedPoint(cells, j);
          const int32_t k = listed < 0 ? ~listed : listed;
          ASSERT_TRUE(k >= 0 && k < n) << "slot " << j;
          ++seen[static_cast<size_t>(k)];
          ASSERT_EQ(cells.slotOf[k], j);
          ASSERT_EQ(CellOf(cells, points[k].x, points[k].y), cell) << "point " << k;
          ASSERT_EQ(listed < 0, closed[static_cast<size_t>(k)]) << "point " << k;
        }
      ASSERT_EQ(std::count(seen.begin(), seen.end(), 1), n);
    };
    // A cell whose count is 0 is passed by: it must hold no open point.
    auto expectBounds = [&] {
      const std::vector<int32_t> counts = OpenCounts(cells), counted = CountedOpen(cells);
      for (size_t cell = 0; cell < counts.size(); ++cell)
        ASSERT_GE(counts[cell], counted[cell]) << "cell " << cell;
    };
    uint64_t pick = 99;
    for (int step = 0; step < 4000; ++step) {
      pick = pick * 6364136223846793005ull + 1442695040888963407ull;
      const int32_t k = static_cast<int32_t>((pick >> 33) % static_cast<uint64_t>(n));
      // Marks repeat, mostly closing. The first thousand close points before
      // the front starts, which keeps the counts exact.
      const bool atStart = step < 1000;
      const bool close = atStart || ((pick >> 20) & 3) != 0;
      if (atStart)
        MarkClosedAtStart(cells, k, points[k]);
      else
        MarkClosedPoint(cells, k, points[k], close);
      closed[static_cast<size_t>(k)] = close;
      ASSERT_EQ(ListedPoint(cells, cells.slotOf[k]), close ? ~k : k);
      if (step == 999) {
        ASSERT_EQ(OpenCounts(cells), CountedOpen(cells));
      }
      if (step % 500 == 0 || step == 3999) {
        SCOPED_TRACE(testing::Message() << "after step " << step);
        expectMarks();
        expectBounds();
      }
    }
  }
}

// Cells shrink only for crowded surveys, and never to more than one a point.
TEST(PointCells, OnlyCrowdedSurveysGetSmallerCells) {
  struct Case {
    const char* name;
    double clustered;  // share of the points in four tight clusters
    double leastPerPoint, mostPerPoint;  // cells per point
  } cases[] = {
      {"even", 0, 0.3, 0.37},
      {"a tenth in clusters", 0.1, 0.3, 0.37},
      {"crowded", 0.9, 0.9, 1.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t pick = 7;
    auto uniform = [&]() {
      pick = pick * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<double>(pick >> 11) * 0x1.0p-53;
    };
    const int32_t n = 20000;
    std::vector<Point3> points;
    for (int32_t i = 0; i < n; ++i) {
      if (i < c.clustered * n) {
        const double cx = 100 + 600 * (i % 2), cy = 100 + 600 * (i % 4 / 2);
        points.push_back({cx + 5 * uniform(), cy + 5 * uniform(), 0});
      } else {
        points.push_back({1000 * uniform(), 1000 * uniform(), 0});
      }
    }
    PointCells cells;
    ASSERT_TRUE(BuildPointCells(cells, n, points.data()));
    const double perPoint = static_cast<double>(cells.columns) * cells.rows / n;
    EXPECT_GE(perPoint, c.leastPerPoint);
    EXPECT_LE(perPoint, c.mostPerPoint);
  }
}

// Every point listed once, in the cell that holds it, a cell's points in
// ascending index, with its coordinates and its slot beside it; large
// surveys are listed in two halves at once. Lists taken early are used where
// they have room for the points, whatever they held.
TEST(PointCells, ListEveryPointOnceInItsCellInIndexOrder) {
  struct Case {
    const char* name;
    int32_t n;
    int32_t early;  // room in lists taken early, or 0 for none
  } cases[] = {
      {"listed in one pass", 5000, 0},
      {"listed in two halves", 250000, 0},
      {"listed into lists taken early", 250000, 250100},
      {"early lists too short", 5000, 4999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EarlyArrays early;
    if (c.early > 0) {
      StartTakingArrays(early, c.early, true);
      FinishTakingArrays(early);
      ASSERT_EQ(early.capacity, c.early);
      ASSERT_TRUE(early.cellXY && early.cellPoints && early.slotOf);
      ASSERT_EQ(std::count(early.angleSum.get(), early.angleSum.get() + c.early, 0), c.early);
      // Lists taken early hold whatever the memory held.
      std::fill_n(early.cellPoints.get(), c.early, -7);
      std::fill_n(early.slotOf.get(), c.early, -7);
      std::fill_n(early.cellXY.get(), 2 * static_cast<size_t>(c.early), -7.0);
    }
    const double* earlyXY = early.cellXY.get();
    std::vector<Point3> points;
    uint64_t pick = 7;
    for (int32_t i = 0; i < c.n; ++i) {
      pick = pick * 6364136223846793005ull + 1442695040888963407ull;
      // Sorted by x, as the triangulation gives them; y anywhere.
      points.push_back(Point3{i * 0.01, static_cast<double>(pick >> 40) * 1e-4, 0});
    }
    PointCells cells;
    ASSERT_TRUE(BuildPointCells(cells, c.n, points.data(), &early));
    ASSERT_EQ(cells.cellXY.get() == earlyXY, c.early >= c.n);
    const int64_t total = int64_t{cells.columns} * cells.rows;
    ASSERT_EQ(cells.cellStart[0], 0);
    ASSERT_EQ(cells.cellStart[total], c.n);
    std::vector<int32_t> seen(static_cast<size_t>(c.n), 0);
    for (int64_t cell = 0; cell < total; ++cell) {
      for (int32_t j = cells.cellStart[cell]; j < cells.cellStart[cell + 1]; ++j) {
        const int32_t k = cells.cellPoints[j];
        ASSERT_GE(k, 0);
        ASSERT_LT(k, c.n);
        ++seen[static_cast<size_t>(k)];
        const Point3& p = points[static_cast<size_t>(k)];
        ASSERT_EQ(CellOf(cells, p.x, p.y), cell) << k;
        ASSERT_EQ(cells.slotOf[k], j);
        ASSERT_EQ(cells.cellXY[2 * static_cast<size_t>(j)], p.x);
        ASSERT_EQ(cells.cellXY[2 * static_cast<size_t>(j) + 1], p.y);
        if (j > cells.cellStart[cell]) {
          ASSERT_LT(cells.cellPoints[j - 1], k);
        }
      }
    }
    ASSERT_EQ(std::count(seen.begin(), seen.end(), 1), c.n);
  }
}

}  // namespace
