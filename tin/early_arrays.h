// The largest arrays of a triangulation, taken and their pages touched on a
// side thread while the driver sorts the points: the system zeroes every
// fresh page when it is first touched, hundreds of milliseconds on a survey
// of millions of points, and most of the sort leaves the second core idle.
#pragma once

#include <cstdint>
#include <memory>

struct SideThread;

struct EarlyArrays {
  int32_t capacity = 0;  // points each array has room for; 0 when none were taken
  bool withCells = false;
  std::unique_ptr<int32_t[]> angleSum;  // zeroed
  // The point cells' lists, left to be written.
  std::unique_ptr<int32_t[]> cellPoints, slotOf;
  std::unique_ptr<double[]> cellXY;
  SideThread* thread = nullptr;

  EarlyArrays() = default;
  EarlyArrays(const EarlyArrays&) = delete;
  EarlyArrays& operator=(const EarlyArrays&) = delete;
  ~EarlyArrays();
};

// Starts taking the arrays for n points, the point cells' only withCells.
// Takes nothing without a side thread: every array is then taken where it
// is first wanted, as it would be without this.
void StartTakingArrays(EarlyArrays& early, int32_t n, bool withCells);

// Waits for the side thread. Every array or none is there afterwards.
void FinishTakingArrays(EarlyArrays& early);

// Frees what nobody took.
void ReleaseEarlyArrays(EarlyArrays& early);
