#include "tin/check_triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tin/point_cells.h"
#include "tin/record_cells.h"
#include "tin/third_point.h"
#include "tin/tin_testutil.h"

namespace {

// The edge S-E runs from (0,0) to (4,0); the candidate c is (2,3).
enum : int32_t { S, E, C, kFarBelow, kNearBelow, kLeftHigh, kRightLow, kOnSide, kOutLeft, kRightHigh };
const std::vector<Point3> kPoints = {
    {0, 0, 0},  {4, 0, 0},   {2, 3, 0},  {0, -2, 0}, {4, -1, 0},
    {0, 2, 0},  {2, 1, 0},   {1, 1.5, 0}, {-1, 3, 0}, {4, 2, 0},
};

struct Outcome {
  int32_t result, matchStart, matchEnd;
};

// How the front records are read: scanned in place, gathered at this first
// candidate (as within a search), or from the record cells (the fast test).
enum class Reading { kScanned, kGathered, kRecordCells };

Outcome Check(const std::function<void(FrontFixture&)>& setUp, Reading reading) {
  FrontFixture f(kPoints);
  setUp(f);
  if (reading == Reading::kGathered) {
    f.state.scanList.reset(new int32_t[static_cast<size_t>(f.state.edgeCapacity)]);
    f.state.scanListState = kScanListWanted;
  }
  if (reading == Reading::kRecordCells) {
    EXPECT_TRUE(BuildPointCells(f.state.pointCells, f.n(), f.points.data()));
    EXPECT_TRUE(StartRecordCells(f.state));
  }
  SetEdgeScratch(f.state, f.points.data(), S, E);
  // Unless a case names the current record, the edge being worked comes
  // before every record in the list, so all of them are scanned.
  if (f.state.currentEdge == f.n())
    f.state.currentEdge = -1;
  const int32_t result = reading == Reading::kRecordCells
                             ? CheckTriangleFast(f.state, f.points.data(), S, E, C)
                             : CheckTriangle(f.state, f.points.data(), S, E, C);
  return {result, f.state.matchStart, f.state.matchEnd};
}

TEST(CheckTriangle, SkipsAndRejections) {
  struct Case {
    const char* name;
    std::function<void(FrontFixture&)> setUp;
    Outcome expected;
    // A breakline band out of the order the driver sorts it in: the written
    // scan leaves it at the first record below, the record cells test each.
    bool bandOutOfOrder = false;
  } cases[] = {
      {"empty list", [](FrontFixture&) {}, {0, -1, -1}},
      {"the same triangle exists, in any corner order",
       [](FrontFixture& f) { f.Add(E, C, S); }, {1, -1, -1}},
      // The record lies on the border of the triangle's box: it overlaps
      // the box nowhere, and only its ends say that it may decide.
      {"the same triangle exists as a record S-E", [](FrontFixture& f) { f.Add(S, E, C); },
       {1, -1, -1}},
      {"the same triangle exists as a record E-S", [](FrontFixture& f) { f.Add(E, S, C); },
       {1, -1, -1}},
      {"a record S-E with another opposite corner is passed by",
       [](FrontFixture& f) { f.Add(S, E, kNearBelow); }, {0, -1, -1}},
      {"record c-S is matched, not tested", [](FrontFixture& f) { f.Add(C, S, kLeftHigh); },
       {0, 0, -1}},
      {"record E-c is matched", [](FrontFixture& f) { f.Add(kNearBelow, S, E), f.Add(E, C, kRightLow); },
       {0, -1, 1}},
      {"a record crossing side S-c rejects and clears the matches",
       [](FrontFixture& f) { f.Add(C, S, kOutLeft), f.Add(kLeftHigh, kRightLow, kOutLeft); },
       {1, -1, -1}},
      {"a record crossing side E-c rejects",
       [](FrontFixture& f) { f.Add(kRightHigh, kRightLow, kOutLeft); }, {1, -1, -1}},
      {"a record ending on side S-c does not reject",
       [](FrontFixture& f) { f.Add(kOnSide, kOutLeft, kLeftHigh); }, {0, -1, -1}},
      {"option 0 defers the crossing test",
       [](FrontFixture& f) {
         f.state.deferCrossingCheck = 1;
         f.Add(kLeftHigh, kRightLow, kOutLeft);
       },
       {0, -1, -1}},
      {"records up to the current one are not scanned",
       [](FrontFixture& f) { f.state.currentEdge = f.Add(kLeftHigh, kRightLow, kOutLeft); },
       {0, -1, -1}},
      {"a full scan starts at record 0",
       [](FrontFixture& f) {
         f.state.fullScan = 1;
         f.state.currentEdge = f.Add(kLeftHigh, kRightLow, kOutLeft);
       },
       {1, -1, -1}},
      {"closed records are skipped without line classes",
       [](FrontFixture& f) { f.state.edgeTags[f.Add(kLeftHigh, kRightLow, kOutLeft)].closed = 1; },
       {0, -1, -1}},
      {"closed records are tested with line classes",
       [](FrontFixture& f) {
         f.state.lineClassCount = 1;
         f.state.edgeTags[f.Add(kLeftHigh, kRightLow, kOutLeft)].closed = 1;
       },
       {1, -1, -1}},
      {"a breakline record below the triangle ends the breakline band",
       [](FrontFixture& f) {
         f.state.fullScan = 1;
         f.Add(kFarBelow, kNearBelow, -1);
         f.Add(kLeftHigh, kRightLow, -1);
         f.state.breaklineEdgeCount = 2;
       },
       {0, -1, -1},
       true},
      {"the band is scanned down to the triangle",
       [](FrontFixture& f) {
         f.state.fullScan = 1;
         f.Add(kLeftHigh, kRightLow, -1);
         f.Add(kFarBelow, kNearBelow, -1);
         f.state.breaklineEdgeCount = 2;
       },
       {1, -1, -1}},
  };
  for (const Case& c : cases) {
    for (Reading reading : {Reading::kScanned, Reading::kGathered, Reading::kRecordCells}) {
      if (c.bandOutOfOrder && reading == Reading::kRecordCells)
        continue;
      SCOPED_TRACE(testing::Message() << c.name << ", reading " << static_cast<int>(reading));
      Outcome o = Check(c.setUp, reading);
      EXPECT_EQ(o.result, c.expected.result);
      EXPECT_EQ(o.matchStart, c.expected.matchStart);
      EXPECT_EQ(o.matchEnd, c.expected.matchEnd);
    }
  }
}

TEST(CheckTriangle, CellFilter) {
  // Edge (0,0)-(4,0) in column 0 of cells 4.5 wide; candidate (8,3). Both
  // records cross the new side E-c; one lies within column 1, the other
  // spans columns 0 and 1.
  const std::vector<Point3> points = {{0, 0, 0},   {4, 0, 0}, {8, 3, 0},    {6, 0, 0},
                                      {6.5, 3, 0}, {4.2, 0, 0}, {5, 3, 0}, {9, -5, 0}};
  struct Case {
    const char* name;
    int16_t cellFilter;
    int32_t from, to;
    int32_t result;
  } cases[] = {
      {"record in another column is not tested", 1, 3, 4, 0},
      {"without the filter it is", 0, 3, 4, 1},
      {"record spanning columns is tested", 1, 5, 6, 1},
  };
  for (const Case& c : cases) {
    // gathered: through the cell chains, as within a search.
    for (bool gathered : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (gathered ? ", gathered" : ""));
      FrontFixture f(points);
      f.state.cellFilter = c.cellFilter;
      f.state.minX = 0;
      f.state.minY = -5;
      f.state.cellWidth = 4.5;
      f.state.cellHeight = 100;
      if (gathered) {
        const size_t chains = size_t{kCellKeys} * kCellKeys;
        f.state.cellChainHead.reset(new int32_t[chains]);
        f.state.cellChainTail.reset(new int32_t[chains]);
        std::fill_n(f.state.cellChainHead.get(), chains, -1);
        std::fill_n(f.state.cellChainTail.get(), chains, -1);
        f.state.nextInCell.reset(new int32_t[static_cast<size_t>(f.state.edgeCapacity)]);
        f.state.scanList.reset(new int32_t[static_cast<size_t>(f.state.edgeCapacity)]);
        f.state.scanListState = kScanListWanted;
      }
      f.Add(c.from, c.to, 7);
      f.Add(0, 7, 1);  // a closed record in the same chain: left out
      f.state.edgeTags[1].closed = 1;
      SetEdgeScratch(f.state, f.points.data(), 0, 1);
      f.state.currentEdge = -1;
      EXPECT_EQ(CheckTriangle(f.state, f.points.data(), 0, 1, 2), c.result);
      if (gathered && c.cellFilter) {
        // Only the crossing record, when it lies in a chain the edge reads.
        EXPECT_EQ(f.state.scanListCount, c.result);
      }
    }
  }
}

}  // namespace
