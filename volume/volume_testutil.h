// Test helpers for the volume job: triangle files, closed solids, and a job
// run in a scratch exchange directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "volume/volume_state.h"

struct Triangle9 {
  double v[9];  // x1 y1 z1 x2 y2 z2 x3 y3 z3
};

// The triangle file text: nine numbers a line, exactly as the doubles are.
std::string TriangleFileText(const std::vector<Triangle9>& triangles);

// The parameter file of a volume job.
std::string VolumeParameterText(int32_t triangleCount, const std::string& spacing);

// The closed box between two corners: twelve triangles, four walls vertical.
std::vector<Triangle9> BoxTriangles(double x0, double y0, double z0, double x1, double y1,
                                    double z1);

// The surface z = top(x, y) over [0, a] x [0, b] on an nx by ny mesh (each cell
// cut along one diagonal), closed by vertical walls and a flat base at z = 0.
// heights holds (nx + 1) * (ny + 1) values, row by row from y = 0.
std::vector<Triangle9> TerrainBlockTriangles(double a, double b, int nx, int ny,
                                             const std::vector<double>& heights);

// The samples left in a sample file (closed by the caller).
std::vector<VolumeSample> ReadSampleFile(const std::string& path);

// Writes samples as the sample file at state.samplePath and sets the count and
// node bounds, as sampling would have left them.
void WriteSamples(VolumeState& state, const std::vector<VolumeSample>& samples);
