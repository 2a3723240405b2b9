// Takes the arrays on the side thread and touches one element a page, so
// that the pages are there, zeroed by the system, when they are written.
#include "tin/early_arrays.h"

#include <cstddef>

#include "platform/large_pages.h"
#include "platform/side_thread.h"

namespace {

// One element is touched every kPageBytes bytes: every 512th double and every 1024th int32_t.
constexpr size_t kPageBytes = 4096;

template <typename T>
void TouchPages(T* array, size_t count) {
  constexpr size_t step = kPageBytes / sizeof(T);
  for (size_t i = 0; i < count; i += step)
    array[i] = T{};
}

template <typename T>
std::unique_ptr<T[]> TakeTouched(size_t count) {
  std::unique_ptr<T[]> array = NewLargeArrayForOverwrite<T>(count);
  if (array)
    TouchPages(array.get(), count);
  return array;
}

void TakeArrays(void* context) {
  EarlyArrays& early = *static_cast<EarlyArrays*>(context);
  const size_t n = static_cast<size_t>(early.capacity);
  early.angleSum = NewLargeArray<int32_t>(n);
  bool taken = early.angleSum != nullptr;
  if (taken && early.withCells) {
    // cellXY takes two doubles a point. If any allocation fails, everything taken is freed and
    // capacity drops to 0.
    early.cellXY = TakeTouched<double>(2 * n);
    early.cellPoints = TakeTouched<int32_t>(n);
    early.slotOf = TakeTouched<int32_t>(n);
    taken = early.cellXY && early.cellPoints && early.slotOf;
  }
  if (!taken)
    ReleaseEarlyArrays(early);
}

}  // namespace

void StartTakingArrays(EarlyArrays& early, int32_t n, bool withCells) {
  // Set before the thread starts, because TakeArrays reads both fields on it. If the start fails,
  // capacity is left at 0, meaning nothing was taken.
  early.capacity = n;
  early.withCells = withCells;
  early.thread = StartSideThread(TakeArrays, &early);
  if (!early.thread)
    early.capacity = 0;
}

void FinishTakingArrays(EarlyArrays& early) {
  if (early.thread)
    JoinSideThread(early.thread);
  // Cleared so that a later call, such as the destructor's, does not join again.
  early.thread = nullptr;
}

void ReleaseEarlyArrays(EarlyArrays& early) {
  early.angleSum.reset();
  early.cellXY.reset();
  early.cellPoints.reset();
  early.slotOf.reset();
  early.capacity = 0;
}

// Joins so the side thread cannot write into an EarlyArrays that is already gone.
EarlyArrays::~EarlyArrays() { FinishTakingArrays(*this); }
