// Listing and unlisting records in the cells their boxes touch.
#include "tin/record_cells.h"

#include <algorithm>
#include <new>

#include "platform/large_pages.h"

namespace {

// Inclusive ranges of cell columns c0..c1 and rows r0..r1; Cells multiplies in 64 bits, so a span
// of many rows by many columns cannot overflow.
struct Span {
  int32_t c0, c1, r0, r1;
  int64_t Cells() const { return int64_t{c1 - c0 + 1} * (r1 - r0 + 1); }
};

// The point cells under a record's box: the columns of its minX and maxX and the rows of its minY
// and maxY.
Span SpanOf(const TriangulationState& state, int32_t i) {
  const OpenEdge& r = state.edges[i];
  const PointCells& cells = state.pointCells;
  return Span{ColumnOf(cells, r.minX), ColumnOf(cells, r.maxX), RowOf(cells, r.minY),
              RowOf(cells, r.maxY)};
}

// Where a record is listed: the tails of the cells (or blocks) of its span,
// in rows of columns tails each; no tails when it is in the long list.
struct Listing {
  int32_t* tails = nullptr;
  int32_t columns = 0;
  Span span{};
};

// Computes the listing only from the record's box and the cell settings, so IndexRecord and
// UnindexRecord reach the same cells only while the box of record i stays as it was when listed.
Listing ListingOf(TriangulationState& state, int32_t i) {
  RecordCells& rc = state.recordCells;
  const Span s = SpanOf(state, i);
  const int32_t shift = rc.fineShift;
  // Fine cells are point cells shifted right. With fineShift 1, point columns 3..10 and rows 0..1
  // become columns 1..5 and row 0, which is 5 cells, so the record goes to the fine cells.
  const Span fine{s.c0 >> shift, s.c1 >> shift, s.r0 >> shift, s.r1 >> shift};
  if (fine.Cells() <= kMaxRecordCells)
    return Listing{rc.tail.get(), rc.columns, fine};
  // Blocks come from the point-cell span, not the fine one: point columns 0..40 give blocks 0..2.
  const Span blocks{s.c0 / kCoarseCells, s.c1 / kCoarseCells, s.r0 / kCoarseCells,
                    s.r1 / kCoarseCells};
  if (blocks.Cells() <= kMaxRecordCells)
    return Listing{rc.coarseTail.get(), rc.coarseColumns, blocks};
  return Listing{};
}

LongRecord LongRecordOf(const OpenEdge& r, int32_t i) {
  return LongRecord{r.minX, r.maxX, r.minY, r.maxY, i};
}

}  // namespace

bool StartRecordCells(TriangulationState& state) {
  const PointCells& cells = state.pointCells;
  if (!cells.cellStart)
    return false;
  RecordCells& rc = state.recordCells;
  // Under fullScan a record cell is one point cell; otherwise it is two by two.
  rc.fineShift = state.fullScan ? 0 : kFineShiftAsWorked;
  const int32_t side = 1 << rc.fineShift;
  // Rounds up, so 81 point columns with side 2 give 41 record columns and the last point column
  // still has a cell.
  rc.columns = (cells.columns + side - 1) / side;
  rc.rows = (cells.rows + side - 1) / side;
  const int64_t total = int64_t{rc.columns} * rc.rows;
  rc.coarseColumns = (cells.columns + kCoarseCells - 1) / kCoarseCells;
  rc.coarseRows = (cells.rows + kCoarseCells - 1) / kCoarseCells;
  const int64_t blocks = int64_t{rc.coarseColumns} * rc.coarseRows;
  rc.tail = NewLargeArrayForOverwrite<int32_t>(static_cast<size_t>(total));
  rc.coarseTail.reset(new (std::nothrow) int32_t[static_cast<size_t>(blocks)]);
  // On failure rc.on stays as it was and nothing has been listed yet.
  if (!rc.tail || !rc.coarseTail)
    return false;
  std::fill_n(rc.tail.get(), total, -1);
  std::fill_n(rc.coarseTail.get(), blocks, -1);
  rc.on = true;
  for (int32_t i = 0; i <= state.lastEdge; ++i) {
    // A record that cannot be listed turns the cells off and clears the indexed flags of those
    // listed before it.
    if (!IndexRecord(state, i)) {
      // Without all records listed the written scan must serve.
      rc.on = false;
      for (int32_t j = 0; j < i; ++j)
        state.edgeTags[j].indexed = 0;
      return false;
    }
  }
  return true;
}

bool IndexRecord(TriangulationState& state, int32_t i) {
  RecordCells& rc = state.recordCells;
  const Listing l = ListingOf(state, i);
  const Span& s = l.span;
  // Every allocation happens here, before indexed is set, so a failure leaves the record unlisted.
  // The reserve leaves room for the most cells a listing may take, so the push_back calls below
  // never reallocate.
  try {
    if (!l.tails)
      rc.longRecords.push_back(LongRecordOf(state.edges[i], i));
    else if (rc.nodes.capacity() - rc.nodes.size() < size_t{kMaxRecordCells})  // no throw below
      rc.nodes.reserve(rc.nodes.size() + rc.nodes.size() / 2 + kMaxRecordCells);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Long records are marked indexed too; VisitRecordsNear and CompactLongRecords test this flag.
  state.edgeTags[i].indexed = 1;
  if (!l.tails)
    return true;
  if (l.tails == rc.coarseTail.get())
    ++rc.coarseListed;
  const int32_t columns = l.columns;
  for (int32_t r = s.r0; r <= s.r1; ++r)
    for (int32_t c = s.c0; c <= s.c1; ++c) {
      int32_t node;
      // Nodes given back form a list through next and are reused before the vector grows.
      if (rc.freeNode != -1) {
        node = rc.freeNode;
        rc.freeNode = rc.nodes[node].next;
      } else {
        node = static_cast<int32_t>(rc.nodes.size());
        rc.nodes.push_back(RecordNode{});
      }
      // Behind the last node, before the first.
      int32_t& tail = l.tails[static_cast<int64_t>(r) * columns + c];
      // Each cell is a ring whose tail points to its last node, and the tail's next is the first.
      // A lone node points to itself.
      if (tail == -1) {
        rc.nodes[node] = RecordNode{i, node};
      } else {
        rc.nodes[node] = RecordNode{i, rc.nodes[tail].next};
        rc.nodes[tail].next = node;
      }
      tail = node;
    }
  return true;
}

// Keeps the order of the long records still indexed; only runs after some were taken out.
void CompactLongRecords(TriangulationState& state) {
  RecordCells& rc = state.recordCells;
  if (!rc.longTakenOut)
    return;
  size_t kept = 0;
  for (const LongRecord& l : rc.longRecords)
    if (state.edgeTags[l.record].indexed)
      rc.longRecords[kept++] = l;
  rc.longRecords.resize(kept);
  rc.longTakenOut = false;
}

// Long records are taken out lazily by clearing the flag only.
void UnindexRecord(TriangulationState& state, int32_t i) {
  if (!state.edgeTags[i].indexed)
    return;
  state.edgeTags[i].indexed = 0;
  const Listing l = ListingOf(state, i);
  if (!l.tails) {
    state.recordCells.longTakenOut = true;  // dropped by CompactLongRecords
    return;
  }
  RecordCells& rc = state.recordCells;
  if (l.tails == rc.coarseTail.get())
    --rc.coarseListed;
  const Span& s = l.span;
  const int32_t columns = l.columns;
  RecordNode* nodes = rc.nodes.data();
  for (int32_t r = s.r0; r <= s.r1; ++r)
    for (int32_t c = s.c0; c <= s.c1; ++c) {
      int32_t& tail = l.tails[static_cast<int64_t>(r) * columns + c];
      if (tail == -1)
        continue;
      // From the first node on: the record worked now is the oldest listed,
      // and the records its triangle closes are mostly as old.
      int32_t before = tail, node = nodes[tail].next;
      // The walk starts at the first node, with before on the tail. If the ring is walked round
      // without finding i, this cell is skipped.
      while (nodes[node].record != i) {
        if (node == tail)
          break;
        before = node;
        node = nodes[node].next;
      }
      if (nodes[node].record != i)
        continue;
      // node equals before only at the start, when the tail's next is the tail itself.
      if (node == before)
        tail = -1;  // its only node
      else {
        nodes[before].next = nodes[node].next;
        if (node == tail)
          tail = before;
      }
      // A record of -1 marks the node as free for the whole-node scan of VisitRecordsNear.
      nodes[node].record = -1;
      nodes[node].next = rc.freeNode;
      rc.freeNode = node;
    }
}
