// Band and plain triangle drawings read back by independent DXF readers: GDAL's
// ogrinfo and the Python ezdxf package. Skipped where a reader is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/worker_testutil.h"
#include "bands/band_job.h"
#include "bands/band_testutil.h"
#include "dxf/dxf_writer.h"
#include "exchange/result_code.h"

namespace {

struct Output {
  int status = -1;
  std::string text;  // standard output and standard error together
};

Output Run(const std::string& command) {
  Output result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe)
    return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    result.text.append(buffer, n);
  result.status = pclose(pipe);
  return result;
}

// The Python interpreter that has ezdxf, or "".
std::string PythonWithEzdxf() {
  for (const char* python : {"python3", "/usr/bin/python3"})
    if (Run(std::string(python) + " -c 'import ezdxf'").status == 0)
      return python;
  return "";
}

bool HaveOgrinfo() { return Run("ogrinfo --version").status == 0; }

struct Triangle {
  BandPoint p[3];
};

double PlanArea(const Triangle& t) {
  const BandPoint* p = t.p;
  double twice = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  return std::fabs(twice) / 2;
}

// The worked-example triangles of the band split (corners on levels, a face
// without area, every level crossed) and random ones around them.
std::vector<Triangle> DrawingTriangles() {
  std::vector<Triangle> triangles = {
      {{{0, 0, 0.5}, {10, 0, 3.5}, {0, 10, 7.5}}},
      {{{0, 0, -5}, {10, 0, 20}, {0, 10, 7.5}}},
      {{{0, 0, 1.5}, {10, 0, 3}, {0, 10, 4.5}}},
      {{{0, 0, 3}, {10, 0, 3}, {0, 10, 5.5}}},
      {{{0, 0, 2}, {10, 0, 2}, {0, 10, 2}}},
  };
  std::mt19937_64 random(99);
  std::uniform_real_distribution<double> plan(-500, 500), z(-3, 18);
  for (int i = 0; i < 300; ++i) {
    Triangle t;
    for (BandPoint& c : t.p)
      c = BandPoint{plan(random), plan(random), z(random)};
    triangles.push_back(t);
  }
  return triangles;
}

struct Drawings {
  TempDir dir;
  std::string bandPath, plainPath;
  std::vector<BandFaceValues> bandFaces;
  int plainFaces = 0;
  double plainArea = 0;

  Drawings() {
    std::vector<Triangle> triangles = DrawingTriangles();
    std::string records;
    char buffer[96];
    for (const Triangle& t : triangles)
      for (const BandPoint& c : t.p) {
        std::snprintf(buffer, sizeof buffer, "%.17g %.17g %.17g\n", c.x, c.y, c.z);
        records += buffer;
      }
    ExchangeDir exchange{dir.path + "/"};
    WriteFileBytes(ExchangePath(exchange, kPointFileName), records);
    BandParameters band = BandScale(0, 15);
    for (int i = 0; i < kBandCount; ++i)
      band.colours[i] = 1 + i;
    band.triangleCount = static_cast<int32_t>(triangles.size());
    EXPECT_EQ(RunBandJob(exchange, band), 0);
    bandPath = ExchangePath(exchange, kBandDrawingName);
    bandFaces = ReadBandFaces(ReadFileBytes(bandPath));

    plainPath = dir.path + "/plain.dxf";
    WriteFileBytes(plainPath, WrittenText([&](OutputFile& out) {
                     WriteDxfPrologue(out);
                     for (const Triangle& t : triangles) {
                       const BandPoint* p = t.p;
                       WriteTriangleFace(out, p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z,
                                         p[2].x, p[2].y, p[2].z);
                     }
                     WriteDxfEpilogue(out);
                   }));
    plainFaces = static_cast<int>(triangles.size());
    for (const Triangle& t : triangles)
      plainArea += PlanArea(t);
  }
};

// Count and summed plan area of the polygons GDAL makes of the 3DFACEs. GDAL
// warns of an unclosed ring for every face whose fourth corner is not its
// first, which is the usual form of a face; only errors count here.
void CheckWithOgrinfo(const std::string& path, int faces, double area) {
  Output out = Run("ogrinfo -ro '" + path +
                   "' -sql 'SELECT COUNT(*) AS n, SUM(OGR_GEOM_AREA) AS area FROM entities'");
  ASSERT_EQ(out.status, 0) << out.text;
  EXPECT_EQ(out.text.find("ERROR"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("n (Integer) = " + std::to_string(faces) + "\n"), std::string::npos)
      << out.text;
  size_t at = out.text.find("area (Real) = ");
  ASSERT_NE(at, std::string::npos) << out.text;
  double read = std::strtod(out.text.c_str() + at + 14, nullptr);
  EXPECT_NEAR(read, area, 1e-6 * area);
}

TEST(BandDrawingReaders, Ogrinfo) {
  if (!HaveOgrinfo())
    GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
  Drawings d;
  ASSERT_GT(d.bandFaces.size(), 600u);
  // The band pieces cover the triangles exactly as the plain faces do.
  CheckWithOgrinfo(d.bandPath, static_cast<int>(d.bandFaces.size()), d.plainArea);
  CheckWithOgrinfo(d.plainPath, d.plainFaces, d.plainArea);
}

// ezdxf's audit, and what it reads of every entity: type, layer, colour,
// edge flags; one line each after the number of audit errors.
std::vector<std::string> EzdxfReading(const std::string& python, const std::string& path) {
  TempDir dir;
  std::string script = dir.path + "/read.py";
  WriteFileBytes(script,
                 "import sys, ezdxf\n"
                 "doc = ezdxf.readfile(sys.argv[1])\n"
                 "auditor = doc.audit()\n"
                 "print('errors', len(auditor.errors))\n"
                 "for e in doc.modelspace():\n"
                 "    print(e.dxftype(), e.dxf.layer, e.dxf.color, e.dxf.invisible)\n");
  std::istringstream text(Run(python + " '" + script + "' '" + path + "'").text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  return lines;
}

void ExpectSameLines(const std::vector<std::string>& read,
                     const std::vector<std::string>& expected) {
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read[0], expected[0]);
  ASSERT_EQ(read.size(), expected.size()) << read[0];
  for (size_t i = 1; i < read.size(); ++i)
    ASSERT_EQ(read[i], expected[i]) << "entity " << i - 1;
}

TEST(BandDrawingReaders, Ezdxf) {
  std::string python = PythonWithEzdxf();
  if (python.empty())
    GTEST_SKIP() << "python3 with ezdxf is not installed";
  Drawings d;
  std::vector<std::string> expected = {"errors 0"};
  for (const BandFaceValues& f : d.bandFaces)
    expected.push_back("3DFACE triang " + std::to_string(f.colour) + " " +
                       std::to_string(f.edgeFlags));
  ExpectSameLines(EzdxfReading(python, d.bandPath), expected);

  // Without groups 62 and 70 a plain face takes its layer's colour (256) and
  // shows every edge.
  expected.assign(1, "errors 0");
  expected.resize(1 + static_cast<size_t>(d.plainFaces), "3DFACE triang 256 0");
  ExpectSameLines(EzdxfReading(python, d.plainPath), expected);
}

}  // namespace
