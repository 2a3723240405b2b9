// Triangle output with rollover. A failure to write or publish a drawing ends
// the job: the output is marked failed and the driver is asked to stop, so
// that no truncated drawing is published and no success is reported.
#include "dxf/triangle_sink.h"

#include <cstdio>
#include <string>

#include "dxf/dxf_writer.h"
#include "exchange/number_format.h"
#include "platform/platform.h"

namespace {

std::string InProgressPath(const TriangleOutput& output) {
  return ExchangePath(*output.exchange, kDrawingInProgressName);
}

void Fail(TriangleOutput& output) {
  output.failed = true;
  output.cancelFlag = 1;
}

// Closes tinforge.trm with the epilogue and renames it to the next numbered
// name, which must not exist yet.
bool PublishDrawing(TriangleOutput& output) {
  WriteDxfEpilogue(output.stream);
  bool written = CloseOutputFile(output.stream);
  std::string trm = InProgressPath(output);
  if (written) {
    ++output.numberedFileCount;
    char name[32] = "tinforge";
    char* end = FormatInt(name + 8, output.numberedFileCount);
    std::memcpy(end, ".dxf", 5);
    if (RenameNoReplace(trm, ExchangePath(*output.exchange, name)))
      return true;
  }
  RemoveFile(trm);
  Fail(output);
  return false;
}

void EmitTriangle(void* context, double x1, double y1, double z1, double x2, double y2, double z2,
                  double x3, double y3, double z3) {
  WriteTriangle(*static_cast<TriangleOutput*>(context), x1, y1, z1, x2, y2, z2, x3, y3, z3);
}

}  // namespace

bool OpenDrawingInProgress(TriangleOutput& output) {
  if (!CreateOutputFile(output.stream, InProgressPath(output))) {
    Fail(output);
    return false;
  }
  WriteDxfPrologue(output.stream);
  return true;
}

void StartTriangleProgress(TriangleOutput& output, int32_t pointCount) {
  StartProgress(output.progress, pointCount > INT32_MAX / 2 ? INT32_MAX : 2 * pointCount);
}

bool WriteFace(TriangleOutput& output, double x1, double y1, double z1, double x2, double y2,
               double z2, double x3, double y3, double z3) {
  if (output.failed)
    return false;
  WriteTriangleFace(output.stream, x1, y1, z1, x2, y2, z2, x3, y3, z3);
  ++output.triangleCount;
  if (output.triangleCount >= output.progress.nextCheck)
    UpdateProgress(output.progress, output.triangleCount);
  if (output.triangleCount % kFacesPerDrawing != 0)
    return false;
  if (!PublishDrawing(output))
    return false;
  OpenDrawingInProgress(output);
  return true;
}

bool PollBetweenDrawings(const ExchangeDir& exchange) {
  LetOneMessageThrough();
  return CancelMarkerExists(ExchangePath(exchange, kCancelMarkerName));
}

void WriteTriangle(TriangleOutput& output, double x1, double y1, double z1, double x2, double y2,
                   double z2, double x3, double y3, double z3) {
  if (WriteFace(output, x1, y1, z1, x2, y2, z2, x3, y3, z3) &&
      PollBetweenDrawings(*output.exchange))
    output.cancelFlag = 1;
}

void FinishDrawings(TriangleOutput& output) {
  EndProgress(output.progress);
  if (output.failed) {
    DiscardDrawingInProgress(output);
    return;
  }
  if (output.triangleCount == 0) {
    // An empty drawing stays under its working name.
    WriteDxfEpilogue(output.stream);
    if (!CloseOutputFile(output.stream)) {
      RemoveFile(InProgressPath(output));
      Fail(output);
    }
    return;
  }
  PublishDrawing(output);
}

void DiscardDrawingInProgress(TriangleOutput& output) {
  EndProgress(output.progress);
  WriteDxfEpilogue(output.stream);
  CloseOutputFile(output.stream);
  RemoveFile(InProgressPath(output));
}

TriangleSink SinkFor(TriangleOutput& output) {
  return TriangleSink{EmitTriangle, &output, &output.cancelFlag};
}
