// The GUI build has no terminal: the meter never switches on.
#include "platform/progress.h"

void StartProgress(ProgressMeter& meter, int32_t) { meter = ProgressMeter{}; }

void UpdateProgress(ProgressMeter& meter, int32_t) { meter.nextCheck = INT32_MAX; }

void EndProgress(ProgressMeter& meter) { meter = ProgressMeter{}; }
