// The records of the open-edge list by point cell: each record is listed in
// every cell its box touches, so the admissibility test of a triangle reads
// only the records of the cells under the triangle's box.
#pragma once

#include <cstdint>

#include "tin/state.h"

// Records whose box touches more cells than this are listed in the blocks of
// kCoarseCells by kCoarseCells cells their box touches; those that touch more
// blocks than this still are kept in one list that every test reads. Under
// option 2 no record leaves the lists, and one list of every long record
// made each test read thousands.
constexpr int64_t kMaxRecordCells = 16;
constexpr int32_t kCoarseCells = 16;
// A record cell is two by two point cells (about eight points; a shift of 1)
// where the records worked leave the cells: a front record is mostly listed
// once or twice, and the heads of a large survey take a quarter of the memory
// and of the cache. Under option 2 every record stays listed, and a test
// would read four times the records: a record cell is a point cell there.
constexpr int32_t kFineShiftAsWorked = 1;

// Turns the record cells on and lists every record there is. Needs the
// point cells; false (and off) when they or the memory are missing.
bool StartRecordCells(TriangulationState& state);

// Lists record i (it must not be listed). False when the memory for its
// nodes cannot be had.
bool IndexRecord(TriangulationState& state, int32_t i);

// Takes record i out, if it is listed: a record that no later test reads.
void UnindexRecord(TriangulationState& state, int32_t i);

// Drops the long records taken out from their list; records that are given
// back may be read no more, so this comes before.
void CompactLongRecords(TriangulationState& state);

// Calls visit(i) for every listed record whose box may touch the closed box
// x0..x1 by y0..y1 (some more than once, some that do not touch it), until
// visit returns true; returns whether one did.
template <class Visit>
bool VisitRecordsNear(TriangulationState& state, double x0, double x1, double y0, double y1,
                      Visit&& visit) {
  RecordCells& rc = state.recordCells;
  const PointCells& cells = state.pointCells;
  const int32_t c0 = ColumnOf(cells, x0), c1 = ColumnOf(cells, x1);
  const int32_t r0 = RowOf(cells, y0), r1 = RowOf(cells, y1);
  const RecordNode* nodes = rc.nodes.data();
  const int32_t shift = rc.fineShift;
  const int32_t f0 = c0 >> shift, f1 = c1 >> shift;
  const int64_t boxCells = int64_t{f1 - f0 + 1} * ((r1 >> shift) - (r0 >> shift) + 1);
  if (boxCells > static_cast<int64_t>(rc.nodes.size())) {
    // A box over more cells than there are nodes: every node in use instead
    // (nodes given back hold record -1), those of the blocks included.
    for (const RecordNode& node : rc.nodes)
      if (node.record != -1 && visit(node.record))
        return true;
  } else {
    // A cell's ring from its first node round to its last.
    auto visitRing = [&](int32_t tail) {
      if (tail == -1)
        return false;
      for (int32_t j = tail;;) {
        j = nodes[j].next;
        if (visit(nodes[j].record))
          return true;
        if (j == tail)
          return false;
      }
    };
    for (int32_t r = r0 >> shift; r <= r1 >> shift; ++r) {
      const int32_t* tail = &rc.tail[static_cast<int64_t>(r) * rc.columns];
      for (int32_t c = f0; c <= f1; ++c)
        if (visitRing(tail[c]))
          return true;
    }
    // Most surveys list no record in the blocks.
    for (int32_t r = r0 / kCoarseCells; rc.coarseListed > 0 && r <= r1 / kCoarseCells; ++r) {
      const int32_t* tail = &rc.coarseTail[static_cast<int64_t>(r) * rc.coarseColumns];
      for (int32_t c = c0 / kCoarseCells; c <= c1 / kCoarseCells; ++c)
        if (visitRing(tail[c]))
          return true;
    }
  }
  // A record whose box does not touch the closed box is passed by on its
  // copy of the box; long records taken out are dropped from their list here.
  std::vector<LongRecord>& longRecords = rc.longRecords;
  for (size_t j = 0; j < longRecords.size();) {
    const LongRecord& l = longRecords[j];
    if ((l.minX > x1) | (l.maxX < x0) | (l.minY > y1) | (l.maxY < y0)) {
      ++j;
      continue;
    }
    const int32_t i = l.record;
    if (!state.edgeTags[i].indexed) {
      longRecords[j] = longRecords.back();
      longRecords.pop_back();
      continue;
    }
    if (visit(i))
      return true;
    ++j;
  }
  return false;
}
