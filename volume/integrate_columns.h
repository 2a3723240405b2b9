// Column integration: the samples read back, sorted by node and height, paired
// into solid intervals and summed into the volume and its moments.
#pragma once

#include <cstdint>

#include "volume/volume_state.h"

// Most nodes the occupancy bitmap may cover.
constexpr uint64_t kMostGridNodes = 4294967290u;

// Most samples a job may have, the same on both builds so that they agree on
// which jobs they refuse: 600 MB of sample array, a block the 32-bit build
// still finds without large-address awareness, and beside the largest
// occupancy bitmap (512 MiB) when it has it.
constexpr uint32_t kMostSamples = 50000000;

// Reads the samples back from the sample file (closing and deleting it), sorts
// them and fills state's sums. Returns 0 when at least one interval was found,
// kCodeNoVolume when none was (or there were no samples), kCodeSampleFile when
// the samples cannot be read back or held, or the node rectangle is too large.
int32_t IntegrateColumns(VolumeState& state);

// Builds state.occupancy over the node bounds from the samples held in
// state.samples. Returns 0, or kCodeSampleFile when the rectangle has more than
// kMostGridNodes nodes or the bitmap cannot be allocated.
int32_t BuildOccupancy(VolumeState& state);

// Number of grid cells around node (i, j) whose four corners all have samples,
// or 4 when there is none. Needs state.occupancy built over the node bounds.
int QuadrantFactor(const VolumeState& state, int32_t i, int32_t j);
