// The output end of a triangulation: every finished triangle becomes a 3DFACE
// in tinforge.trm; every 25000 triangles the drawing is completed, published
// as the next numbered tinforge<N>.dxf, and the host's cancel marker is polled.
// It also keeps the progress line of a person watching on a terminal.
#pragma once

#include <cstdint>

#include "exchange/exchange_dir.h"
#include "exchange/output_file.h"
#include "platform/progress.h"

constexpr int32_t kFacesPerDrawing = 25000;

// What the triangulation driver sees of its output: one call per finished
// triangle (corners in the order given) and a flag that asks it to stop.
struct TriangleSink {
  void (*emit)(void* context, double x1, double y1, double z1, double x2, double y2, double z2,
               double x3, double y3, double z3);
  void* context;
  const int32_t* cancelFlag;
};

// The triangle output state of a triangulation job.
struct TriangleOutput {
  const ExchangeDir* exchange = nullptr;
  OutputFile stream;              // tinforge.trm being written
  int32_t triangleCount = 0;      // faces written in this job
  int32_t numberedFileCount = 0;  // numbered drawings published in this job
  int32_t cancelFlag = 0;         // 1 once the driver must stop (cancel marker, or failed)
  bool failed = false;            // a drawing could not be written or published
  ProgressMeter progress;         // off unless standard error is a terminal
};

// Creates tinforge.trm with the prologue; on failure marks the output failed.
bool OpenDrawingInProgress(TriangleOutput& output);

// Shows progress against about twice the point count (the triangles of a
// Delaunay triangulation of that many points) when a person is watching.
void StartTriangleProgress(TriangleOutput& output, int32_t pointCount);

// Writes one face; at every 25000th publishes the drawing and starts the next.
// True when a drawing was just published.
bool WriteFace(TriangleOutput& output, double x1, double y1, double z1, double x2, double y2,
               double z2, double x3, double y3, double z3);

// What happens between two drawings on the thread that runs the job: one
// queued message is let through, and true when the host asks to cancel.
bool PollBetweenDrawings(const ExchangeDir& exchange);

// Writes one triangle (WriteFace) and, after a published drawing, polls;
// the cancel flag goes up when the host asks to cancel.
void WriteTriangle(TriangleOutput& output, double x1, double y1, double z1, double x2, double y2,
                   double z2, double x3, double y3, double z3);

// Completes tinforge.trm and, when it holds faces, publishes it under the next
// numbered name. On any failure tinforge.trm is deleted and the output marked
// failed; a drawing without faces stays as tinforge.trm. Clears the progress line.
void FinishDrawings(TriangleOutput& output);

// Completes and deletes tinforge.trm (a failed triangulation); clears the
// progress line.
void DiscardDrawingInProgress(TriangleOutput& output);

TriangleSink SinkFor(TriangleOutput& output);
