// An array addressed by a 32-bit index and stored in chunks of 65536 entries,
// taken as the index grows and given back once nothing reads them: the
// open-edge list grows with the front instead of being reserved up front,
// and no single block is larger than one chunk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/large_pages.h"

// Whether an array's new entries start value-initialised, or are left as the
// memory was for an owner that writes every entry before reading it (which
// spares clearing a chunk taken again, or a fresh one, on every 65536).
enum class NewEntries { kValueInitialised, kWrittenFirst };

template <class T, NewEntries kNew = NewEntries::kValueInitialised>
class ChunkedArray {
 public:
  static constexpr int32_t kShift = 16;
  static constexpr int32_t kChunk = int32_t{1} << kShift;

  T& operator[](int32_t i) { return chunks_[static_cast<size_t>(i >> kShift)][i & (kChunk - 1)]; }
  const T& operator[](int32_t i) const {
    return chunks_[static_cast<size_t>(i >> kShift)][i & (kChunk - 1)];
  }

  // Makes indices below count addressable, new entries value-initialised
  // unless the array's entries are written first.
  // False when the memory cannot be had. Called for every record appended:
  // a chunk is taken once in 65536 calls.
  bool Reserve(int32_t count) {
    if (int64_t{count} <= static_cast<int64_t>(chunks_.size()) << kShift)
      return true;
    return Grow(count);
  }

  // Gives back the chunks that hold only indices from first to below end.
  // The driver calls this for every record with the same first, so the scan
  // starts where the last call ended rather than at first (which made the
  // calls together quadratic in the records).
  void Release(int32_t first, int32_t end) {
    int64_t c = (int64_t{first} + kChunk - 1) >> kShift;
    if (c < releasedEnd_)
      c = releasedEnd_;
    for (; ((c + 1) << kShift) <= end; ++c) {
      Chunk& chunk = chunks_[static_cast<size_t>(c)];
      if (spareCount_ < kSpareChunks)
        spare_[spareCount_++] = std::move(chunk);
      chunk.reset();
    }
    releasedEnd_ = c;
  }

  void Clear() {
    chunks_.clear();
    for (Chunk& chunk : spare_)
      chunk.reset();
    spareCount_ = 0;
    releasedEnd_ = 0;
  }

 private:
  bool Grow(int32_t count) {
    const size_t wanted = static_cast<size_t>((int64_t{count} + kChunk - 1) >> kShift);
    if (wanted > chunks_.size()) {
      try {
        chunks_.reserve(wanted);
      } catch (const std::bad_alloc&) {
        return false;
      }
    }
    while (chunks_.size() < wanted) {
      Chunk chunk;
      if (spareCount_ > 0) {
        chunk = std::move(spare_[--spareCount_]);
        if constexpr (kNew == NewEntries::kValueInitialised)
          std::fill_n(chunk.get(), kChunk, T{});
      } else {
        chunk = NewChunk();
      }
      if (!chunk)
        return false;
      chunks_.push_back(std::move(chunk));
    }
    return true;
  }

  // Chunks given back are kept, up to this many, for the next to be taken:
  // the front takes one about as it gives one back, and a chunk the system
  // takes back must be faulted in and cleared by it once more.
  static constexpr size_t kSpareChunks = 2;

  // Chunks start on a cache line, so that an entry of a line's size, or a
  // fraction of it, never spans two.
  static constexpr std::align_val_t kLine{64};
  struct FreeChunk {
    void operator()(T* p) const { ::operator delete[](p, kLine); }
  };
  using Chunk = std::unique_ptr<T[], FreeChunk>;
  static Chunk NewChunk() {
    void* memory = ::operator new[](sizeof(T) * kChunk, kLine, std::nothrow);
    if (!memory)
      return Chunk();
    AdviseLargePages(memory, sizeof(T) * kChunk);
    T* entries = static_cast<T*>(memory);
    if constexpr (kNew == NewEntries::kValueInitialised)
      std::uninitialized_value_construct_n(entries, kChunk);
    else
      std::uninitialized_default_construct_n(entries, kChunk);
    return Chunk(entries);
  }

  std::vector<Chunk> chunks_;
  Chunk spare_[kSpareChunks];
  size_t spareCount_ = 0;
  int64_t releasedEnd_ = 0;  // chunks below this one are given back already
};
