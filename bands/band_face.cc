// The band face text, formatted straight into the output buffer.
#include "bands/band_face.h"

#include <cstring>

#include "dxf/dxf_writer.h"
#include "exchange/number_format.h"

namespace {

// Copies a string literal without its terminating NUL. N counts the NUL, so "10\r\n" with N = 5
// writes four bytes.
template <size_t N>
char* Put(char* at, const char (&text)[N]) {
  std::memcpy(at, text, N - 1);
  return at + N - 1;
}

// Integer group values end in CR LF like every other line of the drawing.
char* PutIntLine(char* at, int32_t value) {
  at = FormatInt(at, value);
  at[0] = '\r';
  at[1] = '\n';
  return at + 2;
}

// Head, colour, twelve coordinates with their group codes, flags.
constexpr size_t kMaxBandFaceText = 64 + 12 * (kMaxNumberText + 8) + 2 * 24;

}  // namespace

void WriteBandFace(OutputFile& out, const BandPoint& c1, const BandPoint& c2, const BandPoint& c3,
                   const BandPoint& c4, uint8_t edgeFlags, int32_t colour) {
  // The two collapsed shapes return before anything is reserved, so no byte of them reaches the
  // output.
  if (SamePoint(c2, c3) && SamePoint(c1, c4))
    return;
  if (SamePoint(c1, c2) && SamePoint(c3, c4))
    return;
  // The worst-case length is reserved up front, so the writes below are unchecked. Only the bytes
  // actually written are added to used at the end.
  char* at = Reserve(out, kMaxBandFaceText);
  char* start = at;
  at = Put(at, "0\r\n3DFACE\r\n8\r\ntriang\r\n62\r\n");
  at = PutIntLine(at, colour);
  at = Put(at, "10\r\n");
  at = WriteNumberLine(at, c1.x);
  at = Put(at, "20\r\n");
  at = WriteNumberLine(at, c1.y);
  at = Put(at, "30\r\n");
  at = WriteNumberLine(at, c1.z);
  at = Put(at, "11\r\n");
  at = WriteNumberLine(at, c2.x);
  at = Put(at, "21\r\n");
  at = WriteNumberLine(at, c2.y);
  at = Put(at, "31\r\n");
  at = WriteNumberLine(at, c2.z);
  at = Put(at, "12\r\n");
  at = WriteNumberLine(at, c3.x);
  at = Put(at, "22\r\n");
  at = WriteNumberLine(at, c3.y);
  at = Put(at, "32\r\n");
  at = WriteNumberLine(at, c3.z);
  at = Put(at, "13\r\n");
  at = WriteNumberLine(at, c4.x);
  at = Put(at, "23\r\n");
  at = WriteNumberLine(at, c4.y);
  at = Put(at, "33\r\n");
  at = WriteNumberLine(at, c4.z);
  at = Put(at, "70\r\n");
  at = PutIntLine(at, edgeFlags);
  // Adding only at - start leaves the unused tail of the reservation free for the next write.
  out.used += static_cast<size_t>(at - start);
}
