// The working state of one volume job: the grid, the sample file and its
// count (and its bound before the walk), the node bounds, the cancel poll
// counters, the arrays and the sums.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "exchange/output_file.h"

// One sample: the grid node (i, j) at x = i * h, y = j * h, and the height of
// a triangle's plane there, kept in single precision.
struct VolumeSample {
  int32_t i;
  int32_t j;
  float z;
};

struct VolumeState {
  double gridSpacing = 5.0;  // h
  std::string samplePath;    // vol.bin
  std::string cancelPath;    // tinforge.can
  OutputFile sampleFile;     // open while samples are being written
  uint32_t sampleCount = 0;
  int32_t minI = 0, maxI = 0, minJ = 0, maxJ = 0;  // node bounds of all samples
  // Node bounds of the plan boxes of all triangles sampled so far: the grid
  // the job walks. Once it exceeds the node limit, the job cannot succeed.
  bool anyBox = false;
  int32_t boxMinI = 0, boxMaxI = 0, boxMinJ = 0, boxMaxJ = 0;
  // Grid steps of the whole job, for the cancel poll. Wider than the grid
  // indices so that a very long job cannot wrap it.
  int64_t stepCounter = 0;
  // Before the walk: an upper bound of the samples of the triangles counted
  // so far, and the rows counted (for the cancel poll of that count).
  uint64_t sampleBound = 0;
  int64_t boundRows = 0;
  std::unique_ptr<VolumeSample[]> samples;
  std::unique_ptr<uint8_t[]> occupancy;
  // Volume and moments: V, Sx, Sy, Sz and T, the total interval height.
  double volume = 0, momentX = 0, momentY = 0, momentZ = 0, totalHeight = 0;
};
