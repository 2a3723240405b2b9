// Point and breakline files, read in file order; every record must be whole
// and finite, since the triangulation relies on every coordinate being set.
#include "exchange/point_input.h"

#include <cmath>

#include "exchange/result_code.h"
#include "exchange/text_reader.h"

namespace {

// One NaN or infinity refuses the whole record, and with it the file.
bool AllFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i]))
      return false;
  return true;
}

// Records are read by value count, not by line, so any layout works and text after the last needed
// value is never scanned; on a failure the points before it stay filled.
bool ReadPoints(TextReader& reader, int32_t count, Point3* points) {
  for (int32_t i = 0; i < count; ++i) {
    double v[3];
    if (ScanDoubles(reader, v, 3) != Scan::kOk || !AllFinite(v, 3))
      return false;
    points[i] = Point3{v[0], v[1], v[2]};
  }
  return true;
}

bool ReadBreaklines(TextReader& reader, int32_t count, BreakLine* breaklines,
                    uint8_t lineCodeFlags[kLineCodeFlags]) {
  for (int32_t i = 0; i < count; ++i) {
    int32_t code = 0;
    double v[6];
    // A code beyond 32 bits fails the scan and refuses the file.
    if (ScanInt(reader, code) != Scan::kOk || ScanDoubles(reader, v, 6) != Scan::kOk ||
        !AllFinite(v, 6))
      return false;
    // The record keeps the low 16 bits of the code, taken as signed.
    int16_t stored = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(code) & 0xFFFFu));
    breaklines[i] = BreakLine{v[0], v[1], v[2], v[3], v[4], v[5], stored};
    // Only stored codes 0 to 255 are flagged: 70000 is stored as 4464 and 65535 as -1, so neither
    // counts as a class.
    if (stored >= 0 && stored < kLineCodeFlags)
      lineCodeFlags[stored] = 1;
  }
  return true;
}

}  // namespace

int32_t ReadPointsAndBreaklines(const ExchangeDir& exchange, int32_t pointCount, Point3* points,
                                int32_t breaklineCount, BreakLine* breaklines,
                                uint8_t lineCodeFlags[kLineCodeFlags]) {
  TextReader reader;
  if (!OpenTextReader(reader, ExchangePath(exchange, kPointFileName)))
    return kCodeInputMissing;
  bool ok = ReadPoints(reader, pointCount, points);
  CloseTextReader(reader);
  if (!ok)
    return kCodeInputMissing;
  // With no breaklines tinforge.lin is never opened, so its absence or content cannot fail the
  // load.
  if (breaklineCount <= 0)
    return 0;
  // One reader serves both files, so the point file is closed before the breakline file is opened.
  if (!OpenTextReader(reader, ExchangePath(exchange, kBreaklineFileName)))
    return kCodeInputMissing;
  ok = ReadBreaklines(reader, breaklineCount, breaklines, lineCodeFlags);
  CloseTextReader(reader);
  return ok ? 0 : kCodeInputMissing;
}

int16_t CountLineClasses(const uint8_t lineCodeFlags[kLineCodeFlags]) {
  int16_t count = 0;
  for (int i = 0; i < kLineCodeFlags; ++i)
    count = static_cast<int16_t>(count + (lineCodeFlags[i] != 0));
  return count;
}
