// The text of the progress line, the same whichever terminal shows it:
// "tinforge: 1,234,567 of ~2,000,000 triangles (62%), 412,345/s, 3.0 s".
#include <cstdio>

#include "platform/progress.h"

namespace {

// value with a comma between groups of three digits (value >= 0).
int FormatGrouped(char* out, int size, int64_t value) {
  char digits[24];
  int count = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  int length = count + (count - 1) / 3;
  if (length >= size)
    return std::snprintf(out, static_cast<size_t>(size), "%s", digits);
  int at = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0)
      out[at++] = ',';
    out[at++] = digits[i];
  }
  out[at] = '\0';
  return at;
}

}  // namespace

int FormatProgressLine(char* out, int size, int32_t triangles, int32_t expectedTriangles,
                       int64_t elapsedMillis) {
  char done[24], expected[24], rate[24];
  FormatGrouped(done, sizeof done, triangles);
  FormatGrouped(expected, sizeof expected, expectedTriangles);
  // Before the first millisecond has passed there is no rate to speak of.
  int64_t perSecond = elapsedMillis > 0 ? int64_t{triangles} * 1000 / elapsedMillis : 0;
  FormatGrouped(rate, sizeof rate, perSecond);
  int percent = expectedTriangles > 0
                    ? static_cast<int>(int64_t{triangles} * 100 / expectedTriangles)
                    : 0;
  int written = std::snprintf(out, static_cast<size_t>(size),
                              "tinforge: %s of ~%s triangles (%d%%), %s/s, %lld.%lld s", done,
                              expected, percent, rate,
                              static_cast<long long>(elapsedMillis / 1000),
                              static_cast<long long>(elapsedMillis % 1000 / 100));
  return written < size ? written : size - 1;
}
