// Fuzz target: the parameter file reader.
#include "exchange/parameter_file.h"
#include "fuzz/fuzz_exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* names[] = {kParameterFileName};
  WriteFuzzFiles(data, size, names, 1);
  JobParameters params;
  // The result is ignored: the target only looks for crashes and sanitizer reports inside the
  // reader.
  ReadParameterFile(FuzzExchange(), params);
  return 0;
}
