/*
 * Checks BuildBreaklineEdges and SplitBreaklineEdges against tables, on a fixture with tolerance
 * 1e-6. Build runs one or both steps on one fixture and reads back the first breaklineEdgeCount
 * records as triples of from, to and class. The tests show which segment ends find a point, how
 * the class boxes grow, and which points cut a record.
 */
#include "tin/breakline_edges.h"

#include <gtest/gtest.h>

#include <vector>

#include "exchange/result_code.h"
#include "tin/tin_testutil.h"

namespace {

struct Built {
  int32_t result;
  std::vector<std::array<int32_t, 3>> records;  // from, to, lineClass
};

Built Build(const std::vector<Point3>& points, const std::vector<BreakLine>& segments,
            int16_t classes, bool split, FrontFixture* keep = nullptr) {
  FrontFixture local(points, 1e-6);
  FrontFixture& f = keep ? *keep : local;
  f.state.lineClassCount = classes;
  Built b;
  b.result = BuildBreaklineEdges(f.state, static_cast<int32_t>(segments.size()), segments.data(),
                                 f.n(), f.points.data());
  if (b.result == 0 && split)
    b.result = SplitBreaklineEdges(f.state, f.n(), f.points.data());
  for (int32_t i = 0; i < f.state.breaklineEdgeCount; ++i)
    b.records.push_back({f.state.edges[i].from, f.state.edges[i].to, f.state.edges[i].lineClass});
  // Both steps leave only breakline records in the open-edge list, so its length must equal
  // breaklineEdgeCount.
  EXPECT_EQ(f.state.lastEdge + 1, f.state.breaklineEdgeCount);
  return b;
}

using Records = std::vector<std::array<int32_t, 3>>;

TEST(BuildBreaklineEdges, MatchingSegmentsToPoints) {
  const double t = 1e-6;
  // Sorted by x these are indices 0 to 3, and points 2 and 3 differ only by 1.5t in y.
  const std::vector<Point3> points = {{0, 0, 0}, {2, 1, 3}, {5, 5, 5}, {5, 5 + 1.5 * t, 5}};
  struct Case {
    const char* name;
    std::vector<BreakLine> segments;
    int32_t result;
    Records records;
  } cases[] = {
      {"ends within the tolerance of two points", {{5, 5 - 0.5 * t, 5, 0, t, -t, 1}}, 0, {{2, 0, 1}}},
      {"one end twice the tolerance above its point", {{0, 0, 2 * t, 2, 1, 3, 1}}, 0, {}},
      {"a point in plan", {{2, 1, 3, 2, 1 + 0.5 * t, 9, 1}}, 0, {}},
      {"an end matching no point", {{0, 0, 0, 3, 3, 3, 1}}, 0, {}},
      {"both ends on one point", {{5, 5 + 0.75 * t, 5, 5, 5 - 0.75 * t, 5, 1}}, kCodeCoincidentLine, {}},
      {"segments keep their order and codes", {{2, 1, 3, 0, 0, 0, 2}, {0, 0, 0, 5, 5, 5, 1}}, 0,
       {{1, 0, 2}, {0, 2, 1}}},
      {"a code beyond the classes still makes a record", {{2, 1, 3, 0, 0, 0, 7}}, 0, {{1, 0, 7}}},
      {"no segments", {}, 0, {}},
  };
  // In the coincident case, each end lies 0.75t from both point 2 and point 3. Point 2 comes first
  // in the x scan, so both ends take index 2 and LineThrough gets a line of no length.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Built b = Build(points, c.segments, 2, false);
    EXPECT_EQ(b.result, c.result);
    if (c.result == 0) {
      EXPECT_EQ(b.records, c.records);
    }
  }
}

TEST(BuildBreaklineEdges, ClassBoxesFromTheSegmentsOwnEnds) {
  const std::vector<Point3> points = {{0, 0, 0}, {2, 1, 3}, {5, 5, 5}};
  FrontFixture f(points, 1e-6);
  Build(points, {{2, 1, 3, 0, 1e-7, 0, 1}, {5, 5, 5, 2, 1, 3, 1}, {0, 0, 0, 5, 5, 5, 9}}, 2, false,
        &f);
  // The first segment's end has y 1e-7 while its matched point has y 0, so minY shows the box
  // grows from the segment's own ends.
  const ClassBox& one = f.state.classBoxes[1];
  EXPECT_EQ(one.minX, 0);
  EXPECT_EQ(one.maxX, 5);
  EXPECT_EQ(one.minY, 1e-7);
  EXPECT_EQ(one.maxY, 5);
  // Class 2 has no segment; code 9 has no box and touches none.
  const ClassBox& two = f.state.classBoxes[2];
  EXPECT_EQ(two.minX, 1e30);
  EXPECT_EQ(two.maxX, -1e30);
  EXPECT_EQ(two.minY, 1e30);
  EXPECT_EQ(two.maxY, -1e30);
}

// The three-point case gives four pieces because the split loop also visits the pieces it appends.
TEST(SplitBreaklineEdges, PointsOnTheRecords) {
  struct Case {
    const char* name;
    std::vector<Point3> points;  // sorted by x; the segment runs from the first to the last
    Records records;
  } cases[] = {
      {"a point following the slope", {{0, 0, 0}, {4, 0, 4}, {10, 0, 10}}, {{0, 1, 1}, {1, 2, 1}}},
      {"a point off the slope", {{0, 0, 0}, {4, 0, 7}, {10, 0, 10}}, {{0, 2, 1}}},
      {"level record, point at its height", {{0, 0, 5}, {4, 0, 5}, {10, 0, 5}},
       {{0, 1, 1}, {1, 2, 1}}},
      {"level record, point just above", {{0, 0, 5}, {4, 0, 5.001}, {10, 0, 5}}, {{0, 2, 1}}},
      {"point off the line by less than the tolerance", {{0, 0, 0}, {4, 4 + 4e-7, 4}, {10, 10, 10}},
       {{0, 1, 1}, {1, 2, 1}}},
      {"point beside the line", {{0, 0, 0}, {4, 4 + 3e-6, 4}, {10, 10, 10}}, {{0, 2, 1}}},
      {"a horizontal record's box has no height", {{0, 0, 0}, {4, 4e-7, 4}, {10, 0, 10}}, {{0, 2, 1}}},
      {"three points chain the pieces", {{0, 0, 0}, {2, 0, 2}, {4, 0, 4}, {7, 0, 7}, {10, 0, 10}},
       {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}}},
  };
  // With tolerance 1e-6, a point 4e-7 above the diagonal lies about 2.8e-7 from it and splits the
  // record, while 3e-6 above lies about 2.1e-6 away and does not. A point 0.001 above a level
  // record gives an infinite z ratio, so it does not split.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Point3& a = c.points.front();
    const Point3& b = c.points.back();
    Built built = Build(c.points, {{a.x, a.y, a.z, b.x, b.y, b.z, 1}}, 1, true);
    ASSERT_EQ(built.result, 0);
    // Pieces come in splitting order; compare them as a chain from the first end.
    Records chain;
    int32_t at = 0;
    // The walk follows the piece that leaves the current end, starting at point 0, so a missing
    // piece or a branch makes the chain differ from the table.
    while (chain.size() < built.records.size()) {
      bool found = false;
      for (const auto& r : built.records)
        if (r[0] == at) {
          chain.push_back(r);
          at = r[1];
          found = true;
          break;
        }
      if (!found)
        break;
    }
    EXPECT_EQ(chain, c.records);
  }
}

TEST(SplitBreaklineEdges, VerticalRecordHasABoxWithoutWidth) {
  const double t = 1e-6;
  struct Case {
    Point3 middle;
    size_t records;
  } cases[] = {{{t / 10, 5, 5}, 1}, {{0, 5, 5}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.middle.x);
    std::vector<Point3> points = {{0, 0, 0}, c.middle, {0, 10, 10}};
    // The scans need x order, and y breaks the ties among the x = 0 points.
    std::sort(points.begin(), points.end(),
              [](const Point3& p, const Point3& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    Built built = Build(points, {{0, 0, 0, 0, 10, 10, 1}}, 1, true);
    ASSERT_EQ(built.result, 0);
    EXPECT_EQ(built.records.size(), c.records);
  }
}

}  // namespace
