// The relay writes the same drawings as writing each face on the job's own
// thread, stops the driver after the same face on a cancel, and stops it on a
// failed output, whatever the block and drawing boundaries.
#include "dxf/face_relay.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/worker_testutil.h"
#include "exchange/result_code.h"

namespace {

struct Outcome {
  int32_t emitted = 0;  // faces the driver handed over before it stopped
  bool failed = false;
  FileSet files;
};

// Emits up to faces faces like the driver (which stops at a raised cancel
// flag before its next face), with the cancel marker made before face
// markerBefore, then ends the drawings as the job does.
Outcome RunFaces(bool relayed, int32_t faces, int32_t markerBefore, bool fullDevice) {
  TempDir dir;
  ExchangeDir exchange{dir.path + "/"};
  if (fullDevice)
    std::filesystem::create_symlink("/dev/full", ExchangePath(exchange, kDrawingInProgressName));
  TriangleOutput output;
  output.exchange = &exchange;
  Outcome outcome;
  OpenDrawingInProgress(output);
  FaceRelay relay;
  if (relayed) {
    EXPECT_TRUE(StartFaceRelay(relay, output));
  }
  const TriangleSink sink = relayed ? RelaySinkFor(relay) : SinkFor(output);
  for (int32_t i = 0; i < faces && !*sink.cancelFlag; ++i) {
    if (i == markerBefore)
      WriteFileBytes(ExchangePath(exchange, kCancelMarkerName), "");
    // Coordinates that differ face by face and need every kind of digit.
    const double x = 500000.125 + i * 0.001, y = 5400000.5 - i * 0.37, z = (i % 7) * -1.5;
    sink.emit(sink.context, x, y, z, x + 1, y, z + 0.25, x, y + 1, z - 0.75);
    ++outcome.emitted;
  }
  if (relayed)
    StopFaceRelay(relay);
  if (output.cancelFlag && !output.failed)
    DiscardDrawingInProgress(output);
  else
    FinishDrawings(output);
  outcome.failed = output.failed;
  outcome.files = ReadDirectory(dir.path);
  return outcome;
}

TEST(FaceRelay, SameDrawingsAsWritingOnTheJobsThread) {
  struct Case {
    const char* name;
    int32_t faces;
    int32_t markerBefore;
    bool fullDevice;
  } cases[] = {
      {"no face", 0, -1, false},
      {"one face", 1, -1, false},
      {"one short of a block", kRelayBlockFaces - 1, -1, false},
      {"one block", kRelayBlockFaces, -1, false},
      {"one past a block", kRelayBlockFaces + 1, -1, false},
      {"every block once", kRelayBlocks * kRelayBlockFaces, -1, false},
      {"round the ring", 3 * kRelayBlocks * kRelayBlockFaces + 5, -1, false},
      {"one drawing", kFacesPerDrawing, -1, false},
      {"two drawings and one face", 2 * kFacesPerDrawing + 1, -1, false},
      {"cancel asked in the first drawing", 60000, 10, false},
      {"cancel asked in the second drawing", 80000, 30000, false},
      {"cancel asked at the last face", kFacesPerDrawing, kFacesPerDrawing - 1, false},
      {"full device", 100000, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome direct = RunFaces(false, c.faces, c.markerBefore, c.fullDevice);
    const Outcome relayed = RunFaces(true, c.faces, c.markerBefore, c.fullDevice);
    EXPECT_EQ(relayed.failed, direct.failed);
    EXPECT_EQ(relayed.files.size(), direct.files.size());
    for (const auto& [name, bytes] : direct.files) {
      ASSERT_TRUE(relayed.files.count(name)) << name;
      EXPECT_TRUE(relayed.files.at(name) == bytes) << name << " differs";
    }
    if (c.fullDevice) {
      EXPECT_TRUE(direct.failed);
      // The relay learns of the failure a few blocks late, but it stops the
      // driver before the end.
      EXPECT_LT(relayed.emitted, c.faces);
    } else {
      // A cancel stops the driver after the same face either way.
      EXPECT_EQ(relayed.emitted, direct.emitted);
    }
  }
}

}  // namespace
