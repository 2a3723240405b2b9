// Times the triangulation core on a job directory's own inputs: the points,
// breaklines and option are read as the worker reads them, then only the
// driver is timed, every triangle going to a sink that counts and checksums.
// Usage: tin_job_core DIR [--written | --alone | --inline]   (the directory is
// only read; --written runs the written third-point walk for every edge
// instead of the fast search, --alone the fast search without the search
// ahead, --inline with the choices ahead made on the driver's own thread)
// Prints one line of name=value, the fields matching bench/cgal/cgal_tin.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/probe_common.h"
#include "dxf/triangle_sink.h"
#include "exchange/parameter_file.h"
#include "exchange/point_input.h"
#include "exchange/text_reader.h"
#include "platform/large_pages.h"
#include "tin/triangulate.h"

namespace {

void TakeTriangle(void* context, double x1, double y1, double z1, double x2, double y2, double z2,
                  double x3, double y3, double z3) {
  static_cast<TriangleTally*>(context)->Take({x1, y1, z1, x2, y2, z2, x3, y3, z3});
}

// The option as the worker takes it (0 when there is no file), without
// consuming the file.
int32_t PeekOption(const ExchangeDir& exchange) {
  TextReader reader;
  if (!OpenTextReader(reader, ExchangePath(exchange, kOptionFileName)))
    return 0;
  int32_t option = 0;
  if (ScanInt(reader, option) != Scan::kOk)
    option = 0;
  CloseTextReader(reader);
  return option;
}

}  // namespace

int main(int argc, char** argv) {
  SearchKind search = SearchKind::kFast;
  if (argc == 3 && std::string(argv[2]) == "--written")
    search = SearchKind::kWritten;
  else if (argc == 3 && std::string(argv[2]) == "--alone")
    search = SearchKind::kFastAlone;
  else if (argc == 3 && std::string(argv[2]) == "--inline")
    search = SearchKind::kFastAheadInline;
  else if (argc != 2) {
    std::fprintf(stderr, "usage: tin_job_core DIR [--written | --alone | --inline]\n");
    return 2;
  }
  ExchangeDir exchange{std::string(argv[1]) + "/"};
  auto start = std::chrono::steady_clock::now();
  JobParameters params;
  if (!ReadParameterFile(exchange, params) || params.pointCount <= 0 || params.jobMode < 0) {
    std::fprintf(stderr, "%s holds no triangulation job\n", argv[1]);
    return 2;
  }
  // Allocated as the worker allocates them.
  std::unique_ptr<Point3[]> points = NewLargeArray<Point3>(static_cast<size_t>(params.pointCount));
  if (!points) {
    std::fprintf(stderr, "no memory for %d points\n", params.pointCount);
    return 2;
  }
  std::vector<BreakLine> breaklines(static_cast<size_t>(params.jobMode));
  uint8_t lineCodeFlags[kLineCodeFlags] = {};
  if (ReadPointsAndBreaklines(exchange, params.pointCount, points.get(), params.jobMode,
                              breaklines.data(), lineCodeFlags) != 0) {
    std::fprintf(stderr, "%s: unreadable inputs\n", argv[1]);
    return 2;
  }
  const int32_t option = PeekOption(exchange);
  const double readSeconds = SecondsSince(start);
  const long peakBefore = PeakKilobytes();

  TriangleTally tally;
  int32_t cancel = 0;
  TriangleSink sink{TakeTriangle, &tally, &cancel};
  int32_t kept = 0;
  const double cpuStart = CpuSeconds();
  start = std::chrono::steady_clock::now();
  int32_t result =
      TriangulatePointsWith(params.pointCount, points.get(), breaklines.data(), params.jobMode,
                            CountLineClasses(lineCodeFlags), sink, &kept, option,
                            search);
  const double tinSeconds = SecondsSince(start);
  const double tinCpu = CpuSeconds() - cpuStart;
  std::printf("read_s=%.4f tin_s=%.4f tin_cpu_s=%.4f kept=%d result=%d triangles=%lld checksum=%016llx "
              "peak_before_kb=%ld peak_kb=%ld\n",
              readSeconds, tinSeconds, tinCpu, kept, result, static_cast<long long>(tally.triangles),
              static_cast<unsigned long long>(tally.checksum), peakBefore, PeakKilobytes());
  return result == 0 ? 0 : 1;
}
