// The working state of one triangulation run: tolerances, option switches,
// the edge cell grid, the open-edge list (the advancing front), angle sums,
// breakline class boxes and the scratch the third-point search shares.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tin/chunked_array.h"
#include "tin/point_cells.h"

// A line A*x + B*y = C, normalised by LineThrough (B is 1, or A 1 and B 0).
struct LineEquation {
  double a = 0, b = 0, c = 0;
};

// One edge of the front; its closed flag and grid cell are in its EdgeTag.
// One cache line (the list's chunks start on a line): the admissibility test
// reads corners and box of many records scattered over the list, each then
// in a single line.
struct OpenEdge {
  int32_t from;        // -1: deleted while breaklines are split
  int32_t to;
  int32_t opposite;    // third corner of the triangle on this edge, or -1
  int16_t lineClass;   // breakline records only
  uint8_t fromIsHigh;  // 1: from's x is maxX; 2: from's y is maxY (see RecordEnds)
  uint8_t lineB;       // B of the line: 1, or 0 for a vertical line (see LineThrough)
  double minX, maxX, minY, maxY;
  double lineA, lineC;
};
static_assert(sizeof(OpenEdge) == 64);

// What the admissibility scan reads of every record before it looks at the
// record itself, kept in an array beside the records so that a skipped
// record costs four bytes.
struct EdgeTag {
  uint8_t closed;     // 1 once a later triangle has this edge as a side
  int8_t cellColumn;  // grid column holding the whole box, or -1
  int8_t cellRow;     // grid row holding the whole box, or -1
  uint8_t indexed;    // 1 while the record is listed in the record cells
};

// Bounding box of all breakline segments of one line class.
struct ClassBox {
  double minX, maxX, minY, maxY;
};

// An angle sum this close to kClosedAngleSum marks a point that no triangle
// may take any more (units of 1e-7 radian; a full turn is 62831853.07).
constexpr int32_t kClosedAngleSum = 62831852;
constexpr int32_t kClosedAngleWindow = 5;
constexpr int32_t kStraightAngleSum = 31415926;

// The front records that one search scans for its candidates (see
// CheckTriangle): not in use, to be gathered at the first candidate, ready.
enum ScanListState : int32_t { kScanListOff, kScanListWanted, kScanListReady };

// Which third-point search the driver runs: the fast one (the worker's, with
// the search ahead on large jobs), or for tests, which compare them: the
// fast one without the search ahead, with it on any job (on its thread, or
// made by the driver as it hands records over), the written walk over the
// point cells on every record it can serve, or the written walk.
enum class SearchKind { kFast, kFastAlone, kFastAhead, kFastAheadInline, kCellWalk, kWritten };

// A candidate the fast search has gathered, before its admissibility test.
struct FastCandidate {
  double cosine;  // the walk's cosine, or above 1 until it is needed
  double order;   // the cosine times its magnitude, from the squared lengths
  int32_t point;
  int32_t slot;   // where the point's coordinates are in the point cells
};

// Cell numbers 0 to 127 and one more key for records that span strips.
constexpr int32_t kCellKeys = 129;

// The records by point cell, for the admissibility test (see record_cells.h).
struct RecordNode {
  int32_t record;
  int32_t next;  // next node of the same cell; the last one's is the first
};
struct LongRecord {
  double minX, maxX, minY, maxY;
  int32_t record;
};
struct RecordCells {
  bool on = false;
  // Last node of each record cell (1 << fineShift point cells a side), or
  // -1, in rows of columns. A cell's nodes form a ring in the order their
  // records were listed, so the first (the oldest) is the last one's next.
  int32_t fineShift = 0;
  int32_t columns = 0, rows = 0;
  std::unique_ptr<int32_t[]> tail;
  // The same for blocks of kCoarseCells by kCoarseCells point cells, which
  // list the records too long for the point cells.
  int32_t coarseColumns = 0, coarseRows = 0;
  std::unique_ptr<int32_t[]> coarseTail;
  int32_t coarseListed = 0;  // records listed in the blocks now
  std::vector<RecordNode> nodes;
  int32_t freeNode = -1;            // chain of nodes given back, through next
  // Records over more blocks than listing pays for, each with its box, so
  // that a test passes by those far from its triangle without reading them.
  std::vector<LongRecord> longRecords;
  bool longTakenOut = false;        // some long record was taken out since the last compaction
};

// The breakline records by band of y, for the point-in-region tests (see
// region_buckets.h).
struct RegionBuckets {
  bool on = false;
  int32_t count = 0;
  double originY = 0, inverseHeight = 0;
  std::unique_ptr<int32_t[]> start;    // count + 1 entries
  std::unique_ptr<int32_t[]> records;  // band k: records[start[k] .. start[k + 1])
};

struct TriangulationState {
  double tolerance = 0;
  double toleranceSquared = 0;
  int16_t lineClassCount = 0;
  int32_t fullScan = 0;            // option 2: scan every record, no cell filter
  int32_t deferCrossingCheck = 0;  // option 0: crossings tested once per triangle
  int16_t cellFilter = 0;          // no breaklines handed in and not option 2

  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  int16_t gridColumns = 0, gridRows = 0;
  double cellWidth = 0, cellHeight = 0;

  // Taken chunk by chunk as records are appended, and not cleared: AppendEdge
  // writes every byte of a record and its tag. Under the fast search the
  // chunks behind the worked record are given back.
  ChunkedArray<OpenEdge, NewEntries::kWrittenFirst> edges;
  ChunkedArray<EdgeTag, NewEntries::kWrittenFirst> edgeTags;
  int32_t edgeCapacity = 0;
  int32_t lastEdge = -1;
  int32_t breaklineEdgeCount = 0;
  int32_t currentEdge = 0;

  std::unique_ptr<int32_t[]> angleSum;
  // 1 for each point that ends a breakline record, once the records are
  // final; until then (and in tests that build records by hand) absent.
  std::unique_ptr<uint8_t[]> breaklineVertex;
  std::unique_ptr<ClassBox[]> classBoxes;

  LineEquation currentLine;

  // The fast third-point search: whether this job may use it, its point
  // cells, and its candidates of the edge being worked. The search ahead
  // reads the point cells on its own core on every search: they keep to
  // cache lines that hold nothing the driver writes.
  bool fastSearch = false;
  alignas(64) PointCells pointCells;
  alignas(64) RecordCells recordCells;
  RegionBuckets regionBuckets;
  std::vector<FastCandidate> fastCandidates;
  // The walk over the point cells: its candidates on either side of E, and
  // (for tests) whether it serves every record it can instead of the search.
  std::vector<int32_t> walkUpper, walkLower;
  bool walkByCellsOnly = false;

  // Scratch of the third-point search for the edge being worked; its ends'
  // x and y (z 0) as the search and CheckTriangle read them.
  Point3 edgeStart{}, edgeEnd{};
  int32_t regionCheck = 0;
  double edgeSumX = 0, edgeSumY = 0;
  double edgeMinX = 0, edgeMaxX = 0, edgeMinY = 0, edgeMaxY = 0;
  int8_t edgeCellColumn = 0, edgeCellRow = 0;
  // Scratch of the admissibility test for the candidate it last tested.
  LineEquation sideLineStart, sideLineEnd;
  int32_t matchStart = -1, matchEnd = -1;
  // Under option 0 the test notes, without turning the candidate down,
  // whether a record it read crosses a new side (see DeferredCrossing).
  bool crossingSeen = false;
  // The record that last turned a candidate of this edge down in the test
  // over the record cells, tried first for the next candidate; -1 at first.
  int32_t lastRejecting = -1;
  // Under the cell filter, the front records by grid cell: one chain per
  // pair of column and row (kCellKeys each, the last for records spanning
  // several), linked through nextInCell in the order they were appended.
  // Records already worked or closed leave their chain when it is read.
  std::unique_ptr<int32_t[]> cellChainHead, cellChainTail, nextInCell;
  // Front records gathered for the search under way; edgeCapacity entries.
  std::unique_ptr<int32_t[]> scanList;
  int32_t scanListCount = 0;
  ScanListState scanListState = kScanListOff;
  // What the search leaves for the driver about the chosen point.
  LineEquation chosenLineStart, chosenLineEnd;
  int32_t closeStart = -1, closeEnd = -1;
  bool chosenCrosses = false;  // crossingSeen of the chosen point's test
  // The angle units that search added at the chosen point, at S and at E.
  int32_t addedAngle[3] = {0, 0, 0};
};
