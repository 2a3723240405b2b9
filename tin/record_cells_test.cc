// The record cells against the records themselves: after any mix of listing
// and taking out, a box's visit reaches every listed record whose box
// touches it and no record taken out.
#include "tin/record_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bench/splitmix_random.h"
#include "tin/open_edges.h"
#include "tin/point_cells.h"
#include "tin/tin_testutil.h"

namespace {

// What a visit of the box x0..x1 by y0..y1 should and does reach.
std::string CheckVisit(FrontFixture& f, const std::vector<bool>& listed, double x0, double x1,
                       double y0, double y1) {
  std::set<int32_t> reached;
  VisitRecordsNear(f.state, x0, x1, y0, y1, [&](int32_t i) {
    reached.insert(i);
    return false;
  });
  for (int32_t i = 0; i <= f.state.lastEdge; ++i) {
    const OpenEdge& r = f.state.edges[i];
    const bool touches = r.minX <= x1 && r.maxX >= x0 && r.minY <= y1 && r.maxY >= y0;
    if (!listed[static_cast<size_t>(i)] && reached.count(i))
      return "record " + std::to_string(i) + " was taken out but is reached";
    if (listed[static_cast<size_t>(i)] && touches && !reached.count(i))
      return "record " + std::to_string(i) + " touches the box but is not reached";
  }
  return "";
}

TEST(RecordCells, VisitsReachTheListedRecordsOfABox) {
  struct Case {
    const char* name;
    int32_t longEvery;  // one record in this many joins far-apart points
    bool fullScan;      // option 2: record cells of one point cell
    bool oldestFirst;   // taken out as the front works them: the oldest listed first
  } cases[] = {
      {"short records", 0, false, false},
      // Records over more cells than a record is listed in, over more blocks
      // too: the coarse blocks and the long list.
      {"some long records", 7, false, false},
      {"option 2", 7, true, false},
      // Each cell's first node taken out, as well as nodes in the middle and
      // last of a cell.
      {"oldest first among others", 7, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point3> points = UniformPoints(19200, 0, 0, 1000, 11);
    std::sort(points.begin(), points.end(),
              [](const Point3& a, const Point3& b) { return a.x < b.x; });
    FrontFixture f(points);
    const int32_t n = f.n();
    ASSERT_TRUE(BuildPointCells(f.state.pointCells, n, f.points.data()));
    // The points near the lower left and the upper right corner.
    std::vector<int32_t> lowerLeft, upperRight;
    for (int32_t k = 0; k < n; ++k) {
      if (f.points[k].x < 150 && f.points[k].y < 150)
        lowerLeft.push_back(k);
      if (f.points[k].x > 850 && f.points[k].y > 850)
        upperRight.push_back(k);
    }
    SplitMixRandom random{5};
    auto addRecord = [&](int32_t k) {
      // Mostly a point and one near it in x order, as front records are;
      // some across the survey, others across a part of it.
      int32_t from = random.Below(n);
      int32_t to = std::min(n - 1, from + 1 + random.Below(8));
      if (c.longEvery && k % c.longEvery == 0) {
        from = lowerLeft[random.Index(lowerLeft.size())];
        to = k % (2 * c.longEvery) == 0 ? upperRight[random.Index(upperRight.size())]
                                        : random.Below(n);
      }
      if (to == from)
        to = (from + 1) % n;
      return f.Add(from, to, -1);
    };
    std::vector<bool> listed;
    for (int32_t k = 0; k < 500; ++k) {
      ASSERT_NE(addRecord(k), -1);
      listed.push_back(true);
    }
    f.state.fullScan = c.fullScan;
    ASSERT_TRUE(StartRecordCells(f.state));
    // 80 by 80 point cells, 5 by 5 blocks: records across the survey are long.
    if (c.longEvery) {
      ASSERT_FALSE(f.state.recordCells.longRecords.empty());
    }
    for (int32_t step = 0; step < 40; ++step) {
      SCOPED_TRACE(step);
      // Take some out (some twice) and list new ones, which reuse the nodes
      // given back.
      int32_t oldest = 0;
      for (int32_t k = 0; k < 60; ++k) {
        int32_t i = random.Below(f.state.lastEdge + 1);
        if (c.oldestFirst && k % 2 == 0) {
          while (oldest <= f.state.lastEdge && !listed[static_cast<size_t>(oldest)])
            ++oldest;
          i = std::min(oldest, f.state.lastEdge);
        }
        UnindexRecord(f.state, i);
        listed[static_cast<size_t>(i)] = false;
      }
      CompactLongRecords(f.state);
      for (int32_t k = 0; k < 40; ++k) {
        ASSERT_NE(addRecord(k), -1);
        listed.push_back(true);
      }
      for (int32_t q = 0; q < 20; ++q) {
        const double x = random.Uniform(-50, 1050), y = random.Uniform(-50, 1050);
        const double w = q % 5 == 0 ? random.Uniform(0, 800) : random.Uniform(0, 40);
        const double h = q % 5 == 0 ? random.Uniform(0, 800) : random.Uniform(0, 40);
        ASSERT_EQ(CheckVisit(f, listed, x, x + w, y, y + h), "");
        // Boxes that only touch a record's box, at its lower left corner and
        // at its upper right: the visit takes boxes as closed.
        const OpenEdge& r = f.state.edges[random.Below(f.state.lastEdge + 1)];
        ASSERT_EQ(CheckVisit(f, listed, r.minX - w, r.minX, r.minY - h, r.minY), "");
        ASSERT_EQ(CheckVisit(f, listed, r.maxX, r.maxX + w, r.maxY, r.maxY + h), "");
      }
    }
  }
}

}  // namespace
