// The parameter file: what the host asks of this run.
#pragma once

#include <cstdint>

#include "exchange/exchange_dir.h"

constexpr int32_t kJobModeBands = -97;
constexpr int32_t kJobModeVolume = -98;
constexpr int32_t kJobModeNone = -99;
constexpr int kBandCount = 15;

struct BandParameters {
  int32_t triangleCount = 0;
  double base = 0;
  double top = 0;
  int32_t colours[kBandCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};  // highest band first
};

struct VolumeParameters {
  int32_t triangleCount = 0;
  double gridSpacing = 5.0;
};

// Values as written in the file (the counts are not turned into last indices,
// so that no value of the file can overflow).
struct JobParameters {
  int32_t pointCount = 0;  // points of a triangulation, triangles of the band and volume jobs
  int32_t jobMode = 0;     // 0 or more: number of breaklines; else kJobMode*
  BandParameters band;
  VolumeParameters volume;
};

// Reads tinforge.pl into params. Values missing at the end of the file keep
// their defaults. Returns false when the file is missing (then -1 has been
// published), holds text where a number belongs, or its point count is 0.
bool ReadParameterFile(const ExchangeDir& exchange, JobParameters& params);
