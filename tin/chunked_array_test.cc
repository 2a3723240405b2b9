#include "tin/chunked_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kChunk = ChunkedArray<int32_t>::kChunk;

TEST(ChunkedArray, ReleaseKeepsEverythingFromTheEndOn) {
  // The driver releases behind the worked record once per record, with the
  // same first index and a growing end; the entries from the end on must
  // stay readable whatever the steps were.
  struct Case {
    const char* name;
    int32_t first;
    std::vector<int32_t> ends;
  } cases[] = {
      {"one step past two chunks", 0, {2 * kChunk + 5}},
      {"every record of three chunks", 0, {}},
      {"steps that end on chunk boundaries", 0, {kChunk, 2 * kChunk, 3 * kChunk}},
      {"first inside the first chunk", 100, {kChunk + 1, 3 * kChunk - 1, 3 * kChunk + 7}},
  };
  for (int32_t end = 1; end <= 3 * kChunk + 7; end += 997)
    cases[1].ends.push_back(end);
  const int32_t size = 4 * kChunk;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChunkedArray<int32_t> a;
    ASSERT_TRUE(a.Reserve(size));
    for (int32_t i = 0; i < size; ++i)
      a[i] = i * 7;
    for (const int32_t end : c.ends) {
      a.Release(c.first, end);
      // Below first nothing is given back; from end on everything stays.
      for (int32_t i = 0; i < c.first; ++i)
        ASSERT_EQ(a[i], i * 7) << i;
      for (int32_t i = end; i < size; ++i)
        ASSERT_EQ(a[i], i * 7) << i;
    }
    // Chunks taken after some were given back (which may be those, kept for
    // reuse) start value-initialised, and the kept entries stay.
    const int32_t kept = c.ends.back();
    ASSERT_TRUE(a.Reserve(size + 3 * kChunk));
    for (int32_t i = size; i < size + 3 * kChunk; ++i)
      ASSERT_EQ(a[i], 0) << i;
    for (int32_t i = kept; i < size; ++i)
      ASSERT_EQ(a[i], i * 7) << i;
    // Every chunk, new or taken again, starts on a cache line.
    for (int32_t i = kept; i < size + 3 * kChunk; i += kChunk)
      ASSERT_EQ(reinterpret_cast<uintptr_t>(&a[i & ~(kChunk - 1)]) % 64, 0u) << i;
  }
}

}  // namespace
