// Blocks of faces go round a ring: the job fills one while the side thread
// writes those handed over before it, and waits only when every block is
// still to be written.
//
//   job:   fill [filling] -> hand over (waiting + 1) -> next block free?
//   side:  write [nextToWrite] -> waiting - 1 -> wake the job
#include "dxf/face_relay.h"

#include <new>

namespace {

double* BlockValues(FaceRelay& relay, int32_t block) {
  return relay.values.get() + static_cast<size_t>(block) * kRelayBlockFaces * kRelayFaceValues;
}

void WriteBlocks(void* context) {
  FaceRelay& relay = *static_cast<FaceRelay*>(context);
  TriangleOutput& output = *relay.output;
  Acquire(relay.lock);
  for (;;) {
    while (relay.waiting == 0 && !relay.closing)
      WaitForWake(relay.lock);
    if (relay.waiting == 0)
      break;
    const int32_t block = relay.nextToWrite;
    const int32_t faces = relay.faceCount[block];
    Release(relay.lock);
    const double* v = BlockValues(relay, block);
    for (int32_t f = 0; f < faces && !output.failed; ++f, v += kRelayFaceValues)
      WriteFace(output, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    Acquire(relay.lock);
    relay.nextToWrite = (block + 1) % kRelayBlocks;
    --relay.waiting;
    relay.writerFailed = output.failed;
    WakeAll(relay.lock);
  }
  Release(relay.lock);
}

// Hands the block being filled to the side thread and waits for a free one.
// A failed output stops the driver, as it does without the relay.
void HandOver(FaceRelay& relay) {
  Acquire(relay.lock);
  ++relay.waiting;
  WakeAll(relay.lock);
  while (relay.waiting == kRelayBlocks)
    WaitForWake(relay.lock);
  if (relay.writerFailed)
    relay.cancelFlag = 1;
  Release(relay.lock);
  relay.filling = (relay.filling + 1) % kRelayBlocks;
  relay.faceCount[relay.filling] = 0;
}

void RelayTriangle(void* context, double x1, double y1, double z1, double x2, double y2, double z2,
                   double x3, double y3, double z3) {
  FaceRelay& relay = *static_cast<FaceRelay*>(context);
  int32_t& count = relay.faceCount[relay.filling];
  double* v = BlockValues(relay, relay.filling) + static_cast<size_t>(count) * kRelayFaceValues;
  v[0] = x1, v[1] = y1, v[2] = z1;
  v[3] = x2, v[4] = y2, v[5] = z2;
  v[6] = x3, v[7] = y3, v[8] = z3;
  ++count;
  ++relay.relayed;
  if (count == kRelayBlockFaces)
    HandOver(relay);
  // Where the side thread will have published a drawing: poll as the job
  // would after writing it itself.
  if (relay.relayed % kFacesPerDrawing == 0 && PollBetweenDrawings(*relay.output->exchange))
    relay.cancelFlag = 1;
}

}  // namespace

bool StartFaceRelay(FaceRelay& relay, TriangleOutput& output) {
  relay.output = &output;
  relay.values.reset(new (std::nothrow)
                         double[size_t{kRelayBlocks} * kRelayBlockFaces * kRelayFaceValues]);
  if (!relay.values)
    return false;
  relay.lock = CreateHandOverLock();
  if (!relay.lock)
    return false;
  relay.thread = StartSideThread(WriteBlocks, &relay);
  if (!relay.thread) {
    DestroyHandOverLock(relay.lock);
    relay.lock = nullptr;
    return false;
  }
  return true;
}

TriangleSink RelaySinkFor(FaceRelay& relay) {
  return TriangleSink{RelayTriangle, &relay, &relay.cancelFlag};
}

void StopFaceRelay(FaceRelay& relay) {
  Acquire(relay.lock);
  if (relay.faceCount[relay.filling] != 0)
    ++relay.waiting;
  relay.closing = true;
  WakeAll(relay.lock);
  Release(relay.lock);
  JoinSideThread(relay.thread);
  relay.thread = nullptr;
  DestroyHandOverLock(relay.lock);
  relay.lock = nullptr;
  relay.values.reset();
  if (relay.cancelFlag)
    relay.output->cancelFlag = 1;
}
