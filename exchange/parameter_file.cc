// Parameter file: two integers, then the extras of the band or volume job.
#include "exchange/parameter_file.h"

#include "exchange/result_code.h"
#include "exchange/text_reader.h"

namespace {

// Reads the fields in order; stops quietly at the end of the file, fails on text.
bool ReadFields(TextReader& reader, JobParameters& params) {
  Scan s = ScanInt(reader, params.pointCount);
  if (s == Scan::kOk)
    s = ScanInt(reader, params.jobMode);
  if (s != Scan::kOk)
    return s == Scan::kEnd;
  if (params.jobMode == kJobModeVolume) {
    params.volume.triangleCount = params.pointCount;
    s = ScanDouble(reader, params.volume.gridSpacing);
  } else if (params.jobMode == kJobModeBands) {
    params.band.triangleCount = params.pointCount;
    s = ScanDouble(reader, params.band.base);
    if (s == Scan::kOk)
      s = ScanDouble(reader, params.band.top);
    for (int i = 0; i < kBandCount && s == Scan::kOk; ++i)
      s = ScanInt(reader, params.band.colours[i]);
  }
  return s != Scan::kBad;
}

}  // namespace

bool ReadParameterFile(const ExchangeDir& exchange, JobParameters& params) {
  TextReader reader;
  if (!OpenTextReader(reader, ExchangePath(exchange, kParameterFileName))) {
    WriteResultCode(exchange, kCodeInputMissing);
    return false;
  }
  bool readable = ReadFields(reader, params);
  CloseTextReader(reader);
  return readable && params.pointCount != 0;
}
