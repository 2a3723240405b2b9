// Band test helpers; output goes through a real file as in the job.
#include "bands/band_testutil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "app/worker_testutil.h"
#include "bands/band_split.h"

namespace {

// Every line ends with "\r\n", the same pair that NextLine splits on, so text built here and text
// read there agree.
void Line(std::string& text, const char* s) {
  text += s;
  text += "\r\n";
}

// "%lf" prints six decimals in fixed notation; 400 bytes holds even the largest double, which
// prints as 309 digits before the point.
void NumberLine(std::string& text, double v) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%lf", v);
  Line(text, buffer);
}

void IntLine(std::string& text, int v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d", v);
  Line(text, buffer);
}

// Reads the next line of text at at; false at the end.
bool NextLine(const std::string& text, size_t& at, std::string& line) {
  // At or past the end there is no further line, which stops ReadBandFaces' loop.
  if (at >= text.size())
    return false;
  size_t end = text.find("\r\n", at);
  if (end == std::string::npos)
    end = text.size();
  line = text.substr(at, end - at);
  // A last line without "\r\n" leaves at equal to the text size, so the next call returns false.
  at = end == text.size() ? end : end + 2;
  return true;
}

}  // namespace

// The faces go through a real file in a temporary directory; it is closed before its bytes are
// read back and returned.
std::string WrittenText(const std::function<void(OutputFile&)>& write) {
  TempDir dir;
  std::string path = dir.path + "/faces";
  OutputFile out;
  EXPECT_TRUE(CreateOutputFile(out, path));
  write(out);
  EXPECT_TRUE(CloseOutputFile(out));
  return ReadFileBytes(path);
}

std::string PrintfFaceText(const BandFaceValues& face) {
  std::string text;
  Line(text, "0");
  Line(text, "3DFACE");
  Line(text, "8");
  Line(text, "triang");
  Line(text, "62");
  IntLine(text, face.colour);
  for (int i = 0; i < 4; ++i) {
    IntLine(text, 10 + i);
    NumberLine(text, face.c[i].x);
    IntLine(text, 20 + i);
    NumberLine(text, face.c[i].y);
    IntLine(text, 30 + i);
    NumberLine(text, face.c[i].z);
  }
  Line(text, "70");
  IntLine(text, face.edgeFlags);
  return text;
}

std::string SplitText(const BandParameters& band, BandPoint p1, BandPoint p2, BandPoint p3) {
  return WrittenText([&](OutputFile& out) { SplitTriangleIntoBands(out, band, p1, p2, p3); });
}

// All triangles go to one file; after each triangle the output is flushed and its position
// recorded, so ends[i] is the offset just past triangle i's faces.
std::vector<std::string> SplitTexts(const BandParameters& band,
                                    const std::vector<std::array<BandPoint, 3>>& triangles) {
  std::vector<long> ends;
  std::string text = WrittenText([&](OutputFile& out) {
    for (const std::array<BandPoint, 3>& t : triangles) {
      SplitTriangleIntoBands(out, band, t[0], t[1], t[2]);
      FlushOutputFile(out);
      ends.push_back(std::ftell(out.file));
    }
  });
  std::vector<std::string> texts;
  long begin = 0;
  for (long end : ends) {
    // Ends of 120, 120 and 360 give pieces of 120, 0 and 240 bytes; a triangle that wrote nothing
    // gets an empty text.
    texts.push_back(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
    begin = end;
  }
  return texts;
}

std::string FaceText(const BandFaceValues& face) {
  return WrittenText([&](OutputFile& out) {
    WriteBandFace(out, face.c[0], face.c[1], face.c[2], face.c[3],
                  static_cast<uint8_t>(face.edgeFlags), face.colour);
  });
}

std::vector<BandFaceValues> ReadBandFaces(const std::string& text) {
  std::vector<BandFaceValues> faces;
  size_t at = 0;
  std::string code, value;
  // Pairs other than "0" and "3DFACE" are skipped until a face starts.
  while (NextLine(text, at, code) && NextLine(text, at, value)) {
    if (code != "0" || value != "3DFACE")
      continue;
    BandFaceValues face{};
    std::string expectCodes[] = {"8", "62", "10", "20", "30", "11", "21", "31",
                                 "12", "22", "32", "13", "23", "33", "70"};
    // The fifteen groups must come in this fixed order; any other order adds a failure and returns
    // the faces read so far.
    for (int g = 0; g < 15; ++g) {
      if (!NextLine(text, at, code) || !NextLine(text, at, value) || code != expectCodes[g]) {
        ADD_FAILURE() << "face " << faces.size() << ": group " << expectCodes[g] << " expected";
        return faces;
      }
      if (g == 0) {
        EXPECT_EQ(value, "triang");
      } else if (g == 1) {
        face.colour = std::atoi(value.c_str());
      } else if (g == 14) {
        face.edgeFlags = std::atoi(value.c_str());
      } else {
        // Coordinate groups are g from 2 to 13: corner (g - 2) / 3 and axis (g - 2) % 3, so g = 9
        // (code "22") sets corner 2's y.
        int corner = (g - 2) / 3;
        double v = std::strtod(value.c_str(), nullptr);
        double* coordinate[] = {&face.c[corner].x, &face.c[corner].y, &face.c[corner].z};
        *coordinate[(g - 2) % 3] = v;
      }
    }
    faces.push_back(face);
  }
  return faces;
}

// Only base and top are set; tests that check colours fill the table themselves.
BandParameters BandScale(double base, double top) {
  BandParameters band;
  band.base = base;
  band.top = top;
  return band;
}
