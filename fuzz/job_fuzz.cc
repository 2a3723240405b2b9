// Fuzz target: whole jobs in-process, as the host would leave them. The input
// is cut at NUL bytes into the parameter, point (or triangle), breakline and
// option files.
#include "app/run_job.h"
#include "fuzz/fuzz_exchange.h"
#include "tin/triangulate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* names[] = {kParameterFileName, kPointFileName, kBreaklineFileName, kOptionFileName};
  WriteFuzzFiles(data, size, names, 4);
  RunJob(FuzzExchange(), TriangulatePoints);
  return 0;
}
