// The walk over the sorted samples: within a column (one grid node) the
// heights alternate between entering and leaving the solid; a height closer
// than a tenth of the spacing to the one before is the same surface seen by a
// second triangle and is dropped. Each interval counts with the share of the
// four cells around its node that have samples at all their corners.
#include "volume/integrate_columns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "exchange/result_code.h"
#include "platform/platform.h"
#include "volume/sample_record.h"

namespace {

// A key that orders floats as numbers (and -0 before +0), so that the sort has
// one result whatever the algorithm: equal keys are equal records.
int32_t HeightKey(float z) {
  int32_t bits;
  std::memcpy(&bits, &z, sizeof bits);
  return bits >= 0 ? bits : ~(bits & INT32_MAX);
}

// Column index, then row index, both as signed: one unsigned key.
uint64_t NodeKey(const VolumeSample& s) {
  return static_cast<uint64_t>(static_cast<uint32_t>(s.i) ^ 0x80000000u) << 32 |
         (static_cast<uint32_t>(s.j) ^ 0x80000000u);
}

struct SampleBefore {
  bool operator()(const VolumeSample& a, const VolumeSample& b) const {
    const uint64_t ka = NodeKey(a), kb = NodeKey(b);
    if (ka != kb)
      return ka < kb;
    return HeightKey(a.z) < HeightKey(b.z);
  }
};

// Finishes writing, then reads every sample back into the array, decoding the
// records in place. The sample file is deleted once it has been read.
int32_t ReadSamplesBack(VolumeState& state) {
  if (!CloseOutputFile(state.sampleFile))
    return kCodeSampleFile;
  // On a 32-bit build the array's size must not wrap.
  const uint64_t bytesNeeded = uint64_t{state.sampleCount} * kSampleRecordSize;
  if (bytesNeeded != static_cast<size_t>(bytesNeeded))
    return kCodeSampleFile;
  const size_t count = state.sampleCount;
  state.samples.reset(new (std::nothrow) VolumeSample[count]);
  if (!state.samples)
    return kCodeSampleFile;
  static_assert(sizeof(VolumeSample) == kSampleRecordSize, "records are read in place");
  unsigned char* bytes = reinterpret_cast<unsigned char*>(state.samples.get());
  FILE* file = std::fopen(state.samplePath.c_str(), "rb");
  if (!file)
    return kCodeSampleFile;
  const size_t total = count * kSampleRecordSize;
  bool whole = std::fread(bytes, 1, total, file) == total;
  std::fclose(file);
  if (!whole)
    return kCodeSampleFile;
  RemoveFile(state.samplePath);
  for (size_t k = 0; k < count; ++k)
    state.samples[k] = DecodeSample(bytes + k * kSampleRecordSize);
  return 0;
}

struct Grid {
  uint64_t columns = 0, rows = 0;  // C and R
};

Grid NodeRectangle(const VolumeState& state) {
  Grid g;
  g.columns = static_cast<uint64_t>(int64_t{state.maxI} - state.minI + 1);
  g.rows = static_cast<uint64_t>(int64_t{state.maxJ} - state.minJ + 1);
  return g;
}

bool Occupied(const VolumeState& state, const Grid& g, int64_t i, int64_t j) {
  int64_t di = i - state.minI, dj = j - state.minJ;
  if (di < 0 || dj < 0 || static_cast<uint64_t>(di) >= g.columns ||
      static_cast<uint64_t>(dj) >= g.rows)
    return false;
  uint64_t k = static_cast<uint64_t>(di) + static_cast<uint64_t>(dj) * g.columns;
  return (state.occupancy[static_cast<size_t>(k / 8)] >> (k % 8)) & 1;
}

struct Walk {
  double q = 0;  // a quarter cell
  double h = 0;
  bool found = false;
};

void AddInterval(VolumeState& state, Walk& walk, int32_t i, int32_t j, float a, float b) {
  const double delta = static_cast<double>(b) - static_cast<double>(a);
  state.volume += walk.q * QuadrantFactor(state, i, j) * delta;
  state.momentX += i * walk.h * delta;
  state.momentY += j * walk.h * delta;
  state.momentZ += delta * (static_cast<double>(a) + static_cast<double>(b)) * 0.5;
  state.totalHeight += delta;
  walk.found = true;
}

}  // namespace

int QuadrantFactor(const VolumeState& state, int32_t i, int32_t j) {
  const Grid g = NodeRectangle(state);
  const int64_t x = i, y = j;
  const bool e = Occupied(state, g, x + 1, y), ne = Occupied(state, g, x + 1, y + 1);
  const bool n = Occupied(state, g, x, y + 1), nw = Occupied(state, g, x - 1, y + 1);
  const bool w = Occupied(state, g, x - 1, y), sw = Occupied(state, g, x - 1, y - 1);
  const bool s = Occupied(state, g, x, y - 1), se = Occupied(state, g, x + 1, y - 1);
  const int full = (e && ne && n) + (n && nw && w) + (w && sw && s) + (s && se && e);
  return full == 0 ? 4 : full;
}

int32_t BuildOccupancy(VolumeState& state) {
  const Grid g = NodeRectangle(state);
  if (g.columns > kMostGridNodes / g.rows)
    return kCodeSampleFile;
  const uint64_t nodes = g.columns * g.rows;
  const size_t bytes = static_cast<size_t>(nodes / 8 + 1);
  state.occupancy.reset(new (std::nothrow) uint8_t[bytes]);
  if (!state.occupancy)
    return kCodeSampleFile;
  std::memset(state.occupancy.get(), 0, bytes);
  for (uint32_t n = 0; n < state.sampleCount; ++n) {
    const VolumeSample& s = state.samples[n];
    uint64_t k = static_cast<uint64_t>(int64_t{s.i} - state.minI) +
                 static_cast<uint64_t>(int64_t{s.j} - state.minJ) * g.columns;
    state.occupancy[static_cast<size_t>(k / 8)] |= static_cast<uint8_t>(1u << (k % 8));
  }
  return 0;
}

int32_t IntegrateColumns(VolumeState& state) {
  if (state.sampleCount == 0)
    return kCodeNoVolume;
  int32_t code = ReadSamplesBack(state);
  if (code != 0)
    return code;
  VolumeSample* samples = state.samples.get();
  const uint32_t count = state.sampleCount;
  std::sort(samples, samples + count, SampleBefore());
  code = BuildOccupancy(state);
  if (code != 0)
    return code;

  state.volume = state.momentX = state.momentY = state.momentZ = state.totalHeight = 0;
  Walk walk;
  walk.h = state.gridSpacing;
  walk.q = walk.h * walk.h * 0.25;
  const double gap = walk.h * 0.1;

  int32_t i = samples[0].i, j = samples[0].j;
  float cur = samples[0].z, prev = samples[0].z;
  bool open = true;
  // A column ends: with an odd number of heights, the stretch between the
  // last two counts as solid too.
  auto endColumn = [&] {
    if (open && cur > prev)
      AddInterval(state, walk, i, j, prev, cur);
  };
  for (uint32_t n = 1; n < count; ++n) {
    const VolumeSample& s = samples[n];
    if (s.i == i && s.j == j) {
      if (std::fabs(static_cast<double>(cur) - static_cast<double>(s.z)) < gap)
        continue;
      if (open) {
        AddInterval(state, walk, i, j, cur, s.z);
        cur = s.z;
        open = false;
      } else {
        prev = cur;
        cur = s.z;
        open = true;
      }
    } else {
      endColumn();
      i = s.i;
      j = s.j;
      cur = prev = s.z;
      open = true;
    }
  }
  endColumn();
  state.occupancy.reset();
  return walk.found ? 0 : kCodeNoVolume;
}
