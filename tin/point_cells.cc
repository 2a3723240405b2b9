// Counting sort of the point indices into a grid of about three points a cell.
#include "tin/point_cells.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/large_pages.h"
#include "platform/side_thread.h"
#include "tin/early_arrays.h"

namespace {

// Points whose blocks hold on average this many times the blocks' mean are
// crowded enough to pay for smaller cells.
constexpr double kCrowded = 4;

// Points a cell over the extent. Fewer, fuller cells mean fewer rows and
// cell starts a search reads, and more points it tests: at 10,000,000
// points, whose searches wait on memory, three a cell beat two by about 4
// per cent, at 1,000,000 by about 2; four were no better.
constexpr double kPointsPerCell = 3;

// The side of square cells: about kPointsPerCell points a cell over the
// extent, the same cells for every survey that is not crowded. In a survey
// of tight clusters a search there would read dozens of points a cell: its
// cells hold about two points at the density that a point sees on average
// around it (from blocks of about 64 points), but there are at most n of
// them, which bounds their memory and the empty cells read between the
// clusters.
double DenseSide(int32_t n, const Point3* points, double minX, double minY, double width,
                 double height) {
  const double area = width * height;
  const double widest = std::sqrt(area / (n / kPointsPerCell + 1));
  const double narrowest = std::sqrt(area / (n + 1.0));
  // Blocks of about 64 points on average.
  const double blockSide = std::sqrt(area / (n / 64.0 + 1));
  const int32_t columns = static_cast<int32_t>(std::min(4096.0, std::floor(width / blockSide) + 1));
  const int32_t rows = static_cast<int32_t>(std::min(4096.0, std::floor(height / blockSide) + 1));
  std::vector<int32_t> counts;
  try {
    counts.assign(static_cast<size_t>(columns) * rows, 0);
  } catch (const std::bad_alloc&) {
    return widest;
  }
  const double inverseWidth = columns / width * (1 - 1e-12);
  const double inverseHeight = rows / height * (1 - 1e-12);
  for (int32_t i = 0; i < n; ++i)
    ++counts[static_cast<size_t>(ClampedCell((points[i].y - minY) * inverseHeight, rows)) *
                 columns +
             ClampedCell((points[i].x - minX) * inverseWidth, columns)];
  // The number of points in a point's block, on average over the points.
  double squares = 0;
  for (const int32_t c : counts)
    squares += static_cast<double>(c) * c;
  const double seen = squares / n;
  const double blocks = static_cast<double>(columns) * rows;
  if (seen < kCrowded * n / blocks)
    return widest;
  const double side = std::sqrt(2 * (area / blocks) / seen);
  return std::min(widest, std::max(narrowest, side));
}

// One half of the points by index, listed from its own next slot of each
// cell: the lower half from the cells' starts, the upper half after the
// lower half's points of each cell.
struct Half {
  PointCells* cells;
  const Point3* points;
  int32_t from, to;
  int32_t* next;  // next slot of each cell; counts into next[c + shift] first
  int32_t shift;
};

void CountHalf(void* context) {
  const Half& h = *static_cast<Half*>(context);
  for (int32_t i = h.from; i < h.to; ++i)
    ++h.next[CellOf(*h.cells, h.points[i].x, h.points[i].y) + h.shift];
}

void FillHalf(void* context) {
  const Half& h = *static_cast<Half*>(context);
  PointCells& cells = *h.cells;
  for (int32_t i = h.from; i < h.to; ++i) {
    const int32_t j = h.next[CellOf(cells, h.points[i].x, h.points[i].y)]++;
    cells.cellPoints[j] = i;
    cells.slotOf[i] = j;
    cells.cellXY[2 * static_cast<size_t>(j)] = h.points[i].x;
    cells.cellXY[2 * static_cast<size_t>(j) + 1] = h.points[i].y;
  }
}

// Below this many points a second thread does not pay for itself.
constexpr int32_t kLeastPointsToSplit = 200000;

// Counting sort of the points into the cells, each cell's points in
// ascending index: on large jobs the upper half of the indices is counted
// and listed on a side thread, after the lower half's points of each cell,
// which also shares out the faulting in of the lists' fresh pages.
void ListPoints(PointCells& cells, int32_t n, const Point3* points, int64_t total) {
  int32_t* start = cells.cellStart.get();
  std::unique_ptr<int32_t[]> upper;
  if (n >= kLeastPointsToSplit)
    upper = NewLargeArray<int32_t>(static_cast<size_t>(total));
  Half lower{&cells, points, 0, upper ? n / 2 : n, start, 1};
  Half high{&cells, points, n / 2, n, upper.get(), 0};
  if (upper)
    RunOnTwoThreads(CountHalf, &lower, &high);
  else
    CountHalf(&lower);
  // start[c + 1] holds the lower half's count of cell c, upper[c] the upper
  // half's: each becomes its half's first slot in the cell.
  int32_t base = 0;
  for (int64_t c = 0; c < total; ++c) {
    const int32_t low = start[c + 1];
    start[c] = base;
    base += low;
    if (upper) {
      const int32_t high = upper[c];
      upper[c] = base;
      base += high;
    }
  }
  start[total] = base;
  if (upper)
    RunOnTwoThreads(FillHalf, &lower, &high);
  else
    FillHalf(&lower);
  // Each next slot ended at the first slot of what follows it: the lower
  // half's at the upper half's, the upper half's at the next cell's.
  const int32_t* ends = upper ? upper.get() : start;
  for (int64_t c = total; c > 0; --c)
    start[c] = ends[c - 1];
  start[0] = 0;
}

}  // namespace

bool BuildPointCells(PointCells& cells, int32_t n, const Point3* points, EarlyArrays* early) {
  double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (int32_t i = 1; i < n; ++i) {
    if (points[i].x < minX) minX = points[i].x;
    if (points[i].x > maxX) maxX = points[i].x;
    if (points[i].y < minY) minY = points[i].y;
    if (points[i].y > maxY) maxY = points[i].y;
  }
  cells.largest = std::max(std::max(std::fabs(minX), std::fabs(maxX)),
                           std::max(std::fabs(minY), std::fabs(maxY)));
  const double width = maxX - minX, height = maxY - minY;
  const double wanted = n / 2.0 + 1;
  // Square cells over the extent; a flat extent gets one strip of cells.
  double side;
  if (width > 0 && height > 0)
    side = DenseSide(n, points, minX, minY, width, height);
  else
    side = (width > height ? width : height) / wanted;
  if (!(side > 0))
    side = 1;
  auto count = [&](double extent) {
    const double c = std::floor(extent / side) + 1;
    return static_cast<int32_t>(c < 1 ? 1 : (c > 32768 ? 32768 : c));
  };
  cells.columns = count(width);
  cells.rows = count(height);
  cells.lastColumn = cells.columns - 1;
  cells.lastRow = cells.rows - 1;
  cells.originX = minX;
  cells.originY = minY;
  cells.inverseWidth = cells.columns / (width > 0 ? width : 1.0) * (1 - 1e-12);
  cells.inverseHeight = cells.rows / (height > 0 ? height : 1.0) * (1 - 1e-12);
  cells.cellWidth = 1 / cells.inverseWidth;
  cells.cellHeight = 1 / cells.inverseHeight;
  cells.slopX = cells.cellWidth / 100;
  cells.slopY = cells.cellHeight / 100;
  const int64_t total = int64_t{cells.columns} * cells.rows;
  cells.cellStart = NewLargeArray<int32_t>(static_cast<size_t>(total + 1));
  if (early && early->withCells && early->capacity >= n) {
    cells.cellPoints = std::move(early->cellPoints);
    cells.cellXY = std::move(early->cellXY);
    cells.slotOf = std::move(early->slotOf);
  } else {
    cells.cellPoints = NewLargeArrayForOverwrite<int32_t>(static_cast<size_t>(n));
    cells.cellXY = NewLargeArrayForOverwrite<double>(2 * static_cast<size_t>(n));
    cells.slotOf = NewLargeArrayForOverwrite<int32_t>(static_cast<size_t>(n));
  }
  cells.openCount = NewLargeArrayForOverwrite<uint8_t>(static_cast<size_t>(total));
  if (!cells.cellStart || !cells.cellPoints || !cells.cellXY || !cells.slotOf ||
      !cells.openCount) {
    cells.cellStart.reset();
    cells.cellPoints.reset();
    cells.cellXY.reset();
    cells.slotOf.reset();
    cells.openCount.reset();
    return false;
  }
  ListPoints(cells, n, points, total);
  const int32_t* start = cells.cellStart.get();
  // Every point is listed open until its angle sum is marked.
  for (int64_t c = 0; c < total; ++c) {
    const int32_t listed = start[c + 1] - start[c];
    cells.openCount[c] = static_cast<uint8_t>(listed < kManyOpen ? listed : kManyOpen);
  }
  return true;
}
