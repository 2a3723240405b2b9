// Dispatch on the job mode, and the triangulation's own sequence: inputs,
// drawing in progress, option, driver, publication of the last drawing, count.
#include "app/run_job.h"

#include <cstdint>
#include <memory>
#include <new>

#include "bands/band_job.h"
#include "dxf/face_relay.h"
#include "exchange/parameter_file.h"
#include "exchange/point_input.h"
#include "exchange/result_code.h"
#include "exchange/text_reader.h"
#include "platform/large_pages.h"
#include "platform/platform.h"
#include "volume/volume_job.h"

namespace {

// The endings that publish no code (a cancelled volume job, a seed edge
// without third point) must not leave an earlier job's result file behind,
// where the host would take it for this job's outcome.
void PublishOutcome(const ExchangeDir& exchange, int32_t code) {
  if (code == kNoResultCode)
    RemoveFile(ExchangePath(exchange, kResultFileName));
  else
    WriteResultCode(exchange, code);
}

// The shortest text a record can take: "0 0 0" for a point, "1 0 0 0 0 0 0"
// for a breakline, each followed by a separator. A file that is missing or
// shorter than the count needs is refused before memory is taken for the
// count.
constexpr int64_t kShortestPointText = 6;
constexpr int64_t kShortestBreaklineText = 14;

bool FileCanHold(const std::string& path, int64_t count, int64_t shortestRecord) {
  int64_t size = FileSize(path);
  return size >= 0 && size >= count * shortestRecord - 1;
}

// A zeroed array of count records, or null when count is not positive or the
// memory is not there.
template <typename T>
std::unique_ptr<T[]> AllocateRecords(int32_t count) {
  if (count <= 0 || static_cast<uint64_t>(count) > SIZE_MAX / 2 / sizeof(T))
    return nullptr;
  return NewLargeArray<T>(static_cast<size_t>(count));
}

// The option file holds one integer; it is consumed. 0 when absent or unreadable.
int32_t ReadTriangulationOption(const ExchangeDir& exchange) {
  std::string path = ExchangePath(exchange, kOptionFileName);
  TextReader reader;
  if (!OpenTextReader(reader, path))
    return 0;
  int32_t option = 0;
  if (ScanInt(reader, option) != Scan::kOk)
    option = 0;
  CloseTextReader(reader);
  RemoveFile(path);
  return option;
}

void RunTriangulationJob(const ExchangeDir& exchange, const JobParameters& params,
                         TriangulationDriver driver) {
  const int32_t n = params.pointCount;
  const int32_t breaklineCount = params.jobMode;
  // Counts that can never be allocated are refused whatever the files hold:
  // a negative point count first, then a negative job mode that names no job.
  if (n < 0) {
    WriteResultCode(exchange, kCodePointArray);
    return;
  }
  if (breaklineCount < 0) {
    WriteResultCode(exchange, kCodeBreaklineArray);
    return;
  }
  if (!FileCanHold(ExchangePath(exchange, kPointFileName), n, kShortestPointText)) {
    WriteResultCode(exchange, kCodeInputMissing);
    return;
  }
  if (breaklineCount > 0 && !FileCanHold(ExchangePath(exchange, kBreaklineFileName),
                                         breaklineCount, kShortestBreaklineText)) {
    WriteResultCode(exchange, kCodeInputMissing);
    return;
  }
  std::unique_ptr<Point3[]> points = AllocateRecords<Point3>(n);
  if (!points) {
    WriteResultCode(exchange, kCodePointArray);
    return;
  }
  std::unique_ptr<BreakLine[]> breaklines;
  if (breaklineCount != 0) {
    breaklines = AllocateRecords<BreakLine>(breaklineCount);
    if (!breaklines) {
      WriteResultCode(exchange, kCodeBreaklineArray);
      return;
    }
  }
  uint8_t lineCodeFlags[kLineCodeFlags] = {};
  int32_t code = ReadPointsAndBreaklines(exchange, n, points.get(), breaklineCount,
                                         breaklines.get(), lineCodeFlags);
  if (code != 0) {
    WriteResultCode(exchange, code);
    return;
  }
  // A marker the host left before this point is not a request for this job.
  RemoveFile(ExchangePath(exchange, kCancelMarkerName));
  int16_t lineClassCount = CountLineClasses(lineCodeFlags);

  TriangleOutput output;
  output.exchange = &exchange;
  if (!OpenDrawingInProgress(output)) {
    WriteResultCode(exchange, kCodeOutputFailed);
    return;
  }
  int32_t option = ReadTriangulationOption(exchange);
  int32_t keptCount = 0;
  StartTriangleProgress(output, n);
  // The drawings are written on a side thread where the system gives one.
  FaceRelay relay;
  const bool relayed = StartFaceRelay(relay, output);
  code = driver(n, points.get(), breaklines.get(), breaklineCount, lineClassCount,
                relayed ? RelaySinkFor(relay) : SinkFor(output), &keptCount, option);
  if (relayed)
    StopFaceRelay(relay);
  if (code != 0) {
    DiscardDrawingInProgress(output);
    PublishOutcome(exchange, output.failed ? kCodeOutputFailed : code);
    return;
  }
  FinishDrawings(output);
  WriteResultCode(exchange, output.failed ? kCodeOutputFailed : output.triangleCount);
}

}  // namespace

void RunJob(const ExchangeDir& exchange, TriangulationDriver driver) {
  JobParameters params;
  if (!ReadParameterFile(exchange, params)) {
    WriteResultCode(exchange, kCodeParameterFile);
    return;
  }
  switch (params.jobMode) {
    case kJobModeNone:
      WriteResultCode(exchange, kCodeJobEnded);
      return;
    case kJobModeVolume: {
      int32_t code = RunVolumeJob(exchange, params.volume);
      PublishOutcome(exchange, code == 0 ? kCodeJobEnded : code);
      return;
    }
    case kJobModeBands: {
      int32_t code = RunBandJob(exchange, params.band);
      WriteResultCode(exchange, code == 0 ? kCodeJobEnded : code);
      return;
    }
    default:
      RunTriangulationJob(exchange, params, driver);
  }
}
