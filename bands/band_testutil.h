// Test helpers for the band drawing: the split of one triangle as text, the
// face text built independently with the C library's printf, and band faces
// read back from a drawing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bands/band_face.h"
#include "exchange/output_file.h"
#include "exchange/parameter_file.h"

struct BandFaceValues {
  BandPoint c[4];
  int edgeFlags;
  int32_t colour;
};

// The 32-line face text, every number through snprintf("%lf"/"%d").
std::string PrintfFaceText(const BandFaceValues& face);

// The bytes that write puts into a fresh output file.
std::string WrittenText(const std::function<void(OutputFile&)>& write);

// What SplitTriangleIntoBands writes for one triangle.
std::string SplitText(const BandParameters& band, BandPoint p1, BandPoint p2, BandPoint p3);

// The same for many triangles through one file: the text of each, in order.
std::vector<std::string> SplitTexts(const BandParameters& band,
                                    const std::vector<std::array<BandPoint, 3>>& triangles);

// What WriteBandFace writes.
std::string FaceText(const BandFaceValues& face);

// The band faces of a drawing or a stretch of face text, in order; a face
// that does not follow the band face layout fails the calling test.
std::vector<BandFaceValues> ReadBandFaces(const std::string& text);

// A band scale with the initial colour table (entry i holds i).
BandParameters BandScale(double base, double top);
