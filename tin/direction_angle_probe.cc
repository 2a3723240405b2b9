// Prints the direction angles of vectors read from standard input, as bit
// patterns, so that the two builds' angles can be compared bit for bit.
// Each input line: dy dx as 16 hexadecimal digits of their bits; each output
// line: the bits of DirectionAngle(dy, dx), also as 16 hexadecimal digits.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tin/regions.h"

namespace {

bool ReadBits(uint64_t& bits) {
  char text[17];
  if (std::scanf("%16s", text) != 1 || std::strlen(text) != 16)
    return false;
  bits = 0;
  for (int k = 0; k < 16; ++k) {
    const char c = text[k];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return false;
    bits = bits << 4 | static_cast<uint64_t>(digit);
  }
  return true;
}

void WriteBits(uint64_t bits) {
  char text[18];
  for (int k = 15; k >= 0; --k, bits >>= 4)
    text[k] = "0123456789abcdef"[bits & 15];
  text[16] = '\n';
  text[17] = '\0';
  std::fputs(text, stdout);
}

double FromBits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

int main() {
  uint64_t dy, dx;
  while (ReadBits(dy) && ReadBits(dx)) {
    const double angle = DirectionAngle(FromBits(dy), FromBits(dx));
    uint64_t bits;
    std::memcpy(&bits, &angle, sizeof bits);
    WriteBits(bits);
  }
  return 0;
}
