#include "bands/band_split.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bands/band_testutil.h"

namespace {

BandFaceValues Face(BandPoint a, BandPoint b, BandPoint c, BandPoint d, int flags, int32_t colour) {
  return BandFaceValues{{a, b, c, d}, flags, colour};
}

std::string PrintfFaces(const std::vector<BandFaceValues>& faces) {
  std::string text;
  for (const BandFaceValues& f : faces)
    text += PrintfFaceText(f);
  return text;
}

// Band base 0 and top 15 give levels 1 to 15; corners (0, 0), (10, 0), (0, 10).
BandPoint P1(double z) { return {0, 0, z}; }
BandPoint P2(double z) { return {10, 0, z}; }
BandPoint P3(double z) { return {0, 10, z}; }

// Elevations -5, 20, 7.5 cross every level: below 7.5 the levels cut edges 1
// and 3, above it edges 1 and 2.
std::vector<BandFaceValues> SeventeenFaces() {
  auto a = [](double l) { return BandPoint{10.0 * (l + 5) / 25, 0, l}; };
  auto b = [](double l) {
    if (l < 7.5)
      return BandPoint{0, 10 - 10 * (7.5 - l) / 12.5, l};
    return BandPoint{10 - 10 * (20 - l) / 12.5, 10 * (20 - l) / 12.5, l};
  };
  std::vector<BandFaceValues> faces;
  faces.push_back(Face(a(1), b(1), P1(-5), P1(-5), 14, 14));
  for (int l = 1; l <= 14; ++l) {
    faces.push_back(Face(a(l), b(l), b(l + 1), a(l + 1), 10, 14 - l));
    if (l == 7)
      faces.push_back(Face(b(7), b(8), P3(7.5), P3(7.5), 15, 7));
  }
  faces.push_back(Face(a(15), b(15), P2(20), P2(20), 14, 0));
  return faces;
}

TEST(SplitTriangleIntoBands, WorkedExamples) {
  struct Case {
    const char* name;
    double base, top;
    BandPoint p1, p2, p3;
    std::vector<BandFaceValues> faces;
  };
  const double third = 1.0 / 3, seventh = 1.0 / 7;
  std::vector<Case> cases = {
      {"0.5, 3.5, 7.5: nine faces, one extra triangle at P2",
       0, 15, P1(0.5), P2(3.5), P3(7.5),
       {Face({5 * third, 0, 1}, {0, 5 * seventh, 1}, P1(0.5), P1(0.5), 14, 14),
        Face({5 * third, 0, 1}, {0, 5 * seventh, 1}, {0, 15 * seventh, 2}, {5, 0, 2}, 10, 13),
        Face({5, 0, 2}, {0, 15 * seventh, 2}, {0, 25 * seventh, 3}, {25 * third, 0, 3}, 10, 12),
        Face({25 * third, 0, 3}, {0, 25 * seventh, 3}, {0, 5, 4}, {8.75, 1.25, 4}, 10, 11),
        Face({25 * third, 0, 3}, {8.75, 1.25, 4}, P2(3.5), P2(3.5), 15, 11),
        Face({8.75, 1.25, 4}, {0, 5, 4}, {0, 45 * seventh, 5}, {6.25, 3.75, 5}, 10, 10),
        Face({6.25, 3.75, 5}, {0, 45 * seventh, 5}, {0, 55 * seventh, 6}, {3.75, 6.25, 6}, 10, 9),
        Face({3.75, 6.25, 6}, {0, 55 * seventh, 6}, {0, 65 * seventh, 7}, {1.25, 8.75, 7}, 10, 8),
        Face({1.25, 8.75, 7}, {0, 65 * seventh, 7}, P3(7.5), P3(7.5), 14, 7)}},
      {"flat on the level at 2: the band below", 0, 15, P1(2), P2(2), P3(2),
       {Face(P1(2), P2(2), P3(2), P3(2), 15, 13)}},
      {"2.1, 2.9, 2.5 within one band", 0, 15, P1(2.1), P2(2.9), P3(2.5),
       {Face(P1(2.1), P2(2.9), P3(2.5), P3(2.5), 15, 12)}},
      {"lowest corner on the top band's lower level", 0, 15, P1(14), P2(16), P3(15),
       {Face(P1(14), P2(16), P3(15), P3(15), 15, 0)}},
      {"wholly above the top: no cut at the top", 0, 15, P1(20), P2(25), P3(30),
       {Face(P1(20), P2(25), P3(30), P3(30), 15, 0)}},
      {"wholly below the lowest level", 0, 15, P1(-5), P2(-1), P3(0.5),
       {Face(P1(-5), P2(-1), P3(0.5), P3(0.5), 15, 14)}},
      {"highest corner on the lowest level", 0, 15, P1(-5), P2(1), P3(0.5),
       {Face(P1(-5), P2(1), P3(0.5), P3(0.5), 15, 14)}},
      {"P1 equals P2", 0, 15, P1(3), P1(3), P3(8), {}},
      {"P1 equals P3", 0, 15, P1(3), P2(8), P1(3), {}},
      {"P3 equals P2", 0, 15, P1(3), P2(8), P2(8), {}},
      {"-5, 20, 7.5: all fifteen levels, seventeen faces", 0, 15, P1(-5), P2(20), P3(7.5),
       SeventeenFaces()},
      {"3, 3, 5.5: edge 1 on a level, the collapsed bottom piece dropped",
       0, 15, P1(3), P2(3), P3(5.5),
       {Face(P2(3), P1(3), {0, 4, 4}, {6, 4, 4}, 10, 11),
        Face({6, 4, 4}, {0, 4, 4}, {0, 8, 5}, {2, 8, 5}, 10, 10),
        Face({2, 8, 5}, {0, 8, 5}, P3(5.5), P3(5.5), 14, 9)}},
      {"1.5, 3, 4.5: P2 on a level, a face without area still written",
       0, 15, P1(1.5), P2(3), P3(4.5),
       {Face({10 * third, 0, 2}, {0, 5 * third, 2}, P1(1.5), P1(1.5), 14, 13),
        Face({10 * third, 0, 2}, {0, 5 * third, 2}, {0, 5, 3}, P2(3), 10, 12),
        Face(P2(3), {0, 5, 3}, {0, 25 * third, 4}, {10 * third, 20 * third, 4}, 10, 11),
        Face(P2(3), {10 * third, 20 * third, 4}, P2(3), P2(3), 15, 11),
        Face({10 * third, 20 * third, 4}, {0, 25 * third, 4}, P3(4.5), P3(4.5), 14, 10)}},
      {"band top equal to band base: two colours, the zero strips dropped",
       5, 5, P1(2), P2(8), P3(6),
       {Face({5, 0, 5}, {0, 7.5, 5}, P1(2), P1(2), 14, 14),
        Face({5, 0, 5}, {0, 7.5, 5}, P3(6), P2(8), 14, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = SplitText(BandScale(c.base, c.top), c.p1, c.p2, c.p3);
    ASSERT_EQ(ReadBandFaces(text).size(), c.faces.size());
    EXPECT_EQ(text, PrintfFaces(c.faces));
  }
}

TEST(SplitTriangleIntoBands, ColourTableEntryPerBand) {
  BandParameters band = BandScale(0, 15);
  for (int i = 0; i < kBandCount; ++i)
    band.colours[i] = 200 + i;
  // One triangle per band b, lying in it: colour entry 14 - b.
  for (int b = 0; b < kBandCount; ++b) {
    SCOPED_TRACE(b);
    std::vector<BandFaceValues> faces =
        ReadBandFaces(SplitText(band, P1(b + 0.25), P2(b + 0.75), P3(b + 0.5)));
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].colour, 200 + 14 - b);
  }
}

TEST(CrossLevel, Cases) {
  struct Case {
    const char* name;
    BandPoint p, q;
    double level;
    bool crosses;
    BandPoint at;
  } cases[] = {
      {"through the middle", {0, 0, 0}, {10, 20, 4}, 1, true, {2.5, 5, 1}},
      {"downward", {10, 20, 4}, {0, 0, 0}, 1, true, {2.5, 5, 1}},
      {"horizontal edge on the level", {0, 0, 1}, {10, 0, 1}, 1, false, {}},
      {"both ends above", {0, 0, 2}, {10, 0, 3}, 1, false, {}},
      {"both ends below", {0, 0, -2}, {10, 0, 0}, 1, false, {}},
      {"first end on the level", {3, 4, 1}, {10, 0, 3}, 1, true, {3, 4, 1}},
      {"second end on the level", {0, 0, 0}, {6, 8, 1}, 1, true, {6, 8, 1}},
      {"both ends below by differences whose product underflows", {0, 0, -1e-200},
       {10, 0, -2e-200}, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BandPoint at{-1, -1, -1};
    ASSERT_EQ(CrossLevel(c.p, c.q, c.level, at), c.crosses);
    if (c.crosses) {
      EXPECT_EQ(at.x, c.at.x);
      EXPECT_EQ(at.y, c.at.y);
      EXPECT_EQ(at.z, c.at.z);
    }
  }
  EXPECT_EQ(PointDistance({1, 2, 3}, {4, 6, 15}), 13.0);
}

// Elevations of a few 1e-248 under plan coordinates near the largest usable:
// levels and corners differ by amounts whose products underflow, and every
// number written must still be a number.
TEST(SplitTriangleIntoBands, TinyElevationsUnderHugePlanCoordinatesStayFinite) {
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> plan(-4e307, 4e307), z(-1.6e-248, 1.1e-248);
  BandParameters band = BandScale(-1.5705015778453581e-248, -1.0419083872838923e-248);
  std::vector<std::array<BandPoint, 3>> triangles(2000);
  for (std::array<BandPoint, 3>& t : triangles)
    for (BandPoint& c : t)
      c = BandPoint{plan(random), plan(random), z(random)};
  size_t faces = 0;
  for (const std::string& text : SplitTexts(band, triangles)) {
    ASSERT_EQ(text.find("inf"), std::string::npos) << text;
    ASSERT_EQ(text.find("nan"), std::string::npos) << text;
    faces += ReadBandFaces(text).size();
  }
  EXPECT_GT(faces, triangles.size());
}

// Independent expectations for random triangles.
struct Levels {
  double value[kBandCount];
};

Levels LevelsOf(const BandParameters& band) {
  Levels levels;
  double interval = (band.top - band.base) * (1.0 / 15);
  double level = interval + band.base;
  for (int k = 0; k < kBandCount; ++k) {
    levels.value[k] = level;
    level += interval;
  }
  return levels;
}

double PlanArea(const BandPoint* c, int n) {
  double twice = 0;
  for (int i = 0; i < n; ++i) {
    const BandPoint& a = c[i];
    const BandPoint& b = c[(i + 1) % n];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2;
}

double PlanLength(const BandPoint& a, const BandPoint& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The plan length of the contour of level l across the triangle, for a level
// that passes through no corner.
double ContourLength(const BandPoint (&p)[3], double l) {
  BandPoint ends[2];
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const BandPoint& a = p[i];
    const BandPoint& b = p[(i + 1) % 3];
    if ((a.z < l) != (b.z < l)) {
      double s = (l - a.z) / (b.z - a.z);
      ends[n++] = BandPoint{a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), l};
    }
  }
  return n == 2 ? PlanLength(ends[0], ends[1]) : 0;
}

// Checks the pieces written for one triangle against its own geometry: the
// pieces cover its plan area, each is coloured by the band of its middle
// elevation, and the only visible edges run along levels, each contour twice.
void CheckPieces(const BandParameters& band, const BandPoint (&p)[3], const std::string& text,
                 bool checkContours) {
  const Levels levels = LevelsOf(band);
  std::vector<BandFaceValues> faces = ReadBandFaces(text);
  ASSERT_FALSE(faces.empty());
  ASSERT_LE(faces.size(), 17u);
  const double triangleArea = PlanArea(p, 3);
  double area = 0, visible = 0;
  for (size_t f = 0; f < faces.size(); ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    const BandFaceValues& face = faces[f];
    area += PlanArea(face.c, 4);
    double low = face.c[0].z, high = face.c[0].z;
    for (const BandPoint& c : face.c) {
      low = std::min(low, c.z);
      high = std::max(high, c.z);
    }
    // The drawing holds six decimals: a face within that of a level (a sliver
    // between a corner and a level a few ulps away) may be either band's.
    double middle = (low + high) / 2;
    int below = 0, above = 0;
    while (below < kBandCount - 1 && levels.value[below] < middle - 1e-6)
      ++below;
    while (above < kBandCount - 1 && levels.value[above] < middle + 1e-6)
      ++above;
    EXPECT_TRUE(face.colour == band.colours[kBandCount - 1 - below] ||
                face.colour == band.colours[kBandCount - 1 - above])
        << "colour " << face.colour << ", middle " << middle;
    for (int e = 0; e < 4; ++e) {
      if (face.edgeFlags & (1 << e))
        continue;
      const BandPoint& a = face.c[e];
      const BandPoint& b = face.c[(e + 1) % 4];
      double length = PlanLength(a, b);
      if (length == 0)
        continue;
      visible += length;
      int onLevel = -1;
      for (int k = 0; k < kBandCount; ++k)
        if (std::fabs(a.z - levels.value[k]) <= 1e-6 && std::fabs(b.z - levels.value[k]) <= 1e-6)
          onLevel = k;
      EXPECT_NE(onLevel, -1) << "visible edge " << e << " is no contour";
    }
  }
  EXPECT_NEAR(area, triangleArea, 1e-2 + 1e-7 * triangleArea);
  if (checkContours) {
    double contours = 0;
    double zmin = std::min({p[0].z, p[1].z, p[2].z}), zmax = std::max({p[0].z, p[1].z, p[2].z});
    bool oneBand = false;
    for (int k = 0; k < kBandCount; ++k)
      oneBand |= zmax <= levels.value[k] && (k == 0 || levels.value[k - 1] <= zmin);
    oneBand |= levels.value[kBandCount - 2] <= zmin;
    for (int k = 0; k < kBandCount && !oneBand; ++k)
      if (zmin < levels.value[k] && levels.value[k] < zmax)
        contours += ContourLength(p, levels.value[k]);
    EXPECT_NEAR(visible, 2 * contours, 1e-4 * (1 + contours));
  }
}

// Runs the checks over many triangles, stopping at the first that fails.
void CheckAllPieces(const BandParameters& band,
                    const std::vector<std::array<BandPoint, 3>>& triangles, bool checkContours) {
  std::vector<std::string> texts = SplitTexts(band, triangles);
  ASSERT_EQ(texts.size(), triangles.size());
  for (size_t t = 0; t < triangles.size(); ++t) {
    const BandPoint p[3] = {triangles[t][0], triangles[t][1], triangles[t][2]};
    char name[160];
    std::snprintf(name, sizeof name, "triangle %zu, elevations %.17g %.17g %.17g", t, p[0].z,
                  p[1].z, p[2].z);
    SCOPED_TRACE(name);
    CheckPieces(band, p, texts[t], checkContours);
    if (::testing::Test::HasFailure())
      return;
  }
}

TEST(SplitTriangleIntoBands, RandomTrianglesArePartitionedIntoBands) {
  std::mt19937_64 random(20261212);
  BandParameters band = BandScale(-12.3, 87.9);
  for (int i = 0; i < kBandCount; ++i)
    band.colours[i] = 40 + 3 * i;
  std::uniform_real_distribution<double> plan(0, 1000);
  std::uniform_real_distribution<double> height(-40, 120);
  std::uniform_real_distribution<double> spread(0, 8);
  std::vector<std::array<BandPoint, 3>> triangles(3000);
  for (size_t t = 0; t < triangles.size(); ++t) {
    double centre = height(random);
    // Every third triangle is low, so that many lie within one band.
    double reach = t % 3 == 0 ? spread(random) : 80;
    std::uniform_real_distribution<double> z(centre - reach, centre + reach);
    for (BandPoint& c : triangles[t])
      c = BandPoint{plan(random), plan(random), z(random)};
  }
  CheckAllPieces(band, triangles, true);
}

// With base 240.25 and top 309.8 the running sum reaches 305.16333333333318
// at level 13, the product 305.16333333333336. A highest corner exactly on the
// running level ends the triangle there: judged against the product instead,
// it would seem below the level and the piece above it would be the rest of
// the triangle, drawn once more in the top colour over its own pieces.
TEST(SplitTriangleIntoBands, CornerOnTheRunningLevelIsNotDrawnTwice) {
  BandParameters band = BandScale(240.25, 309.8);
  const Levels levels = LevelsOf(band);
  ASSERT_EQ(levels.value[13], 305.16333333333318);
  ASSERT_NE(levels.value[13], 14 * ((band.top - band.base) * (1.0 / 15)) + band.base);
  const BandPoint p[3] = {{67, 146, 281.98}, {4, 36, levels.value[4]}, {179, 12, levels.value[13]}};
  std::vector<BandFaceValues> faces = ReadBandFaces(SplitText(band, p[0], p[1], p[2]));
  ASSERT_EQ(faces.size(), 10u);
  double area = 0;
  for (const BandFaceValues& f : faces) {
    area += PlanArea(f.c, 4);
    EXPECT_NE(f.colour, band.colours[0]);
  }
  EXPECT_NEAR(area, PlanArea(p, 3), 1e-3);
}

// Corners on the levels: crossings at corners, edges lying on a level, and
// levels that pass through the middle corner; near the origin and at survey
// coordinates, where a crossing at a corner must still be found at it.
TEST(SplitTriangleIntoBands, CornersOnLevelsArePartitionedIntoBands) {
  for (BandPoint origin : {BandPoint{0, 0, 0}, BandPoint{512000.37, 5402000.81, 0}}) {
    SCOPED_TRACE(origin.x);
    std::mt19937_64 random(777);
    std::uniform_int_distribution<int> plan(0, 200);
    std::uniform_int_distribution<int> level(-2, 17);
    std::vector<std::array<BandPoint, 3>> triangles;
    while (triangles.size() < 3000) {
      std::array<BandPoint, 3> t;
      for (BandPoint& c : t)
        c = BandPoint{origin.x + plan(random), origin.y + plan(random),
                      static_cast<double>(level(random))};
      if (PlanArea(t.data(), 3) != 0)
        triangles.push_back(t);
    }
    CheckAllPieces(BandScale(0, 15), triangles, false);
  }
}

// The same where the running level sum and the level recomputed as a product
// differ in their last bits, with corners on either or between the two.
TEST(SplitTriangleIntoBands, CornersOnInexactLevelsArePartitionedIntoBands) {
  std::mt19937_64 random(4243);
  BandParameters band = BandScale(240.25, 309.8);
  const Levels running = LevelsOf(band);
  const double interval = (band.top - band.base) * (1.0 / 15);
  std::uniform_int_distribution<int> plan(0, 200);
  std::uniform_int_distribution<int> level(-1, kBandCount);
  std::vector<std::array<BandPoint, 3>> triangles;
  while (triangles.size() < 3000) {
    std::array<BandPoint, 3> t;
    for (BandPoint& c : t) {
      int k = level(random);
      double product = (k + 1) * interval + band.base;
      double z = k < 0 ? band.base - 1 : k == kBandCount ? band.top + 1 : product;
      if (k >= 0 && k < kBandCount && random() % 3 != 0)  // the running value, or between
        z = random() % 2 ? running.value[k] : (running.value[k] + product) / 2;
      c = BandPoint{static_cast<double>(plan(random)), static_cast<double>(plan(random)), z};
    }
    if (PlanArea(t.data(), 3) != 0)
      triangles.push_back(t);
  }
  CheckAllPieces(band, triangles, false);
}

}  // namespace
