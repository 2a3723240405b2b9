// Fuzz target: the point and breakline readers. The first two bytes choose
// the counts; the rest is the point file, NUL, the breakline file.
#include <vector>

#include "exchange/point_input.h"
#include "fuzz/fuzz_exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  int32_t pointCount = data[0] % 64;
  int32_t breaklineCount = data[1] % 16;
  const char* names[] = {kPointFileName, kBreaklineFileName};
  WriteFuzzFiles(data + 2, size - 2, names, 2);
  std::vector<Point3> points(pointCount);
  std::vector<BreakLine> breaklines(breaklineCount);
  uint8_t flags[kLineCodeFlags] = {};
  ReadPointsAndBreaklines(FuzzExchange(), pointCount, points.data(), breaklineCount,
                          breaklines.data(), flags);
  CountLineClasses(flags);
  return 0;
}
