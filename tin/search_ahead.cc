// The driver hands records over through a ring; the searcher works them in
// order and publishes each choice before it moves on. No slot is written by
// one while the other may read it:
//
//   driver:   edges[r % slots] for r < handedOver   (only once r - slots < searched)
//   searcher: slots[r % slots] for r < searched     (read by the driver at r,
//             once the slot says it was made for r)
//
// The driver never waits for the searcher: a record whose choice is not there
// when the driver reaches it is searched by the driver, as without it.
#include "tin/search_ahead.h"

#include <emmintrin.h>

#include <algorithm>
#include <initializer_list>
#include <new>

namespace {

using RecentSide = SearchAhead::RecentSide;

// The side a-b of a triangle whose third corner is third.
RecentSide SideOf(int32_t a, int32_t b, int32_t third) {
  return RecentSide{std::min(a, b), std::max(a, b), third};
}

// The entry where side s is kept among the recent sides.
RecentSide& EntryOf(SearchAhead& ahead, const RecentSide& s) {
  const uint32_t hash =
      static_cast<uint32_t>(s.low) * 0x9E3779B1u ^ static_cast<uint32_t>(s.high) * 0x85EBCA77u;
  return ahead.recentSides[hash >> (32 - kRecentSidesShift)];
}

// One record's choice, or none when there is nothing to search (the search
// loop keeps ahead of the driver by its leap).
void SearchRecord(SearchAhead& ahead, int32_t r) {
  const size_t slot = static_cast<size_t>(r % kAheadSlots);
  AheadChoice& choice = ahead.slots[slot].choice;
  choice.count = 0;
  const FastEdge& edge = ahead.edges[slot];
  if (edge.D == -1 || ahead.dropped[slot].load(std::memory_order_relaxed))
    return;
  // A triangle just chosen ahead that has this edge as a side, on the far
  // side (its third corner is not D), closes the record once the driver
  // builds it: nothing to search then. Should the driver not build it, it
  // searches the record itself.
  const int32_t S = edge.S, E = edge.E, D = edge.D;
  const RecentSide record = SideOf(S, E, D);
  const RecentSide& kept = EntryOf(ahead, record);
  if (kept.low == record.low && kept.high == record.high && kept.third != D)
    return;
  if (!FindThirdPointAhead(*ahead.cells, ahead.points, ahead.toleranceSquared, edge,
                           ahead.candidates, &choice))
    return;
  const int32_t P = choice.tested[choice.count - 1];
  for (const RecentSide& side : {SideOf(S, E, P), SideOf(S, P, E), SideOf(E, P, S)})
    EntryOf(ahead, side) = side;
}

// The edges, drop marks and slots come from the driver's core, which wrote
// or read them last: the searcher asks for those of a record a few ahead of
// the one it searches (the slot to be written), so that their lines travel
// while it searches.
constexpr int32_t kAskRecordsAhead = 2;
void AskForRecord(const SearchAhead& ahead, int32_t r) {
  const size_t slot = static_cast<size_t>(r % kAheadSlots);
  const FastEdge* edge = &ahead.edges[slot];
  __builtin_prefetch(edge);
  __builtin_prefetch(reinterpret_cast<const char*>(edge) + sizeof(FastEdge) - 1);
  __builtin_prefetch(&ahead.dropped[slot]);
  __builtin_prefetch(&ahead.slots[slot], 1);
}

// True once records past next are handed over, within a few thousand pauses.
bool WaitForBatch(const SearchAhead& ahead, int32_t next) {
  for (int32_t spin = 0; spin < kAheadSpins; ++spin) {
    if (ahead.handedOver.load(std::memory_order_acquire) != next)
      return true;
    _mm_pause();
  }
  return false;
}

// The searcher: works what is handed over, sleeps when it has caught up.
void SearchLoop(void* context) {
  SearchAhead& ahead = *static_cast<SearchAhead*>(context);
  int32_t next = 0;  // the driver works the front from its first record
  for (;;) {
    const int32_t end = ahead.handedOver.load(std::memory_order_acquire);
    if (next < end) {
      for (; next < end; ++next) {
        // Caught up by the driver, the searcher would search the records the
        // driver is searching itself, each done twice and used once: it
        // leaps ahead instead and leaves the records between to the driver.
        const int32_t at = ahead.driverAt.load(std::memory_order_relaxed);
        if (next < at + kAheadCaughtUp)
          next = std::min(end - 1, at + kAheadLeap);
        AskForRecord(ahead, next + kAskRecordsAhead);
        SearchRecord(ahead, next);
        ahead.slots[next % kAheadSlots].madeFor.store(next, std::memory_order_release);
        ahead.searched.store(next + 1, std::memory_order_release);
      }
      continue;
    }
    // The driver hands over a batch every few tens of microseconds: waited
    // for here, most come before the searcher would sleep, and the driver
    // is spared the system call that wakes it (under option 2, where the
    // driver's tests take twice the searcher's time, one for every 128
    // records). When the front ends no batch comes: the wait runs out and
    // the searcher finds stopping below.
    if (WaitForBatch(ahead, next))
      continue;
    // Sleeping is announced before handedOver is read again; the driver
    // looks for it on every record it hands over, and takes the announcement
    // back when it wakes the searcher, so that it wakes it once, not on every
    // record until the searcher runs again. Announced again for every wait.
    Acquire(ahead.lock);
    for (;;) {
      ahead.sleeping.store(true, std::memory_order_relaxed);
      if (ahead.stopping || ahead.handedOver.load(std::memory_order_acquire) != next)
        break;
      WaitForWake(ahead.lock);
    }
    ahead.sleeping.store(false, std::memory_order_relaxed);
    const bool stopping = ahead.stopping;
    Release(ahead.lock);
    if (stopping)
      return;
  }
}

}  // namespace

bool StartSearchAhead(SearchAhead& ahead, const TriangulationState& state, const Point3* points,
                      AheadMode mode) {
  ahead.mode = mode;
  ahead.cells = &state.pointCells;
  ahead.points = points;
  ahead.toleranceSquared = state.toleranceSquared;
  ahead.edges.reset(new (std::nothrow) FastEdge[kAheadSlots]);
  ahead.slots.reset(new (std::nothrow) AheadSlot[kAheadSlots]);
  ahead.dropped.reset(new (std::nothrow) std::atomic<uint8_t>[kAheadSlots]);
  if (!ahead.edges || !ahead.slots || !ahead.dropped)
    return false;
  for (int32_t j = 0; j < kAheadSlots; ++j)
    ahead.dropped[j].store(0, std::memory_order_relaxed);
  try {
    ahead.candidates.reserve(64);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (mode == AheadMode::kInline)
    return true;
  ahead.lock = CreateHandOverLock();
  if (!ahead.lock)
    return false;
  ahead.thread = StartSideThread(SearchLoop, &ahead);
  if (!ahead.thread) {
    DestroyHandOverLock(ahead.lock);
    ahead.lock = nullptr;
    return false;
  }
  return true;
}

void HandOverAhead(SearchAhead& ahead, const TriangulationState& state) {
  const int32_t current = state.currentEdge;
  // The searcher leaps past where the driver is; it need not know to the
  // record.
  if (current % kAheadTellEvery == 0)
    ahead.driverAt.store(current, std::memory_order_relaxed);
  const int32_t from = ahead.handedOverHere;
  const int32_t last = std::min(state.lastEdge, current + kAheadDistance);
  // While the front reaches past it, only a whole batch is handed over.
  if (from > last || (last - from + 1 < kAheadBatch && last < state.lastEdge))
    return;
  // A slot is free again once the searcher is done with the record a ring
  // before; what it was done with is read again only when the ring seems full.
  if (last > ahead.searchedSeen + kAheadSlots - 1)
    ahead.searchedSeen = ahead.searched.load(std::memory_order_acquire);
  const int32_t to = std::min(last, ahead.searchedSeen + kAheadSlots - 1);
  // The record handed over next is rarely in cache: ask for it now. Its
  // opposite corner is asked for further ahead: a batch is handed over in
  // one go, about 20 nanoseconds a record, and in a survey of millions of
  // points the corner comes from memory.
  constexpr int32_t kAskAhead = 4, kAskOppositeAhead = 32;
  if (to + kAskAhead <= state.lastEdge) {
    __builtin_prefetch(&state.edges[to + kAskAhead]);
    __builtin_prefetch(&state.edgeTags[to + kAskAhead]);
  }
  for (int32_t r = from; r <= to; ++r) {
    const int32_t asked = r + kAskOppositeAhead;  // given back already when before current
    if (asked >= current && asked <= state.lastEdge && state.edges[asked].opposite >= 0)
      __builtin_prefetch(&ahead.points[state.edges[asked].opposite]);
    FastEdge& edge = ahead.edges[static_cast<size_t>(r % kAheadSlots)];
    ahead.dropped[r % kAheadSlots].store(0, std::memory_order_relaxed);
    // Records the driver has passed while the ring was full may be given
    // back already: they are handed over with nothing to search.
    if (r < current || r < state.breaklineEdgeCount || state.edgeTags[r].closed ||
        state.edges[r].opposite == -1)
      edge.D = -1;
    else {
      edge = FastEdgeOf(state.edges[r], ahead.points);
      // The searcher reaches the record up to a few hundred records from now
      // and starts with the cell starts of the rows about the edge's middle,
      // which a survey of millions of points holds in memory: asked for
      // here, they are on their way, or in a cache, by then. The driver
      // reads none of them: they are asked for with little locality, which
      // keeps them out of its first-level cache.
      const PointCells& cells = *ahead.cells;
      const int32_t column = ColumnOf(cells, (edge.ends.fx + edge.ends.tx) / 2);
      const int32_t row = RowOf(cells, (edge.ends.fy + edge.ends.ty) / 2);
      const int32_t* rowStart = &cells.cellStart[int64_t{row} * cells.columns + column];
      __builtin_prefetch(rowStart, 0, 1);
      if (row > 0)
        __builtin_prefetch(rowStart - cells.columns, 0, 1);
      if (row < cells.rows - 1)
        __builtin_prefetch(rowStart + cells.columns, 0, 1);
    }
    if (ahead.mode == AheadMode::kInline) {
      SearchRecord(ahead, r);
      ahead.slots[r % kAheadSlots].madeFor.store(r, std::memory_order_relaxed);
    }
  }
  if (to < from)
    return;
  ahead.handedOverHere = to + 1;
  if (ahead.mode == AheadMode::kInline) {
    ahead.searched.store(to + 1, std::memory_order_relaxed);
    ahead.searchedSeen = to + 1;
    return;
  }
  ahead.handedOver.store(to + 1, std::memory_order_release);
  // A searcher that has just gone to sleep may not be seen asleep yet: it is
  // woken a record later then (the driver looks on every record and never
  // waits for it, and stopping wakes it under the lock). A sleeping searcher
  // writes nothing, so reading how far it got costs little then.
  if (ahead.sleeping.load(std::memory_order_relaxed)) {
    ahead.searchedSeen = ahead.searched.load(std::memory_order_acquire);
    if (to + 1 - ahead.searchedSeen >= kAheadWakeEvery) {
      Acquire(ahead.lock);
      ahead.sleeping.store(false, std::memory_order_relaxed);
      WakeAll(ahead.lock);
      Release(ahead.lock);
    }
  }
}

void DropAhead(SearchAhead& ahead, int32_t i) {
  // Searched already or not: the mark is cleared when the slot is handed
  // over again.
  if (i < ahead.handedOverHere)
    ahead.dropped[i % kAheadSlots].store(1, std::memory_order_relaxed);
}

const AheadChoice* ChoiceAhead(const SearchAhead& ahead, int32_t i) {
  const AheadSlot& slot = ahead.slots[static_cast<size_t>(i % kAheadSlots)];
  if (slot.madeFor.load(std::memory_order_acquire) != i)
    return nullptr;
  return slot.choice.count > 0 ? &slot.choice : nullptr;
}

void StopSearchAhead(SearchAhead& ahead) {
  if (!ahead.thread)
    return;
  Acquire(ahead.lock);
  ahead.stopping = true;
  WakeAll(ahead.lock);
  Release(ahead.lock);
  JoinSideThread(ahead.thread);
  ahead.thread = nullptr;
  DestroyHandOverLock(ahead.lock);
  ahead.lock = nullptr;
}
