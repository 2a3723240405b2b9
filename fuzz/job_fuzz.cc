// Fuzz target: whole jobs in-process, as the host would leave them. The input
// is cut at NUL bytes into the parameter, point (or triangle), breakline and
// option files.
#include <algorithm>
#include <cmath>

#include "app/run_job.h"
#include "exchange/parameter_file.h"
#include "exchange/text_reader.h"
#include "fuzz/fuzz_exchange.h"
#include "tin/triangulate.h"

namespace {

// A volume job walks every grid node of its triangles' plan boxes: legitimate
// work that grows with (extent / spacing)^2 and would only show up as fuzzer
// timeouts. Such jobs are left out; their refusal beyond the node limit is
// covered by the volume tests.
bool IsHugeVolumeJob() {
  JobParameters params;
  if (!ReadParameterFile(FuzzExchange(), params) || params.jobMode != kJobModeVolume)
    return false;
  TextReader reader;
  if (!OpenTextReader(reader, ExchangePath(FuzzExchange(), kPointFileName)))
    return false;
  double extent = 0, v = 0;
  while (ScanDouble(reader, v) == Scan::kOk)
    extent = std::max(extent, std::fabs(v));
  CloseTextReader(reader);
  double nodesPerSide = 2 * extent / params.volume.gridSpacing;
  return !(nodesPerSide * nodesPerSide < 1e7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* names[] = {kParameterFileName, kPointFileName, kBreaklineFileName, kOptionFileName};
  WriteFuzzFiles(data, size, names, 4);
  if (IsHugeVolumeJob())
    return 0;
  RunJob(FuzzExchange(), TriangulatePoints);
  return 0;
}
