// The progress line on a POSIX terminal: drawn over itself with a carriage
// return, redrawn at most a few times a second and blanked at the end. The
// clock is read only every few thousand triangles (a vDSO call, no syscall).
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/progress.h"

namespace {

// Triangles between two looks at the clock: a power of two, so that the
// fastest triangulation reads the clock some hundreds of times a second.
constexpr int32_t kTrianglesPerCheck = 4096;
constexpr int64_t kMillisPerRedraw = 250;

int64_t MonotonicMillis() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

void WriteAll(const char* text, size_t length) {
  while (length > 0) {
    ssize_t written = write(STDERR_FILENO, text, length);
    if (written <= 0)
      return;  // a terminal that went away: the job goes on without its line
    text += written;
    length -= static_cast<size_t>(written);
  }
}

// Carriage return, the text, and blanks over what is left of a longer line.
void DrawLine(ProgressMeter& meter, const char* text, int length) {
  char line[160];
  int at = 0;
  line[at++] = '\r';
  std::memcpy(line + at, text, static_cast<size_t>(length));
  at += length;
  for (int i = length; i < meter.drawnLength && at < static_cast<int>(sizeof line) - 1; ++i)
    line[at++] = ' ';
  if (length < meter.drawnLength)
    line[at++] = '\r';
  WriteAll(line, static_cast<size_t>(at));
  meter.drawnLength = length;
}

}  // namespace

void StartProgress(ProgressMeter& meter, int32_t expectedTriangles) {
  meter = ProgressMeter{};
  if (!isatty(STDERR_FILENO))
    return;
  meter.expectedTriangles = expectedTriangles;
  meter.startMillis = MonotonicMillis();
  meter.nextCheck = kTrianglesPerCheck;
}

void UpdateProgress(ProgressMeter& meter, int32_t triangles) {
  meter.nextCheck = triangles > INT32_MAX - kTrianglesPerCheck ? INT32_MAX
                                                                : triangles + kTrianglesPerCheck;
  int64_t now = MonotonicMillis();
  // The first check draws at once, so that even a short job shows its line.
  if (meter.drawnLength > 0 && now - meter.lastDrawnMillis < kMillisPerRedraw)
    return;
  char text[100];
  int length = FormatProgressLine(text, sizeof text, triangles, meter.expectedTriangles,
                                  now - meter.startMillis);
  DrawLine(meter, text, length);
  meter.lastDrawnMillis = now;
}

void EndProgress(ProgressMeter& meter) {
  if (meter.drawnLength > 0)
    DrawLine(meter, "", 0);
  meter = ProgressMeter{};
}
