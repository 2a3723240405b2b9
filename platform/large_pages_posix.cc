// Linux: transparent huge pages asked for by madvise, on the whole 2 MiB
// pages inside the array (the system's default mode gives them only when
// asked).
#include <sys/mman.h>

#include <cstdint>

#include "platform/large_pages.h"

void AdviseLargePages(void* start, size_t bytes) {
  constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(start);
  const uintptr_t from = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t to = (begin + bytes) & ~(kLargePage - 1);
  if (to > from)
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
