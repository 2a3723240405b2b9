// PLACEHOLDER until the volume job lands.
#include "volume/volume_job.h"

#include "exchange/result_code.h"

int32_t RunVolumeJob(const ExchangeDir&, const VolumeParameters&) { return kCodeNoVolume; }
