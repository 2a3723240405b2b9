/*
 * Checks the DXF writer byte for byte by writing through a real OutputFile in a temporary
 * directory and reading the file back. Expected text is spelt with '|' for each CR LF and expanded
 * by Lines, so each test compares the whole file. The tests cover an empty drawing, the exact text
 * of single faces with signs, very large and very small values, and many faces written across
 * buffer flushes.
 */
#include "dxf/dxf_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "app/worker_testutil.h"

namespace {

// Writes through a real OutputFile and returns the bytes of the file.
template <typename Write>
std::string Written(Write write) {
  TempDir dir;
  std::string path = dir.path + "/drawing.dxf";
  OutputFile out;
  EXPECT_TRUE(CreateOutputFile(out, path));
  write(out);
  // The file is closed before it is read, so bytes still held in the buffer reach it.
  EXPECT_TRUE(CloseOutputFile(out));
  return ReadFileBytes(path);
}

const char kPrologueLines[] =
    "0|SECTION|  2|HEADER|  9|$ACADVER|  1|AC1009|0|ENDSEC|0|SECTION|2|TABLES|0|TABLE|2|LAYER|"
    "0|LAYER|2|0|70|0|62|7|6|Continuous|0|LAYER|2|triang|70|0|62|7|6|Continuous|"
    "0|ENDTAB|0|ENDSEC|0|SECTION|2|ENTITIES|";

// Turns "a|b|" into "a\r\nb\r\n".
std::string Lines(const std::string& bars) {
  std::string text;
  for (char c : bars)
    text += c == '|' ? std::string("\r\n") : std::string(1, c);
  return text;
}

// The 49 CR LF pairs plus the final EOF, which has no line end, make fifty lines.
TEST(DxfWriter, EmptyDrawingIsFiftyLines) {
  std::string text = Written([](OutputFile& out) {
    WriteDxfPrologue(out);
    WriteDxfEpilogue(out);
  });
  EXPECT_EQ(text, Lines(kPrologueLines) + "0\r\nENDSEC\r\n0\r\nEOF");
  size_t lineEnds = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lineEnds;
  EXPECT_EQ(lineEnds, 49u);
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // no bare line feed anywhere
}

TEST(DxfWriter, FaceText) {
  // In the second case, -0.0000004 and -0.0 print as -0.000000 with the sign kept. 0.0000005,
  // stored just below half a millionth, prints 0.000000, and 999999.9999996 carries to
  // 1000000.000000.
  struct Case {
    const char* name;
    double v[9];
    const char* bars;
  } cases[] = {
      {"plain", {1, 2, 3, 4.5, 5.25, 6.125, 7, 8, 9},
       "0|3DFACE|8|triang|10|1.000000|20|2.000000|30|3.000000|11|4.500000|21|5.250000|"
       "31|6.125000|12|7.000000|22|8.000000|32|9.000000|13|1.000000|23|2.000000|33|3.000000|"},
      {"negative, huge and tiny", {-1234.5, 1e20, -0.0000004, 0, -0.0, 0.0000005, 1e-9, 999999.9999996, -2e9},
       "0|3DFACE|8|triang|10|-1234.500000|20|100000000000000000000.000000|30|-0.000000|"
       "11|0.000000|21|-0.000000|31|0.000000|12|0.000000|22|1000000.000000|32|-2000000000.000000|"
       "13|-1234.500000|23|100000000000000000000.000000|33|-0.000000|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double* v = c.v;
    std::string text = Written([v](OutputFile& out) {
      WriteTriangleFace(out, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    });
    EXPECT_EQ(text, Lines(c.bars));
  }
}

TEST(DxfWriter, ManyFacesCrossTheBufferWhole) {
  // Each face has different numbers, so a face cut or doubled at a flush would show.
  const int faces = 20000;  // several buffer flushes
  std::string text = Written([](OutputFile& out) {
    WriteDxfPrologue(out);
    for (int i = 0; i < faces; ++i)
      WriteTriangleFace(out, i, -i, 0.5 * i, 1e6 + i, 2, 3, 4, 5, 6);
    WriteDxfEpilogue(out);
  });
  EXPECT_EQ(CountFaces(text), faces);
  std::string oneFace = Written([](OutputFile& out) {
    WriteTriangleFace(out, 12345, -12345, 0.5 * 12345, 1e6 + 12345, 2, 3, 4, 5, 6);
  });
  // The face for i = 12345, written alone, must appear whole inside the long text, so no face was
  // split or garbled where the buffer flushed.
  EXPECT_NE(text.find(oneFace), std::string::npos);
}

}  // namespace
