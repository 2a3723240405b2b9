// The 12-byte little-endian record of the sample file: i, j as 32-bit signed
// integers, z as a single-precision float, the same bytes on every build.
#pragma once

#include <cstdint>
#include <cstring>

#include "volume/volume_state.h"

constexpr size_t kSampleRecordSize = 12;

inline void PutLittleEndian32(unsigned char* out, uint32_t v) {
  out[0] = static_cast<unsigned char>(v);
  out[1] = static_cast<unsigned char>(v >> 8);
  out[2] = static_cast<unsigned char>(v >> 16);
  out[3] = static_cast<unsigned char>(v >> 24);
}

inline uint32_t GetLittleEndian32(const unsigned char* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
         static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

inline void EncodeSample(unsigned char* out, int32_t i, int32_t j, float z) {
  uint32_t zBits;
  std::memcpy(&zBits, &z, sizeof zBits);
  PutLittleEndian32(out, static_cast<uint32_t>(i));
  PutLittleEndian32(out + 4, static_cast<uint32_t>(j));
  PutLittleEndian32(out + 8, zBits);
}

inline VolumeSample DecodeSample(const unsigned char* in) {
  VolumeSample s;
  s.i = static_cast<int32_t>(GetLittleEndian32(in));
  s.j = static_cast<int32_t>(GetLittleEndian32(in + 4));
  uint32_t zBits = GetLittleEndian32(in + 8);
  std::memcpy(&s.z, &zBits, sizeof s.z);
  return s;
}
