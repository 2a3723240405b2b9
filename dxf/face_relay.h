// The faces of a triangulation handed over in blocks to a side thread that
// formats, writes and publishes the drawings, so that the triangulation does
// not wait on the output. The cancel marker is polled here, on the job's own
// thread, after the same faces as without the relay.
#pragma once

#include <cstdint>
#include <memory>

#include "dxf/triangle_sink.h"
#include "platform/side_thread.h"

constexpr int32_t kRelayBlockFaces = 2048;
constexpr int32_t kRelayBlocks = 8;
constexpr int32_t kRelayFaceValues = 9;  // x, y, z of three corners

struct FaceRelay {
  TriangleOutput* output = nullptr;  // the side thread's alone while it runs
  HandOverLock* lock = nullptr;
  SideThread* thread = nullptr;
  // kRelayBlocks blocks of kRelayBlockFaces faces, used round in turn.
  std::unique_ptr<double[]> values;
  int32_t faceCount[kRelayBlocks] = {};

  // Under the lock: blocks handed over and not yet written (the one being
  // written included), the next block to write, the end of the job, and
  // whether the output has failed.
  int32_t waiting = 0;
  int32_t nextToWrite = 0;
  bool closing = false;
  bool writerFailed = false;

  // The job's thread: the block being filled, the faces relayed, and the
  // flag the driver reads.
  int32_t filling = 0;
  int32_t relayed = 0;
  int32_t cancelFlag = 0;
};

// Starts the side thread for output. False, with nothing started, when the
// system gives no thread, lock or block memory: then the job writes its
// faces itself (SinkFor).
bool StartFaceRelay(FaceRelay& relay, TriangleOutput& output);

TriangleSink RelaySinkFor(FaceRelay& relay);

// Hands over the faces still held, waits until all are written and ends the
// side thread; output is the caller's again. A cancel request polled while
// relaying is in output.cancelFlag.
void StopFaceRelay(FaceRelay& relay);
