// The volume job's driver: checks the spacing, bounds the samples of every
// triangle of the triangle file, samples them into vol.bin, integrates the
// columns and replaces the parameter file with the four results. Whatever
// the outcome, the triangle file and the sample file are gone when it returns.
#include "volume/volume_job.h"

#include <algorithm>
#include <cmath>

#include "exchange/number_format.h"
#include "exchange/output_file.h"
#include "exchange/result_code.h"
#include "exchange/text_reader.h"
#include "platform/platform.h"
#include "volume/integrate_columns.h"
#include "volume/sample_bound.h"
#include "volume/sample_record.h"
#include "volume/sample_triangle.h"
#include "volume/triangle_plane.h"
#include "volume/volume_state.h"

namespace {

// The parameter file is rebuilt under this name and then put in place, so
// that a failed write leaves the job description as it was.
constexpr const char kResultsInProgressName[] = "tinforge.p";

// Coordinates beyond this are refused: it keeps every product of the plane
// computation finite and every height within single precision.
constexpr double kLargestCoordinate = 1e30;

// A spacing that is no length at all is as unusable as text in the parameter
// file. Zero is the limit of ever finer grids: a grid without end.
int32_t CheckGridSpacing(double h) {
  if (!(h >= 0) || !std::isfinite(h))
    return kCodeParameterFile;
  if (h == 0)
    return kCodeSampleFile;
  return 0;
}

// A visit of one triangle in file order: 0 to go on, else the job's code.
using TriangleVisit = int32_t (*)(VolumeState& state, const double (&v)[9]);

// Reads the triangles in file order and hands each one to visit. A triangle
// that is missing, or not nine finite numbers within 1e30, makes the file
// unreadable: nothing is done with values that were not read.
int32_t ForEachTriangle(VolumeState& state, const std::string& trianglePath,
                        int32_t triangleCount, TriangleVisit visit) {
  TextReader reader;
  if (!OpenTextReader(reader, trianglePath))
    return triangleCount > 0 ? kCodeInputMissing : 0;
  int32_t code = 0;
  for (int32_t t = 0; t < triangleCount && code == 0; ++t) {
    double v[9];
    if (ScanDoubles(reader, v, 9) != Scan::kOk) {
      code = kCodeInputMissing;
      break;
    }
    for (double c : v)
      if (!(std::fabs(c) <= kLargestCoordinate))
        code = kCodeInputMissing;
    if (code != 0)
      break;
    code = visit(state, v);
  }
  CloseTextReader(reader);
  return code;
}

int32_t BoundTriangle(VolumeState& state, const double (&v)[9]) {
  TrianglePlane t;
  if (!PlaneOfTriangle(v, t))
    return 0;
  int32_t code = AdmitTriangle(state, t);
  if (code == 0)
    code = AddSampleBound(state, t);
  return code;
}

int32_t SampleOneTriangle(VolumeState& state, const double (&v)[9]) {
  return SampleTriangle(state, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

// vol.bin takes 12 bytes a sample and must fit on the exchange directory's
// disk; a stale vol.bin is emptied before the first sample, so its bytes
// count as free. Where the system does not say, the writes will tell.
int32_t CheckRoomForSamples(const ExchangeDir& exchange, const VolumeState& state) {
  const int64_t freeBytes = FreeDiskBytes(exchange.dir);
  if (freeBytes < 0)
    return 0;
  const int64_t staleBytes = std::max<int64_t>(FileSize(state.samplePath), 0);
  const uint64_t room = static_cast<uint64_t>(freeBytes) + static_cast<uint64_t>(staleBytes);
  return state.sampleBound * kSampleRecordSize > room ? kCodeSampleFile : 0;
}

// Samples every triangle into a fresh vol.bin.
int32_t SampleTriangles(VolumeState& state, const std::string& trianglePath,
                        int32_t triangleCount) {
  if (!CreateOutputFile(state.sampleFile, state.samplePath))
    return kCodeSampleFile;
  state.stepCounter = 0;
  return ForEachTriangle(state, trianglePath, triangleCount, SampleOneTriangle);
}

// Replaces the parameter file with V, Sx/T, Sy/T, Sz/T. With the coordinates
// bounded every sum stays finite; should one not, no such text is published.
int32_t WriteResults(const ExchangeDir& exchange, const VolumeState& state) {
  const double results[4] = {state.volume, state.momentX / state.totalHeight,
                             state.momentY / state.totalHeight,
                             state.momentZ / state.totalHeight};
  char text[4 * kMaxNumberText + 3];
  char* end = text;
  for (int k = 0; k < 4; ++k) {
    if (!std::isfinite(results[k]))
      return kCodeSampleFile;
    if (k > 0)
      *end++ = ' ';
    end = FormatFixed10(end, results[k]);
  }
  const std::string building = ExchangePath(exchange, kResultsInProgressName);
  const std::string published = ExchangePath(exchange, kParameterFileName);
  OutputFile out;
  if (!CreateOutputFile(out, building))
    return kCodeOutputFailed;
  Append(out, text, static_cast<size_t>(end - text));
  if (!CloseOutputFile(out)) {
    RemoveFile(building);
    return kCodeOutputFailed;
  }
  RemoveFile(published);
  if (!RenameNoReplace(building, published)) {
    RemoveFile(building);
    return kCodeOutputFailed;
  }
  return 0;
}

}  // namespace

int32_t RunVolumeJob(const ExchangeDir& exchange, const VolumeParameters& volume) {
  VolumeState state;
  state.gridSpacing = volume.gridSpacing;
  state.samplePath = ExchangePath(exchange, kSampleFileName);
  state.cancelPath = ExchangePath(exchange, kCancelMarkerName);
  state.sampleCount = 0;
  const std::string trianglePath = ExchangePath(exchange, kPointFileName);

  // Every triangle is read and its samples bounded before vol.bin exists: a
  // job the integration could not hold, or whose vol.bin the disk could not
  // take, is refused without a byte written.
  int32_t code = CheckGridSpacing(state.gridSpacing);
  if (code == 0)
    code = ForEachTriangle(state, trianglePath, volume.triangleCount, BoundTriangle);
  if (code == 0)
    code = CheckRoomForSamples(exchange, state);
  if (code == 0)
    code = SampleTriangles(state, trianglePath, volume.triangleCount);
  if (code == 0)
    code = IntegrateColumns(state);
  if (code == 0)
    code = WriteResults(exchange, state);

  RemoveFile(trianglePath);
  state.samples.reset();
  state.occupancy.reset();
  CloseOutputFile(state.sampleFile);
  RemoveFile(state.samplePath);
  return code;
}
