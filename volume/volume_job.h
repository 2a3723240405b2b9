// The volume job: a closed triangle set of tinforge.poi sampled on a square
// grid; volume and height-weighted centre written into tinforge.pl.
#pragma once

#include <cstdint>

#include "exchange/exchange_dir.h"
#include "exchange/parameter_file.h"

// Returns 0 when the results were written (the caller publishes -10), a
// negative result code to publish, or kNoResultCode after a cancel.
int32_t RunVolumeJob(const ExchangeDir& exchange, const VolumeParameters& volume);
