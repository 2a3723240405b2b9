/*
 * Tests of the open-edge helpers: LineThrough's line equation, AppendEdge's record, bounding box,
 * cell tag and capacity limit, NearestPoint's plan-distance search, and the descending max-y order
 * of CompareEdgesByMaxY and SortEdgesByMaxY. AppendEdge needs a TriangulationState whose edge and
 * tag arrays are reserved up to edgeCapacity, which EdgeList provides. Each case traces its
 * expected values from small hand-placed points.
 */
#include "tin/open_edges.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "exchange/result_code.h"
#include "tin/edge_grid.h"

namespace {

TEST(LineThrough, Cases) {
  // Expected line a*x + b*y = c: a slanted or horizontal line has b of 1, for example (0,0)-(2,2)
  // gives -x + y = 0, while a vertical one has a of 1 and b of 0, whichever way its points run.
  struct Case {
    double x1, y1, x2, y2;
    int32_t result;
    double a, b, c;
  } cases[] = {
      {0, 0, 2, 2, 0, -1, 1, 0},
      {3, 1, 3, 5, 0, 1, 0, 3},
      {3, 5, 3, 1, 0, 1, 0, 3},
      {1, 2, 3, 2, 0, 0, 1, 2},
      {3, 1, 3, 1, kCodeCoincidentLine, 0, 0, 0},
      {0, 0, 1e-151, 1, 0, 1, 0, 0},  // closer than 1e-150 in x: vertical
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    LineEquation line;
    ASSERT_EQ(LineThrough(c.x1, c.y1, c.x2, c.y2, &line), c.result);
    // A failing case leaves no line to check.
    if (c.result != 0)
      continue;
    EXPECT_EQ(line.a, c.a);
    EXPECT_EQ(line.b, c.b);
    EXPECT_EQ(line.c, c.c);
    // Both points lie on the line.
    EXPECT_NEAR(line.a * c.x1 + line.b * c.y1 - line.c, 0, 1e-12);
    EXPECT_NEAR(line.a * c.x2 + line.b * c.y2 - line.c, 0, 1e-12);
  }
}

// A state with edges and edgeTags reserved to the capacity that AppendEdge checks against.
struct EdgeList {
  TriangulationState state;
  explicit EdgeList(int32_t capacity) {
    state.edgeCapacity = capacity;
    state.edges.Reserve(capacity);
    state.edgeTags.Reserve(capacity);
  }
};

TEST(AppendEdge, BoxLineAndCapacity) {
  const std::vector<Point3> points = {{5, 1, 0}, {2, 4, 0}, {3, 3, 0}};
  // Fifteen slots: the loop below fills slots 2 to 14, so lastEdge ends at 14 and the sixteenth
  // append is refused.
  const int32_t capacity = 5 * static_cast<int32_t>(points.size());
  EdgeList list(capacity);
  LineEquation line{0.5, 1, 3};
  ASSERT_EQ(AppendEdge(list.state, 0, 1, 2, line, points.data()), 0);
  const OpenEdge& r = list.state.edges[0];
  EXPECT_EQ(r.from, 0);
  EXPECT_EQ(r.to, 1);
  EXPECT_EQ(r.opposite, 2);
  // The box spans points 0 (5,1) and 1 (2,4).
  EXPECT_EQ(r.minX, 2);
  EXPECT_EQ(r.maxX, 5);
  EXPECT_EQ(r.minY, 1);
  EXPECT_EQ(r.maxY, 4);
  EXPECT_EQ(LineOf(r).a, 0.5);
  EXPECT_EQ(LineOf(r).b, 1);
  EXPECT_EQ(LineOf(r).c, 3);
  // A vertical line keeps its B of 0.
  ASSERT_EQ(AppendEdge(list.state, 1, 2, 0, LineEquation{1, 0, 2}, points.data()), 0);
  EXPECT_EQ(LineOf(list.state.edges[1]).b, 0);
  for (int32_t i = 2; i < capacity; ++i)
    ASSERT_EQ(AppendEdge(list.state, 1, 2, 0, line, points.data()), 0) << i;
  EXPECT_EQ(list.state.lastEdge, capacity - 1);
  EXPECT_EQ(AppendEdge(list.state, 1, 2, 0, line, points.data()), kCodeEdgeListFull);
}

TEST(AppendEdge, CellsOnlyUnderTheCellFilter) {
  const std::vector<Point3> points = {{0, 0, 0}, {1, 1, 0}, {3, 1, 0}, {10, 10, 0}};
  for (int16_t filter : {0, 1}) {
    SCOPED_TRACE(filter);
    EdgeList list(8);
    list.state.cellFilter = filter;
    list.state.minX = 0;
    list.state.minY = 0;
    list.state.cellWidth = 2;
    list.state.cellHeight = 2;
    for (int32_t i = 0; i < 8; ++i)
      list.state.edgeTags[i].cellColumn = list.state.edgeTags[i].cellRow = 77;
    LineEquation line;
    ASSERT_EQ(AppendEdge(list.state, 0, 1, -1, line, points.data()), 0);  // one cell
    ASSERT_EQ(AppendEdge(list.state, 1, 2, -1, line, points.data()), 0);  // crosses a column
    ASSERT_EQ(AppendEdge(list.state, 3, 2, -1, line, points.data()), 0);  // spans both
    const auto& e = list.state.edgeTags;
    if (filter == 0) {  // the blank tag's
      EXPECT_EQ(e[0].cellColumn, 0);
      EXPECT_EQ(e[0].cellRow, 0);
      continue;
    }
    // With 2-unit cells from the origin, (0,0)-(1,1) lies in cell 0,0; (1,1)-(3,1) crosses x = 2,
    // so its column is -1; (10,10)-(3,1) crosses both, so both are -1.
    EXPECT_EQ(e[0].cellColumn, 0);
    EXPECT_EQ(e[0].cellRow, 0);
    EXPECT_EQ(e[1].cellColumn, -1);
    EXPECT_EQ(e[1].cellRow, 0);
    EXPECT_EQ(e[2].cellColumn, -1);
    EXPECT_EQ(e[2].cellRow, -1);
  }
}

// The list's chunks are not cleared when taken: an append must leave the
// same bytes whatever the memory held before.
TEST(AppendEdge, WritesEveryByteOfRecordAndTag) {
  const std::vector<Point3> points = {{0, 0, 0}, {1, 1, 0}, {3, 1, 0}, {10, 10, 0}, {3, 7, 0}};
  for (int16_t filter : {0, 1}) {
    SCOPED_TRACE(filter);
    std::vector<EdgeList> lists;
    lists.emplace_back(8);
    lists.emplace_back(8);
    for (size_t l = 0; l < lists.size(); ++l) {
      TriangulationState& state = lists[l].state;
      for (int32_t i = 0; i < 8; ++i) {
        // Each list's memory is filled with a different byte pattern, so any byte an append leaves
        // unwritten makes the memcmp below differ.
        std::memset(&state.edges[i], l == 0 ? 0x00 : 0xa5, sizeof(OpenEdge));
        std::memset(&state.edgeTags[i], l == 0 ? 0x00 : 0x5a, sizeof(EdgeTag));
      }
      state.cellFilter = filter;
      state.cellWidth = state.cellHeight = 2;
      LineEquation line{0.5, 1, 2};
      ASSERT_EQ(AppendEdge(state, 0, 1, -1, line, points.data()), 0);
      ASSERT_EQ(AppendEdge(state, 3, 2, 4, LineEquation{1, 0, 3}, points.data()), 0);
      ASSERT_EQ(AppendEdge(state, 4, 1, 0, line, points.data()), 0);
    }
    for (int32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(std::memcmp(&lists[0].state.edges[i], &lists[1].state.edges[i], sizeof(OpenEdge)),
                0);
      EXPECT_EQ(
          std::memcmp(&lists[0].state.edgeTags[i], &lists[1].state.edgeTags[i], sizeof(EdgeTag)), 0);
    }
  }
}

TEST(NearestPoint, SmallestPlanDistanceLowerIndexOnTies) {
  const std::vector<Point3> points = {{0, 0, 9}, {3, 0, 0}, {1, 1, 0}, {2, 2, 0}, {1, 3, 0}};
  // From point 2 (1,1): points 0 and 3 are both at squared distance 2.
  EXPECT_EQ(NearestPoint(2, 5, points.data()), 0);
  // From point 1 (3,0): points 2 and 3 both at 5; z takes no part.
  EXPECT_EQ(NearestPoint(1, 5, points.data()), 2);
  // From (1,3), point 3 at (2,2) is at squared distance 2, nearer than point 2 at 4.
  EXPECT_EQ(NearestPoint(4, 5, points.data()), 3);
  // With one point, there is no other point, and -1 comes back.
  EXPECT_EQ(NearestPoint(0, 1, points.data()), -1);
}

TEST(SortEdgesByMaxY, DescendingAndStableOnTies) {
  std::vector<OpenEdge> edges(5);
  const double maxY[] = {3, 7, 5, 7, 3};
  for (int i = 0; i < 5; ++i) {
    edges[i].maxY = maxY[i];
    edges[i].from = i;
  }
  // A positive result puts the first edge after the second: maxY 3 sorts after 7.
  EXPECT_GT(CompareEdgesByMaxY(edges[0], edges[1]), 0);
  EXPECT_LT(CompareEdgesByMaxY(edges[1], edges[0]), 0);
  EXPECT_EQ(CompareEdgesByMaxY(edges[1], edges[3]), 0);
  SortEdgesByMaxY(edges.data(), 5);
  // 7, 7, 5, 3, 3, with the equal keys kept in their input order.
  const int order[] = {1, 3, 2, 0, 4};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(edges[i].from, order[i]) << i;
}

}  // namespace
