// The fast third-point search against the written walk: single edges, and
// whole jobs of every kind, size and option, which must come out the same
// to the bit.
#include "tin/third_point_fast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tin/open_edges.h"
#include "tin/point_cells.h"
#include "tin/prepare_points.h"
#include "tin/third_point.h"
#include "tin/tin_testutil.h"
#include "tin/tolerance.h"

namespace {

std::vector<Point3> SortedByX(std::vector<Point3> points) {
  std::sort(points.begin(), points.end(),
            [](const Point3& a, const Point3& b) { return ComparePoints(a, b) < 0; });
  return points;
}

bool SameLine(const LineEquation& a, const LineEquation& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// One edge S-E of the front with the opposite corner D.
struct Edge {
  int32_t S, E, D;
};

// A front record that stands before the edge.
struct Record {
  int32_t from, to, opposite;
};

FrontFixture MakeFixture(const std::vector<Point3>& points, double tolerance,
                         const std::vector<Record>& records) {
  FrontFixture f(points, tolerance);
  f.state.fullScan = 1;  // no cell filter: every record is scanned
  for (const Record& r : records)
    EXPECT_GE(f.Add(r.from, r.to, r.opposite), 0);
  return f;
}

// Everything the driver reads after a search: the same in both fixtures.
void ExpectSameChoice(const FrontFixture& fast, int32_t fastFound, int32_t fastP,
                      const FrontFixture& written, int32_t writtenFound, int32_t writtenP) {
  ASSERT_EQ(fastFound, writtenFound);
  ASSERT_EQ(fastP, writtenP);
  for (int32_t k = 0; k < fast.n(); ++k)
    ASSERT_EQ(fast.state.angleSum[k], written.state.angleSum[k]) << "angle sum of " << k;
  for (int32_t r = 0; r <= fast.state.lastEdge; ++r)
    ASSERT_EQ(fast.state.edgeTags[r].closed, written.state.edgeTags[r].closed) << "record " << r;
  if (fastFound != 0)
    return;
  EXPECT_EQ(fast.state.closeStart, written.state.closeStart);
  EXPECT_EQ(fast.state.closeEnd, written.state.closeEnd);
  EXPECT_TRUE(SameLine(fast.state.chosenLineStart, written.state.chosenLineStart));
  EXPECT_TRUE(SameLine(fast.state.chosenLineEnd, written.state.chosenLineEnd));
  for (int j = 0; j < 3; ++j)
    EXPECT_EQ(fast.state.addedAngle[j], written.state.addedAngle[j]) << j;
}

// Nothing but scratch changed: what a search that declines leaves.
void ExpectOnlyScratchChanged(const FrontFixture& f, const std::vector<int32_t>& sumsBefore) {
  for (int32_t k = 0; k < f.n(); ++k)
    ASSERT_EQ(f.state.angleSum[k], sumsBefore[static_cast<size_t>(k)]) << k;
  for (int32_t r = 0; r <= f.state.lastEdge; ++r)
    ASSERT_EQ(f.state.edgeTags[r].closed, 0) << r;
}

// A fixture ready for the fast search over the edge: point cells built and
// the edge's line as the driver sets it.
void PrepareFast(FrontFixture& f, const std::vector<Point3>& points, const Edge& edge) {
  ASSERT_TRUE(BuildPointCells(f.state.pointCells, f.n(), f.points.data()));
  ASSERT_TRUE(FastSearchFits(f.state));
  LineThrough(points[edge.S].x, points[edge.S].y, points[edge.E].x, points[edge.E].y,
              &f.state.currentLine);
}

FastEdge FastEdgeFor(const FrontFixture& f, const std::vector<Point3>& points, const Edge& edge) {
  const LineEquation& line = f.state.currentLine;
  const double sideD = line.a * points[edge.D].x + line.b * points[edge.D].y - line.c;
  const RecordEnds ends{points[edge.S].x, points[edge.S].y, points[edge.E].x, points[edge.E].y};
  return FastEdge{edge.S, edge.E, edge.D, sideD, line, ends};
}

// Runs the edge as the driver does with the fast search (the written walk
// where it declines), with a choice made ahead where one is made and taken,
// and with the written walk alone, on twin fixtures, and compares
// everything the driver reads afterwards.
void ExpectSameEdge(const std::vector<Point3>& points, double tolerance, const Edge& edge,
                    const std::vector<Record>& records = {}) {
  FrontFixture fast = MakeFixture(points, tolerance, records);
  FrontFixture ahead = MakeFixture(points, tolerance, records);
  FrontFixture written = MakeFixture(points, tolerance, records);
  ASSERT_NO_FATAL_FAILURE(PrepareFast(fast, points, edge));
  ASSERT_NO_FATAL_FAILURE(PrepareFast(ahead, points, edge));
  const std::vector<int32_t> sumsBefore(fast.state.angleSum.get(),
                                        fast.state.angleSum.get() + fast.n());
  int32_t writtenP = -1;
  const int32_t writtenFound = written.Find(edge.S, edge.E, edge.D, &writtenP);

  int32_t fastP = -1;
  int32_t fastFound;
  switch (FindThirdPointFast(fast.state, fast.points.data(), FastEdgeFor(fast, points, edge),
                             &fastP)) {
    case FastSearch::kChosen:
      fastFound = 0;
      break;
    case FastSearch::kNone:
      fastFound = 1;
      break;
    case FastSearch::kWalk:
    default:
      ASSERT_NO_FATAL_FAILURE(ExpectOnlyScratchChanged(fast, sumsBefore));
      fastFound = FindThirdPoint(fast.state, fast.n(), fast.points.data(), edge.S, edge.E, edge.D,
                                 &fastP);
      break;
  }
  ASSERT_NO_FATAL_FAILURE(ExpectSameChoice(fast, fastFound, fastP, written, writtenFound, writtenP));

  AheadChoice choice;
  std::vector<FastCandidate> candidates;
  const FastEdge aheadEdge = FastEdgeFor(ahead, points, edge);
  if (!FindThirdPointAhead(ahead.state.pointCells, ahead.points.data(),
                           ahead.state.toleranceSquared, aheadEdge, candidates, &choice))
    return;
  int32_t aheadP = -1;
  if (TakeAheadChoice(ahead.state, ahead.points.data(), aheadEdge, choice, &aheadP)) {
    SCOPED_TRACE("the choice made ahead");
    ExpectSameChoice(ahead, 0, aheadP, written, writtenFound, writtenP);
  } else {
    ExpectOnlyScratchChanged(ahead, sumsBefore);
  }
}

TEST(FindThirdPointFast, SingleEdgesMatchTheWrittenWalk) {
  // A square grid: each cell's corners are cocircular, so candidates tie in
  // their cosine and the walk order decides.
  const std::vector<Point3> grid = SortedByX(GridPoints(5, 5, 0, 0));
  auto at = [&](const std::vector<Point3>& p, double x, double y) {
    for (size_t i = 0; i < p.size(); ++i)
      if (p[i].x == x && p[i].y == y)
        return static_cast<int32_t>(i);
    ADD_FAILURE() << "no point " << x << " " << y;
    return int32_t{0};
  };
  // Twelve points on a circle: a side between neighbours sees the ten others
  // under one angle, up to rounding; the point outside is its opposite
  // corner. With the centre added, edges through it.
  std::vector<Point3> around;
  for (int i = 0; i < 12; ++i)
    around.push_back({10 * std::cos(i * M_PI / 6), 10 * std::sin(i * M_PI / 6), 0});
  const Point3 outside{6.5 * (around[0].x + around[1].x) / 10,
                       6.5 * (around[0].y + around[1].y) / 10, 0};
  std::vector<Point3> ring = around, circle = around;
  ring.push_back(outside);
  ring = SortedByX(ring);
  circle.push_back({0, 0, 0});
  circle = SortedByX(circle);
  auto onRing = [&](int i) { return at(ring, around[i].x, around[i].y); };
  auto onCircle = [&](int i) { return at(circle, around[i].x, around[i].y); };
  // A dense corner and an edge far away from it: the best point lies beyond
  // the first box around the edge, which has to grow to reach it.
  std::vector<Point3> far = UniformPoints(200, 0, 0, 5, 7);
  far.push_back({100, 100, 0});
  far.push_back({101, 100, 0});
  far.push_back({100.5, 101, 0});
  far = SortedByX(far);
  // Points on the edge's line and a sliver whose area is under the tolerance.
  const std::vector<Point3> line = SortedByX(
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1.5, 1e-9, 0}, {1.5, -2, 0}, {1.5, 3, 0}});
  // The first box finds Q (1.4, 0.2); the circle through S, E and Q
  // (centre (0.5, 1.5), radius 1.581) reaches up to y 3.0811, and P (0.5,
  // 3.0805) just inside it sees S-E better. The point at (2, 4.4395) lays
  // the cells out so that P's row starts less than 0.1 per cent of the
  // radius below the circle's top.
  const std::vector<Point3> rim = SortedByX(
      {{0, 0, 0}, {1, 0, 0}, {0.5, -1, 0}, {1.4, 0.2, 0}, {0.5, 3.0805, 0}, {2, 4.4395, 0}});
  const std::vector<Point3> survey = SortedByX(MakeJob(JobKind::kSurvey1e7, 60, 3, 1).points);
  // Flat choices over S (0, 0), E (1, 0) with D below, each with a rival on
  // the same circle (the mirror image across x = 0.5: the same angle but for
  // rounding) and one 0.05 per cent of the radius outside it (inside the
  // enlarged window): 1 - cosine about 5e-11 far above the edge, about 7e-11
  // in line beyond E, and 1 + cosine about 1e-10 just above the edge.
  auto onCircle3 = [](double yCentre, double radius, double angle, double scale) {
    return Point3{0.5 + scale * radius * std::sin(angle), yCentre + scale * radius * std::cos(angle),
                  0};
  };
  const double farY = 1e5, farCentre = (farY * farY - 0.25) / (2 * farY);
  const double farRadius = farY - farCentre;
  const std::vector<Point3> flatFar = SortedByX(
      {{0, 0, 0}, {1, 0, 0}, {0.5, -1, 0}, {0.5, farY, 0}, onCircle3(farCentre, farRadius, 0.3, 1),
       onCircle3(farCentre, farRadius, -0.3, 1), onCircle3(farCentre, farRadius, 0.6, 1.0005),
       {3, -2, 0}, {-4, -7, 0}});
  const std::vector<Point3> flatInLine = SortedByX(
      {{0, 0, 0}, {1, 0, 0}, {0.5, -1, 0}, {30, 0.01, 0}, {-29, 0.01, 0}, {45, 0.02, 0}});
  const double nearY = 3e-6;
  const std::vector<Point3> flatNear = SortedByX(
      {{0, 0, 0}, {1, 0, 0}, {0.5, -1, 0}, {0.3, nearY, 0}, {0.7, nearY, 0},
       {0.5, 0.25 / 0.21 * nearY * 1.0003, 0}, {0.5, 5, 0}});

  struct Case {
    const char* name;
    const std::vector<Point3>* points;
    double tolerance;
    Edge edge;
    std::vector<Record> records = {};
  } cases[] = {
      {"grid cell, ties go to the walk order", &grid, 1e-8,
       {at(grid, 1, 1), at(grid, 2, 1), at(grid, 1, 0)}},
      {"grid cell, the other way", &grid, 1e-8, {at(grid, 2, 1), at(grid, 1, 1), at(grid, 2, 0)}},
      {"grid column", &grid, 1e-8, {at(grid, 2, 2), at(grid, 2, 3), at(grid, 1, 2)}},
      {"grid diagonal", &grid, 1e-8, {at(grid, 1, 1), at(grid, 2, 2), at(grid, 2, 1)}},
      {"grid cell with records to close", &grid, 1e-8,
       {at(grid, 1, 1), at(grid, 2, 1), at(grid, 1, 0)},
       {{at(grid, 1, 1), at(grid, 2, 2), -1},
        {at(grid, 2, 2), at(grid, 2, 1), -1},
        {at(grid, 1, 2), at(grid, 1, 1), -1}}},
      {"ten points on one circle", &ring, 1e-8,
       {onRing(0), onRing(1), at(ring, outside.x, outside.y)}},
      {"ten points on one circle, the other way", &ring, 1e-8,
       {onRing(1), onRing(0), at(ring, outside.x, outside.y)}},
      {"circle, edge through the centre", &circle, 1e-8,
       {at(circle, 0, 0), onCircle(0), onCircle(3)}},
      {"circle, a chord across", &circle, 1e-8, {onCircle(2), onCircle(7), onCircle(0)}},
      {"best point far from the edge's box", &far, 1e-9,
       {at(far, 100, 100), at(far, 101, 100), at(far, 100.5, 101)}},
      {"a better point just inside the first choice's circle", &rim, 1e-9,
       {at(rim, 0, 0), at(rim, 1, 0), at(rim, 0.5, -1)}},
      {"points on the line and a sliver", &line, 1e-4,
       {at(line, 0, 0), at(line, 3, 0), at(line, 1.5, -2)}},
      {"survey coordinates near 1e7", &survey, 1e-4, {10, 11, 12}},
      {"flat choice far above the edge", &flatFar, 1e-4,
       {at(flatFar, 0, 0), at(flatFar, 1, 0), at(flatFar, 0.5, -1)}},
      {"flat choice far above the edge, the other way", &flatFar, 1e-4,
       {at(flatFar, 1, 0), at(flatFar, 0, 0), at(flatFar, 0.5, -1)}},
      {"flat choice in line beyond E", &flatInLine, 1e-8,
       {at(flatInLine, 0, 0), at(flatInLine, 1, 0), at(flatInLine, 0.5, -1)}},
      {"flat choice in line beyond E, the other way", &flatInLine, 1e-8,
       {at(flatInLine, 1, 0), at(flatInLine, 0, 0), at(flatInLine, 0.5, -1)}},
      {"choice nearly on the edge", &flatNear, 1e-8,
       {at(flatNear, 0, 0), at(flatNear, 1, 0), at(flatNear, 0.5, -1)}},
      {"choice nearly on the edge, the other way", &flatNear, 1e-8,
       {at(flatNear, 1, 0), at(flatNear, 0, 0), at(flatNear, 0.5, -1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameEdge(*c.points, c.tolerance, c.edge, c.records);
  }
}

TEST(TakeAheadChoice, DeclinesAChoiceTheSearchWouldPassBy) {
  // A choice made ahead knows nothing of the front: by the time the driver
  // takes it, its point may be closed or a record may cross its triangle.
  // The driver must then search again, and find what the walk finds.
  const std::vector<Point3> grid = SortedByX(GridPoints(5, 5, 0, 0));
  auto at = [&](double x, double y) {
    for (size_t i = 0; i < grid.size(); ++i)
      if (grid[i].x == x && grid[i].y == y)
        return static_cast<int32_t>(i);
    ADD_FAILURE() << "no point " << x << " " << y;
    return int32_t{0};
  };
  const Edge edge{at(1, 1), at(2, 1), at(1, 0)};
  struct Case {
    const char* name;
    bool closeChoice;
    std::vector<Record> records;
  } cases[] = {
      {"its point closed since", true, {}},
      // From (0, 2) to (3, 1): across the square above the edge.
      {"a record across its triangle", false, {{at(0, 2), at(3, 1), at(0, 1)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrontFixture f = MakeFixture(grid, 1e-8, c.records);
    ASSERT_NO_FATAL_FAILURE(PrepareFast(f, grid, edge));
    const FastEdge fastEdge = FastEdgeFor(f, grid, edge);
    AheadChoice choice;
    std::vector<FastCandidate> candidates;
    ASSERT_TRUE(FindThirdPointAhead(f.state.pointCells, f.points.data(), f.state.toleranceSquared,
                                    fastEdge, candidates, &choice));
    ASSERT_EQ(choice.count, 1);
    const int32_t chosen = choice.tested[0];
    EXPECT_TRUE(chosen == at(1, 2) || chosen == at(2, 2)) << chosen;
    if (c.closeChoice)
      MarkClosedPoint(f.state.pointCells, chosen, f.points[chosen], true);
    const std::vector<int32_t> sumsBefore(f.state.angleSum.get(),
                                          f.state.angleSum.get() + f.n());
    int32_t P = -1;
    EXPECT_FALSE(TakeAheadChoice(f.state, f.points.data(), fastEdge, choice, &P));
    ASSERT_NO_FATAL_FAILURE(ExpectOnlyScratchChanged(f, sumsBefore));
    // The search proper passes the choice by.
    int32_t fastP = -1;
    if (FindThirdPointFast(f.state, f.points.data(), fastEdge, &fastP) == FastSearch::kChosen) {
      EXPECT_NE(fastP, chosen);
    }
  }
}

// A job's points as the driver keeps them: the job's tolerance in state,
// sorted and cleared of duplicates.
void PrepareJobPoints(TriangulationState& state, std::vector<Point3>& points) {
  int32_t n = static_cast<int32_t>(points.size());
  state.tolerance = ToleranceFor(LargestCoordinate(n, points.data()));
  ASSERT_EQ(PreparePoints(state, &n, points.data()), 0);
  points.resize(static_cast<size_t>(n));
}

TEST(FindThirdPointFast, RandomEdgesMatchTheWrittenWalk) {
  // Edges between arbitrary points, each with an arbitrary opposite corner:
  // far more edge shapes than a front makes, long ones across the set too.
  for (JobKind kind : {JobKind::kUniform, JobKind::kClustered, JobKind::kRotatedGrid,
                       JobKind::kRings, JobKind::kCollinear, JobKind::kSurvey5e6,
                       JobKind::kUnitSquare, JobKind::kMillimetreSquare}) {
    SCOPED_TRACE(JobKindName(kind));
    std::vector<Point3> points = MakeJob(kind, 150, 11, 1).points;
    TriangulationState prepared;
    ASSERT_NO_FATAL_FAILURE(PrepareJobPoints(prepared, points));
    const int32_t n = static_cast<int32_t>(points.size());
    uint64_t pick = 12345;
    auto next = [&] {
      pick = pick * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<int32_t>((pick >> 33) % static_cast<uint64_t>(n));
    };
    for (int i = 0; i < 60; ++i) {
      const Edge edge{next(), next(), next()};
      if (edge.S == edge.E || edge.D == edge.S || edge.D == edge.E)
        continue;
      SCOPED_TRACE(testing::Message() << "edge " << edge.S << "-" << edge.E << " D " << edge.D);
      ExpectSameEdge(points, prepared.tolerance, edge);
      if (HasFatalFailure())
        return;
    }
  }
}

TEST(FindThirdPointFast, EveryKindReachesTheFastSearch) {
  // Were a kind's jobs to fall back to the written walk as a whole, the
  // comparison below would compare the walk with itself.
  for (int k = 0; k < static_cast<int>(JobKind::kCount); ++k) {
    const JobKind kind = static_cast<JobKind>(k);
    SCOPED_TRACE(JobKindName(kind));
    std::vector<Point3> points = MakeJob(kind, 100, 1, 1).points;
    TriangulationState state;
    ASSERT_NO_FATAL_FAILURE(PrepareJobPoints(state, points));
    const int32_t n = static_cast<int32_t>(points.size());
    ASSERT_GE(n, 3);
    ASSERT_TRUE(BuildPointCells(state.pointCells, n, points.data()));
    EXPECT_TRUE(FastSearchFits(state));
  }
}

// The fast search serves surveys whose coordinates, on either side of zero,
// stay within 2e11 tolerances; past that the walk decides.
TEST(FindThirdPointFast, FitsUpToTheLargestCoordinate) {
  struct Case {
    const char* name;
    double x, y;  // the lower left corner of a survey 100 across
    bool fits;
  } cases[] = {
      {"survey near 1e6", 1e6, 2e6, true},
      {"y at the limit", 100, 2e7 - 100, true},
      {"y past the limit", 100, 2e7 - 99, false},
      {"x negative past the limit", -2e7 - 1, 5e4, false},
      {"y negative within the limit", 5e4, -2e7 + 101, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point3> points;
    for (int i = 0; i < 50; ++i)
      points.push_back({c.x + (i % 7) * 14.0, c.y + (i / 7) * 13.0 + (i % 3), 0});
    points.push_back({c.x + 100, c.y + 100, 0});
    TriangulationState state;
    ASSERT_NO_FATAL_FAILURE(PrepareJobPoints(state, points));
    ASSERT_EQ(state.tolerance, 1e-4);
    ASSERT_TRUE(BuildPointCells(state.pointCells, static_cast<int32_t>(points.size()),
                                points.data()));
    EXPECT_EQ(FastSearchFits(state), c.fits);
  }
}

// What a successful run of a kind must be besides the same for both
// searches. Every run, cut short too, has only kept points as corners and
// no triangle that repeats a corner.
enum class Checks {
  kDistinct,  // no triangle twice
  kEdges,     // and no edge with more than two triangles
  kWhole,     // and a whole triangulation of the convex hull
};

TEST(TriangulatePointsWith, FastSearchMatchesTheWrittenWalkOnEveryKind) {
  // Breaklines carve regions out of the hull, and a rotated grid rounded to
  // millimetres leaves slivers the tolerance drops: no whole hull. Columns of
  // a sheared grid are straight only up to rounding and crossing breaklines
  // constrain both ways: there slivers overlap and edges take a third
  // triangle. A run that fills the edge list (-22) may repeat triangles.
  struct Case {
    JobKind kind;
    Checks checks;
  } cases[] = {
      {JobKind::kUniform, Checks::kWhole},
      {JobKind::kClustered, Checks::kWhole},
      {JobKind::kGrid, Checks::kWhole},
      {JobKind::kRotatedGrid, Checks::kEdges},
      {JobKind::kShearedGrid, Checks::kDistinct},
      {JobKind::kRepeated, Checks::kWhole},
      {JobKind::kNearlyRepeated, Checks::kWhole},
      {JobKind::kJustBeyondTolerance, Checks::kWhole},
      {JobKind::kRings, Checks::kWhole},
      {JobKind::kRingsMillimetres, Checks::kWhole},
      {JobKind::kCollinear, Checks::kWhole},
      {JobKind::kSurvey5e5, Checks::kWhole},
      {JobKind::kSurvey5e6, Checks::kWhole},
      {JobKind::kSurvey1e7, Checks::kWhole},
      {JobKind::kUnitSquare, Checks::kWhole},
      {JobKind::kMillimetreSquare, Checks::kWhole},
      {JobKind::kTerrain, Checks::kWhole},
      {JobKind::kConvexBoundary, Checks::kEdges},
      {JobKind::kConcaveBoundary, Checks::kEdges},
      {JobKind::kCrossingBreaklines, Checks::kDistinct},
      {JobKind::kOpenBoundary, Checks::kEdges},
      {JobKind::kHolesWithoutBoundary, Checks::kEdges},
      {JobKind::kCrowdedClusters, Checks::kWhole},
  };
  static_assert(sizeof cases / sizeof cases[0] == static_cast<size_t>(JobKind::kCount),
                "a kind is missing");
  for (const Case& c : cases) {
    for (int count : {3, 10, 100, 2000}) {
      for (int32_t option : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << JobKindName(c.kind) << ", " << count
                                        << " points, option " << option);
        const TinJob job = MakeJob(c.kind, count, static_cast<uint64_t>(count), option);
        const TriangulationRun written = TriangulateJob(job, SearchKind::kWritten);
        EXPECT_EQ(CheckTriangleSet(written.points, written.triangles, SetChecks::kCorners), "");
        if (written.result == 0) {
          const SetChecks set =
              c.checks == Checks::kDistinct ? SetChecks::kDistinct : SetChecks::kEdges;
          EXPECT_EQ(CheckTriangleSet(written.points, written.triangles, set), "");
          if (c.checks == Checks::kWhole) {
            EXPECT_EQ(CheckTriangulationInvariants(written.points, written.triangles), "");
          }
        }
        for (SearchKind fast : kComparedSearches) {
          SCOPED_TRACE(SearchKindName(fast));
          EXPECT_EQ(RunDifference(TriangulateJob(job, fast), written), "");
        }
      }
    }
  }
}

}  // namespace
