// DXF text, byte for byte: CR LF line ends, padded header group codes, six
// decimals per coordinate. A face is formatted straight into the output buffer.
#include "dxf/dxf_writer.h"

#include "exchange/number_format.h"

namespace {

const char kPrologue[] =
    "0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n0\r\nENDSEC\r\n"
    "0\r\nSECTION\r\n2\r\nTABLES\r\n0\r\nTABLE\r\n2\r\nLAYER\r\n"
    "0\r\nLAYER\r\n2\r\n0\r\n70\r\n0\r\n62\r\n7\r\n6\r\nContinuous\r\n"
    "0\r\nLAYER\r\n2\r\ntriang\r\n70\r\n0\r\n62\r\n7\r\n6\r\nContinuous\r\n"
    "0\r\nENDTAB\r\n0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n";

const char kEpilogue[] = "0\r\nENDSEC\r\n0\r\nEOF";

// Copies a literal group-code text (without its terminator) to at.
template <size_t N>
char* Put(char* at, const char (&text)[N]) {
  std::memcpy(at, text, N - 1);
  return at + N - 1;
}

// The face head and the twelve group codes of its corners, and the largest
// text a face can take.
constexpr size_t kMaxFaceText = 64 + 12 * (kMaxNumberText + 8);

}  // namespace

char* WriteNumberLine(char* at, double value) {
  at = FormatFixed6(at, value);
  at[0] = '\r';
  at[1] = '\n';
  return at + 2;
}

void WriteDxfPrologue(OutputFile& out) { AppendLiteral(out, kPrologue); }

void WriteDxfEpilogue(OutputFile& out) { AppendLiteral(out, kEpilogue); }

void WriteTriangleFace(OutputFile& out, double x1, double y1, double z1, double x2, double y2,
                       double z2, double x3, double y3, double z3) {
  char* at = Reserve(out, kMaxFaceText);
  char* start = at;
  at = Put(at, "0\r\n3DFACE\r\n8\r\ntriang\r\n");
  at = Put(at, "10\r\n");
  at = WriteNumberLine(at, x1);
  at = Put(at, "20\r\n");
  at = WriteNumberLine(at, y1);
  at = Put(at, "30\r\n");
  at = WriteNumberLine(at, z1);
  at = Put(at, "11\r\n");
  at = WriteNumberLine(at, x2);
  at = Put(at, "21\r\n");
  at = WriteNumberLine(at, y2);
  at = Put(at, "31\r\n");
  at = WriteNumberLine(at, z2);
  at = Put(at, "12\r\n");
  at = WriteNumberLine(at, x3);
  at = Put(at, "22\r\n");
  at = WriteNumberLine(at, y3);
  at = Put(at, "32\r\n");
  at = WriteNumberLine(at, z3);
  at = Put(at, "13\r\n");
  at = WriteNumberLine(at, x1);
  at = Put(at, "23\r\n");
  at = WriteNumberLine(at, y1);
  at = Put(at, "33\r\n");
  at = WriteNumberLine(at, z1);
  out.used += static_cast<size_t>(at - start);
}
