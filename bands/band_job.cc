// PLACEHOLDER until the band job lands.
#include "bands/band_job.h"

int32_t RunBandJob(const ExchangeDir&, const BandParameters&) { return 0; }
