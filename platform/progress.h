// One line of progress for a person watching a long triangulation on a
// terminal: triangles so far, rate, elapsed time. The meter stays off unless
// standard error is a terminal, so hosts, pipes and the GUI build see nothing.
#pragma once

#include <cstdint>

struct ProgressMeter {
  // Triangle count at which the owner next calls UpdateProgress; the maximum
  // while the meter is off, so a silent run pays one comparison a triangle.
  int32_t nextCheck = INT32_MAX;
  int32_t expectedTriangles = 0;
  int64_t startMillis = 0;
  int64_t lastDrawnMillis = 0;
  int32_t drawnLength = 0;  // characters of the line now on the terminal, 0 for none
};

// Switches the meter on when standard error is a terminal.
void StartProgress(ProgressMeter& meter, int32_t expectedTriangles);

// Looks at the clock and redraws the line when it is due; sets the next check.
void UpdateProgress(ProgressMeter& meter, int32_t triangles);

// Clears the line, if one is shown, and switches the meter off.
void EndProgress(ProgressMeter& meter);

// The text of the line, without line end, into out (size bytes with its
// terminating zero); returns its length.
int FormatProgressLine(char* out, int size, int32_t triangles, int32_t expectedTriangles,
                       int64_t elapsedMillis);
