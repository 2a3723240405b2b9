// The search ahead: the fast search's rounds run for front records a few
// hundred ahead of the driver, on a side thread, from the geometry alone; the
// driver takes such a choice after checking the closed marks and admissibility.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/side_thread.h"
#include "tin/state.h"
#include "tin/third_point_fast.h"

// Records searched ahead are kept in a ring of kAheadSlots; the driver hands
// over those up to kAheadDistance past the one it works, kAheadBatch at a
// time (each hand-over moves cache lines from one core to the other), and
// wakes a sleeping searcher once kAheadWakeEvery of them wait. A wake costs
// the driver a system call; woken then, the searcher still has 256 records
// before the driver reaches it, time enough where it is the faster of the
// two, as it is whenever it sleeps.
constexpr int32_t kAheadSlots = 1024;
constexpr int32_t kAheadDistance = 384;
constexpr int32_t kAheadBatch = 64;
constexpr int32_t kAheadWakeEvery = 128;
// A record is mostly closed by a triangle built a few records before it:
// the searcher keeps the sides of its recent choices in a table of
// kRecentSides entries by a hash of their corners, a newer side taking an
// older one's place.
constexpr int32_t kRecentSidesShift = 10;
constexpr int32_t kRecentSides = 1 << kRecentSidesShift;
// A searcher fewer than kAheadCaughtUp records ahead of where the driver
// last said it was leaps to kAheadLeap records past that place (the driver
// says so every kAheadTellEvery records).
constexpr int32_t kAheadTellEvery = 16;
constexpr int32_t kAheadCaughtUp = 16;
constexpr int32_t kAheadLeap = 32;
// A searcher that has caught up pauses this many times, looking for the next
// batch, before it sleeps.
constexpr int32_t kAheadSpins = 4096;
// Below this many points a job is over before a thread would pay.
constexpr int32_t kAheadLeastPoints = 20000;

// How the choices ahead are made: on the side thread, or (for tests, whose
// results must not hang on timing) by the driver itself when it hands a
// record over.
enum class AheadMode { kThread, kInline };

// One slot of the ring: a choice and the record it was made for, published
// last, on a cache line of its own.
struct alignas(64) AheadSlot {
  AheadChoice choice;
  std::atomic<int32_t> madeFor{-1};
};

struct SearchAhead {
  AheadMode mode = AheadMode::kThread;
  // Read by the searcher; fixed while it runs.
  const PointCells* cells = nullptr;
  const Point3* points = nullptr;
  double toleranceSquared = 0;
  // Slot r % kAheadSlots: the edge of record r (D -1: nothing to search) and
  // the choice made for it.
  std::unique_ptr<FastEdge[]> edges;
  std::unique_ptr<AheadSlot[]> slots;
  // Set by the driver when a record handed over is closed before the
  // searcher reaches it: no search is wanted any more.
  std::unique_ptr<std::atomic<uint8_t>[]> dropped;

  // The searcher's own, on cache lines of their own: the driver's writes to
  // its own fields would otherwise take the lines from the searcher's cache
  // on every record it hands over.
  // The sides of the searcher's recent choices: both corners, lower first,
  // and the triangle's third corner, by a hash of the corners.
  struct RecentSide {
    int32_t low = -1, high = -1, third = -1;
  };
  alignas(64) RecentSide recentSides[kRecentSides];
  std::vector<FastCandidate> candidates;

  // The driver's own: records handed over, and what it last read of searched.
  alignas(64) int32_t handedOverHere = 0;
  int32_t searchedSeen = 0;

  // Records below handedOver have their edge in the ring; those below
  // searched have their choice (or none); the driver works near driverAt.
  // Each is written by one side only and kept on a cache line of its own,
  // so that the other side's reads do not pull the writer's line away on
  // every record.
  alignas(64) std::atomic<int32_t> handedOver{0};
  alignas(64) std::atomic<int32_t> searched{0};
  alignas(64) std::atomic<int32_t> driverAt{0};
  alignas(64) std::atomic<bool> sleeping{false};
  bool stopping = false;  // under lock
  HandOverLock* lock = nullptr;
  SideThread* thread = nullptr;
};

// Starts the search ahead of the front's records, from the first on. False,
// with nothing started, when no thread, lock or memory can be had; the
// driver then searches every record itself.
bool StartSearchAhead(SearchAhead& ahead, const TriangulationState& state, const Point3* points,
                      AheadMode mode);

// Before the driver works record state.currentEdge: hands over the records
// up to kAheadDistance past it that the ring has room for.
void HandOverAhead(SearchAhead& ahead, const TriangulationState& state);

// Record i was closed by the triangle just built: if it is handed over and
// not searched yet, the searcher passes it by.
void DropAhead(SearchAhead& ahead, int32_t i);

// The choice made ahead for record i, or null when it is not (yet) there.
const AheadChoice* ChoiceAhead(const SearchAhead& ahead, int32_t i);

// The edge record i was handed over with, where ChoiceAhead(i) gave a
// choice: the one FastEdgeOf makes of the record, which no step changes
// after it is appended, so that the driver need not read D's point again.
inline const FastEdge& EdgeHandedOver(const SearchAhead& ahead, int32_t i) {
  return ahead.edges[static_cast<size_t>(i % kAheadSlots)];
}

// Asks for record i's slot, which the searcher's core holds once it has
// written the choice, a few records before ChoiceAhead reads it.
inline void AskForChoice(const SearchAhead& ahead, int32_t i) {
  __builtin_prefetch(&ahead.slots[static_cast<size_t>(i % kAheadSlots)]);
}

// Ends the side thread; the state it reads may go after this.
void StopSearchAhead(SearchAhead& ahead);
