// The walk over the point cells against the written order: whatever the
// test does with the window, both offer it the same points in the same order,
// leaving out only points it would turn down at once or by their cosine.
#include "tin/cell_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/splitmix_random.h"
#include "tin/open_edges.h"
#include "tin/point_cells.h"
#include "tin/third_point_walk.h"

namespace {

enum class Layout { kUniform, kColumns, kCluster };

std::vector<Point3> MakePoints(Layout layout, int32_t n, SplitMixRandom& random) {
  std::vector<Point3> points;
  for (int32_t i = 0; i < n; ++i) {
    double x = random.Uniform(0, 100), y = random.Uniform(0, 100);
    if (layout == Layout::kColumns)
      x = std::floor(x / 5) * 5;  // runs of equal x: the ends fall inside them
    if (layout == Layout::kCluster && i % 4 != 0) {
      x = 50 + random.Uniform(-0.5, 0.5);
      y = 50 + random.Uniform(-0.5, 0.5);
    }
    points.push_back(Point3{x, y, 0});
  }
  std::sort(points.begin(), points.end(), [](const Point3& a, const Point3& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  return points;
}

// How the test moves the window after a point it keeps.
enum class Moves { kShrinking, kAnywhere };

// A test that keeps what the walk's test would not turn down at once or by
// its cosine, accepts one in three of those (the others turned down as the
// admissibility test may), and then moves the window by a fixed random
// sequence: both walks see the same moves as long as they offer the same
// points.
struct RecordingTest {
  const std::vector<Point3>& points;
  const std::vector<bool>& closed;
  int32_t S, E;
  LineEquation line;
  bool oneSided;  // false: both sides wanted
  double sideD;
  WalkWindow& window;
  Moves moves;
  SplitMixRandom random;
  std::vector<int32_t> offered;

  void operator()(int32_t k) {
    const Point3& p = points[static_cast<size_t>(k)];
    if (closed[static_cast<size_t>(k)] || p.y > window.yHigh || p.y < window.yLow)
      return;
    if (k == S || k == E)
      return;
    if (oneSided && sideD * (line.a * p.x + line.b * p.y - line.c) >= 0)
      return;
    // The walk's cosine, in the walk's operations.
    const Point3& ps = points[static_cast<size_t>(S)];
    const Point3& pe = points[static_cast<size_t>(E)];
    const double kux = ps.x - p.x, kuy = ps.y - p.y;
    const double kvx = pe.x - p.x, kvy = pe.y - p.y;
    const double cosine = (kux * kvx + kuy * kvy) / std::sqrt(kux * kux + kuy * kuy) /
                          std::sqrt(kvx * kvx + kvy * kvy);
    if (cosine >= window.bestCosine)
      return;
    offered.push_back(k);
    if (random.Below(3) != 0)
      return;
    Move(p);
    window.bestCosine = cosine;
  }

  // The window after accepting p; the best cosine is set after.
  void Move(const Point3& p) {
    const int kind = random.Below(10);
    const double cx = random.Uniform(-20, 120), cy = random.Uniform(-20, 120);
    double r = random.Uniform(0, 60);
    if (moves == Moves::kShrinking) {
      // About p, smaller each time: the usual run of a walk.
      r = std::min(r, (window.xHigh - window.xLow) / 2 * 0.9);
      window = WalkWindow{p.x - r, p.x + r, p.y - r, p.y + r};
      return;
    }
    if (kind == 0) {
      window = WalkWindow{};  // wide open again
    } else if (kind == 1) {
      window.yHigh = std::nan("");  // bounds that are not numbers
      window.xLow = std::nan("");
    } else if (kind == 2) {
      window = WalkWindow{cx + r, cx - r, cy + r, cy - r};  // turned inside out
    } else {
      window = WalkWindow{cx - r, cx + r, cy - r, cy + r};
    }
  }
};

TEST(CellWalk, OffersTheWrittenOrdersPoints) {
  struct Case {
    const char* name;
    Layout layout;
    int32_t n;
    int closedEvery;  // one point in this many is closed (0: none)
    Moves moves;
  } cases[] = {
      {"uniform, windows shrinking", Layout::kUniform, 3000, 0, Moves::kShrinking},
      {"uniform, half closed, windows anywhere", Layout::kUniform, 3000, 2, Moves::kAnywhere},
      {"runs of equal x, windows anywhere", Layout::kColumns, 3000, 3, Moves::kAnywhere},
      {"a cluster, windows anywhere", Layout::kCluster, 3000, 5, Moves::kAnywhere},
      {"a cluster, windows shrinking", Layout::kCluster, 3000, 0, Moves::kShrinking},
      {"few points", Layout::kUniform, 5, 0, Moves::kAnywhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplitMixRandom random{17};
    const std::vector<Point3> points = MakePoints(c.layout, c.n, random);
    PointCells cells;
    ASSERT_TRUE(BuildPointCells(cells, c.n, points.data()));
    std::vector<bool> closed(static_cast<size_t>(c.n));
    for (int32_t k = 0; k < c.n; ++k) {
      closed[static_cast<size_t>(k)] = c.closedEvery && random.Below(c.closedEvery) == 0;
      MarkClosedPoint(cells, k, points[static_cast<size_t>(k)], closed[static_cast<size_t>(k)]);
    }
    std::vector<int32_t> upper, lower;
    for (int walk = 0; walk < 400; ++walk) {
      SCOPED_TRACE("walk " + std::to_string(walk));
      const int32_t E = random.Below(c.n), S = random.Below(c.n);
      LineEquation line;
      if (S == E || LineThrough(points[static_cast<size_t>(S)].x, points[static_cast<size_t>(S)].y,
                                points[static_cast<size_t>(E)].x, points[static_cast<size_t>(E)].y,
                                &line) != 0)
        continue;
      // One side of the line wanted, or both (a breakline record's).
      const int32_t sides = random.Below(3);
      const bool oneSided = sides != 2;
      const double sideD = sides == 0 ? 1.0 : (sides == 1 ? -1.0 : 0.0);
      const uint64_t seed = random.Next();
      WalkWindow written, throughCells;
      RecordingTest inOrder{points,   closed,  S, E, line, oneSided, sideD, written,
                            c.moves, SplitMixRandom{seed}, {}};
      VisitInIndexOrder(c.n, points.data(), E, written, inOrder);
      RecordingTest byCells{points,   closed,  S, E, line, oneSided, sideD, throughCells,
                            c.moves, SplitMixRandom{seed}, {}};
      CellWalk cellWalk(cells, c.n, points.data(), S, E, line, oneSided, sideD, throughCells,
                        upper, lower);
      ASSERT_TRUE(cellWalk.Run(byCells));
      ASSERT_EQ(byCells.offered, inOrder.offered);
    }
  }
}

}  // namespace
