// The elevation-band job: triangles of tinforge.poi cut into coloured bands,
// drawn into tinforge.dxf.
#pragma once

#include <cstdint>

#include "exchange/exchange_dir.h"
#include "exchange/parameter_file.h"

// Returns 0 when the job ended normally (the caller publishes -10), or a
// negative result code to publish instead.
int32_t RunBandJob(const ExchangeDir& exchange, const BandParameters& band);
