// Large pages for the big arrays of a triangulation: its searches read them
// at places scattered over hundreds of megabytes, and with small pages most
// reads also walk the page tables. A hint only; called before first use.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

void AdviseLargePages(void* start, size_t bytes);

// An array of count elements on large pages where the system gives them,
// left as allocated, for a caller that writes every element before reading
// it; null without the memory.
template <typename T>
std::unique_ptr<T[]> NewLargeArrayForOverwrite(size_t count) {
  std::unique_ptr<T[]> array(new (std::nothrow) T[count]);
  if (array)
    AdviseLargePages(array.get(), count * sizeof(T));
  return array;
}

// The same with each element value-initialised.
template <typename T>
std::unique_ptr<T[]> NewLargeArray(size_t count) {
  std::unique_ptr<T[]> array = NewLargeArrayForOverwrite<T>(count);
  if (array)
    std::fill_n(array.get(), count, T{});
  return array;
}
