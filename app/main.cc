// Process entry: the hidden window, one job, exit status 1 (0 when the window
// cannot be set up and no job ran). The host reads the outcome from tinforge.ret.
#include "app/run_job.h"
#include "platform/platform.h"
#include "tin/triangulate.h"

int main(int argc, char** argv) {
  if (!CreateHiddenWindow())
    return 0;
  RunJob(ExchangeDirFromArgs(argc, argv), TriangulatePoints);
  return 1;
}
