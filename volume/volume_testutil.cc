// Builders of triangle files and sample files for the volume tests.
#include "volume/volume_testutil.h"

#include <algorithm>
#include <cstdio>

#include "exchange/output_file.h"
#include "app/worker_testutil.h"
#include "volume/sample_record.h"

// Each triangle becomes one line of its nine coordinates in order, separated by single spaces and
// ended by CR LF.
std::string TriangleFileText(const std::vector<Triangle9>& triangles) {
  std::string text;
  char number[40];
  for (const Triangle9& t : triangles) {
    for (int k = 0; k < 9; ++k) {
      // %.17g gives enough digits for every double to read back as the same value; the leading
      // space is left off only for the first number.
      std::snprintf(number, sizeof number, k == 0 ? "%.17g" : " %.17g", t.v[k]);
      text += number;
    }
    text += "\r\n";
  }
  return text;
}

// The spacing arrives as text, so the caller picks its digits; it follows the count and the fixed
// -98 field on one CR LF line.
std::string VolumeParameterText(int32_t triangleCount, const std::string& spacing) {
  return std::to_string(triangleCount) + " -98 " + spacing + "\r\n";
}

namespace {

// Splits the quad along the diagonal a-c into a b c and a c d, each keeping the quad's vertex
// order.
void AddQuad(std::vector<Triangle9>& out, const double* a, const double* b, const double* c,
             const double* d) {
  out.push_back({{a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]}});
  out.push_back({{a[0], a[1], a[2], c[0], c[1], c[2], d[0], d[1], d[2]}});
}

}  // namespace

std::vector<Triangle9> BoxTriangles(double x0, double y0, double z0, double x1, double y1,
                                    double z1) {
  // Corners 0 to 3 form the base at z0 and 4 to 7 the top at z1, in the same plan order, so each
  // face is one quad of two triangles.
  const double c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                          {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  std::vector<Triangle9> out;
  AddQuad(out, c[0], c[1], c[2], c[3]);  // base
  AddQuad(out, c[4], c[5], c[6], c[7]);  // top
  AddQuad(out, c[0], c[1], c[5], c[4]);  // walls
  AddQuad(out, c[1], c[2], c[6], c[5]);
  AddQuad(out, c[2], c[3], c[7], c[6]);
  AddQuad(out, c[3], c[0], c[4], c[7]);
  return out;
}

std::vector<Triangle9> TerrainBlockTriangles(double a, double b, int nx, int ny,
                                             const std::vector<double>& heights) {
  auto corner = [&](int i, int j, bool top) {
    // Node (i, j) lies at x = a i / nx, y = b j / ny; heights are read row by row, so with nx = 6
    // node (2, 1) takes heights[9]. Base points take z = 0.
    std::vector<double> p = {a * i / nx, b * j / ny, top ? heights[j * (nx + 1) + i] : 0.0};
    return p;
  };
  std::vector<Triangle9> out;
  // The surface goes first, 2 nx ny triangles, which is how TerrainBlock in the test takes the top
  // as a prefix of the whole.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      auto p00 = corner(i, j, true), p10 = corner(i + 1, j, true);
      auto p11 = corner(i + 1, j + 1, true), p01 = corner(i, j + 1, true);
      AddQuad(out, p00.data(), p10.data(), p11.data(), p01.data());
    }
  // Walls, each a strip of quads from the base up to the surface edge.
  auto wall = [&](int i0, int j0, int i1, int j1) {
    auto b0 = corner(i0, j0, false), b1 = corner(i1, j1, false);
    auto t0 = corner(i0, j0, true), t1 = corner(i1, j1, true);
    AddQuad(out, b0.data(), b1.data(), t1.data(), t0.data());
  };
  // One wall quad per mesh edge on y = 0, y = b, x = 0 and x = a, so each wall meets the surface
  // edge exactly.
  for (int i = 0; i < nx; ++i) {
    wall(i, 0, i + 1, 0);
    wall(i, ny, i + 1, ny);
  }
  for (int j = 0; j < ny; ++j) {
    wall(0, j, 0, j + 1);
    wall(nx, j, nx, j + 1);
  }
  const double base[4][3] = {{0, 0, 0}, {a, 0, 0}, {a, b, 0}, {0, b, 0}};
  AddQuad(out, base[0], base[1], base[2], base[3]);
  return out;
}

std::vector<VolumeSample> ReadSampleFile(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  std::vector<VolumeSample> samples;
  // Reads whole records only; a shorter tail is dropped.
  for (size_t at = 0; at + kSampleRecordSize <= bytes.size(); at += kSampleRecordSize)
    samples.push_back(DecodeSample(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
  return samples;
}

void WriteSamples(VolumeState& state, const std::vector<VolumeSample>& samples) {
  CreateOutputFile(state.sampleFile, state.samplePath);
  state.sampleCount = 0;
  for (const VolumeSample& s : samples) {
    unsigned char record[kSampleRecordSize];
    EncodeSample(record, s.i, s.j, s.z);
    Append(state.sampleFile, reinterpret_cast<const char*>(record), kSampleRecordSize);
    // The first sample seeds the bounds, so they never include a node not sampled; an empty list
    // leaves the count 0 and the bounds as they were.
    if (state.sampleCount++ == 0) {
      state.minI = state.maxI = s.i;
      state.minJ = state.maxJ = s.j;
    }
    state.minI = std::min(state.minI, s.i);
    state.maxI = std::max(state.maxI, s.i);
    state.minJ = std::min(state.minJ, s.j);
    state.maxJ = std::max(state.maxJ, s.j);
  }
}
