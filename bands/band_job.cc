// The band job: triangle records streamed from tinforge.poi through the band
// split into a drawing built as tinforge.trm. Whatever the outcome, the
// triangle file is gone when the job ends, and tinforge.dxf is either this
// job's complete drawing or absent: an earlier drawing is never left behind
// to be taken for this job's, and the host never sees a half-written one.
#include "bands/band_job.h"

#include <cmath>
#include <string>

#include "bands/band_split.h"
#include "dxf/dxf_writer.h"
#include "exchange/output_file.h"
#include "exchange/result_code.h"
#include "exchange/text_reader.h"
#include "platform/platform.h"

namespace {

// Below this magnitude the difference of any two values is finite, so every
// level, crossing and distance the split computes is a number.
const double kLargestValue = std::ldexp(1.0, 1022);

bool Usable(double value) { return std::fabs(value) < kLargestValue; }

// A scale from base up to top (equal ends give one level that splits the
// drawing in two colours); anything else has no band to put a piece in.
bool UsableBandScale(const BandParameters& band) {
  return Usable(band.base) && Usable(band.top) && band.top >= band.base;
}

constexpr int kRecordValues = 9;

// Reads the next record; false at the end of the file, at text that is not a
// number, and at values that are not usable coordinates.
bool ReadTriangle(TextReader& reader, double (&v)[kRecordValues]) {
  if (ScanDoubles(reader, v, kRecordValues) != Scan::kOk)
    return false;
  for (double value : v)
    if (!Usable(value))
      return false;
  return true;
}

// Writes the whole drawing to workPath: prologue, the pieces of every
// triangle in file order, epilogue. A triangle file that ends before the
// count or holds a record that is not nine usable numbers refuses the job:
// no drawing is made of part of the terrain.
int32_t WriteBandDrawing(const BandParameters& band, const std::string& trianglePath,
                         const std::string& workPath) {
  if (!UsableBandScale(band))
    return kCodeParameterFile;
  TextReader reader;
  if (band.triangleCount > 0 && !OpenTextReader(reader, trianglePath))
    return kCodeInputMissing;
  OutputFile out;
  if (!CreateOutputFile(out, workPath)) {
    CloseTextReader(reader);
    return kCodeOutputFailed;
  }
  WriteDxfPrologue(out);
  int32_t code = 0;
  double v[kRecordValues];
  for (int32_t i = 0; i < band.triangleCount && !out.failed; ++i) {
    if (!ReadTriangle(reader, v)) {
      code = kCodeInputMissing;
      break;
    }
    SplitTriangleIntoBands(out, band, BandPoint{v[0], v[1], v[2]}, BandPoint{v[3], v[4], v[5]},
                           BandPoint{v[6], v[7], v[8]});
  }
  WriteDxfEpilogue(out);
  CloseTextReader(reader);
  if (!CloseOutputFile(out) && code == 0)
    code = kCodeOutputFailed;
  return code;
}

}  // namespace

int32_t RunBandJob(const ExchangeDir& exchange, const BandParameters& band) {
  const std::string trianglePath = ExchangePath(exchange, kPointFileName);
  const std::string workPath = ExchangePath(exchange, kDrawingInProgressName);
  const std::string drawingPath = ExchangePath(exchange, kBandDrawingName);
  int32_t code = WriteBandDrawing(band, trianglePath, workPath);
  RemoveFile(drawingPath);
  if (code == 0 && !RenameNoReplace(workPath, drawingPath))
    code = kCodeOutputFailed;
  if (code != 0)
    RemoveFile(workPath);
  RemoveFile(trianglePath);
  return code;
}
