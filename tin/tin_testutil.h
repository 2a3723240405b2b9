// Helpers for the triangulation tests: point sets from a fixed seed, a sink
// that keeps the triangles, and the invariants every triangulation must meet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/records.h"
#include "tin/state.h"

using Triangle = std::array<Point3, 3>;

struct TriangulationRun {
  int32_t result = 0;
  int32_t keptCount = 0;
  std::vector<Point3> points;  // as the driver left them (sorted, compacted)
  std::vector<Triangle> triangles;
};

// Runs the triangulation on a copy of points, with the worker's search unless
// told otherwise. cancelAfter > 0 raises the cancel flag once that many
// triangles were emitted.
TriangulationRun Triangulate(std::vector<Point3> points, int32_t option, int32_t cancelAfter = 0,
                             const std::vector<BreakLine>& breaklines = {},
                             int16_t lineClassCount = 0, SearchKind search = SearchKind::kFast);

std::vector<Point3> UniformPoints(int count, double x0, double y0, double size, uint32_t seed);
// Gaussian clusters of points around a few centres inside the square.
std::vector<Point3> ClusteredPoints(int count, double x0, double y0, double size, uint32_t seed);
// A cols by rows grid of spacing 1 from (x0, y0).
std::vector<Point3> GridPoints(int cols, int rows, double x0, double y0);

// A whole triangulation job as the worker would be handed it: points, breakline
// segments (every end a point of the job), the line classes as the reader
// counts them, and the option.
struct TinJob {
  std::vector<Point3> points;
  std::vector<BreakLine> breaklines;
  int16_t lineClassCount = 0;
  int32_t option = 1;
};

// The kinds of job the two third-point searches are compared on.
enum class JobKind {
  kUniform,
  kClustered,
  kGrid,                  // spacing 1, whole numbers: every cell cocircular
  kRotatedGrid,           // rotated, rounded to millimetres
  kShearedGrid,           // sheared, rounded to millimetres
  kRepeated,              // every point twice, some with another height
  kNearlyRepeated,        // copies moved by up to the tolerance: merged
  kJustBeyondTolerance,   // copies moved just beyond it: kept, tiny edges
  kRings,                 // concentric rings around a centre point
  kRingsMillimetres,      // the same rounded to millimetres
  kCollinear,             // runs of points exactly on lines, a few off them
  kSurvey5e5,             // x near 5e5, y near 5.4e6, millimetres
  kSurvey5e6,             // x near 5e6, y near 5.4e6, millimetres
  kSurvey1e7,             // x and y near 1e7, millimetres
  kUnitSquare,
  kMillimetreSquare,      // inside a square of 1e-3
  kTerrain,               // a field survey: open ground, dense patches, lines
  kConvexBoundary,        // convex outer boundary (code 1) with holes
  kConcaveBoundary,       // star-shaped boundary and holes, survey coordinates
  kCrossingBreaklines,    // boundary, holes and breaklines crossing them
  kOpenBoundary,          // boundary and a hole with segments missing
  kHolesWithoutBoundary,  // hole codes and plain breaklines only
  kCrowdedClusters,       // tight clusters in a thin spread: smaller point cells
  kCount
};

const char* JobKindName(JobKind kind);

// A job of the kind with about count points (at least what its rings need),
// the same for the same arguments.
TinJob MakeJob(JobKind kind, int count, uint64_t seed, int32_t option);

// Distinct codes 0..255 among the segments, as the breakline reader counts them.
int16_t CountLineCodes(const std::vector<BreakLine>& breaklines);

TriangulationRun TriangulateJob(const TinJob& job, SearchKind search);

const char* SearchKindName(SearchKind search);

// Empty when both runs have the same result, kept count and triangles, the
// corners compared bit for bit; else where they first part.
std::string RunDifference(const TriangulationRun& fast, const TriangulationRun& written);

// The ways of searching that must give the written walk's bytes: the fast
// search alone, with its choices made ahead by the driver as it hands records
// over (long before it takes them, as the side thread may) and on the side
// thread, and the written walk through the point cells on every record.
inline constexpr SearchKind kComparedSearches[] = {SearchKind::kFastAlone,
                                                   SearchKind::kFastAheadInline,
                                                   SearchKind::kFastAhead, SearchKind::kCellWalk};

// Runs the job with the written walk everywhere and with each of
// kComparedSearches; returns the first RunDifference against the walk, named
// by the way that parts from it.
std::string CompareSearches(const TinJob& job);

// Drops points and segments of a job whose searches part for as long as
// they still part; the job that is left shows the same fault, smaller.
TinJob ShrinkSearchDifference(TinJob job);

// The job as the worker's input texts: option, points, then segments.
std::string JobText(const TinJob& job);

// How far CheckTriangleSet goes: each corner is one of points and no
// triangle repeats a corner; then no triangle appears twice; then no edge
// has more than two triangles.
enum class SetChecks { kCorners, kDistinct, kEdges };

// Checks a run's triangles, cut short or constrained too, up to the level.
// Empty when all hold.
std::string CheckTriangleSet(const std::vector<Point3>& points,
                             const std::vector<Triangle>& triangles, SetChecks level);

// Area of the convex hull of the points in plan.
double HullArea(const std::vector<Point3>& points);

// Checks that each corner is one of points, that no triangle repeats, that
// every point is a corner (when there are triangles), that every edge has at
// most two triangles and exactly one only on the convex hull, and that the
// areas add up to the hull's area. Empty when all hold.
std::string CheckTriangulationInvariants(const std::vector<Point3>& points,
                                         const std::vector<Triangle>& triangles);

// A working state over points (sorted by x) as the driver leaves it before
// the front starts: tolerance, 5 records per point, zeroed angle sums, no
// records yet, and currentEdge past the end of the list.
struct FrontFixture {
  explicit FrontFixture(std::vector<Point3> sortedPoints, double tolerance = 1e-9);
  int32_t n() const { return static_cast<int32_t>(points.size()); }
  // Appends the record from-to (its own line) with opposite; its index.
  int32_t Add(int32_t from, int32_t to, int32_t opposite);
  // Searches over the edge S-E with currentLine set to its line.
  int32_t Find(int32_t S, int32_t E, int32_t D, int32_t* P, int32_t keepSide = 0);

  std::vector<Point3> points;
  TriangulationState state;
};
