// Direction angles of breakline vertices whose two segments are within a
// hair of the straight-vertex threshold (1e-7 radian): the probe of this
// build, and under Wine the Windows build's probe, must print the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/worker_testutil.h"
#include "tin/regions.h"

namespace {

std::string Hex(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  char text[17];
  for (int k = 15; k >= 0; --k, bits >>= 4)
    text[k] = "0123456789abcdef"[bits & 15];
  text[16] = '\0';
  return text;
}

// Feeds input to a probe command and returns what it printed, word by word
// (the Windows build ends its lines with CR LF).
std::vector<std::string> RunProbe(const std::string& command, const std::string& input) {
  TempDir dir;
  const std::string in = dir.path + "/in.txt", out = dir.path + "/out.txt";
  WriteFileBytes(in, input);
  const std::string line = command + " <'" + in + "' >'" + out + "' 2>/dev/null";
  EXPECT_EQ(std::system(line.c_str()), 0) << line;
  std::istringstream words(ReadFileBytes(out));
  std::vector<std::string> result;
  for (std::string w; words >> w;)
    result.push_back(w);
  return result;
}

struct Vector2 {
  double dy, dx;
};

// Pairs of directions: p and -q of a vertex whose segments turn by about
// 1e-7 radian, a few ulps of the angle either side of it, at many bearings
// (the ends of the angle range included) and lengths of survey segments.
std::vector<Vector2> VectorsAroundTheThreshold() {
  std::vector<double> bearings = {0, 1e-12, -1e-12, 1e-7, -1e-7, 2 * std::atan(1.0),
                                  4 * std::atan(1.0), 6 * std::atan(1.0), 8 * std::atan(1.0)};
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> bearing(0, 8 * std::atan(1.0));
  for (int k = 0; k < 200; ++k)
    bearings.push_back(bearing(rng));
  const double lengths[][2] = {{1, 1}, {1000, 0.01}, {123456.789, 0.5}, {3.7e-3, 8e4}};
  std::vector<Vector2> vectors;
  for (double phi : bearings) {
    for (const auto& l : lengths) {
      for (int k = -4; k <= 4; ++k) {
        for (double sign : {1.0, -1.0}) {
          const double turn = sign * 1e-7 * (1 + k * 1e-9);
          vectors.push_back({l[0] * std::sin(phi), l[0] * std::cos(phi)});
          vectors.push_back({l[1] * std::sin(phi + turn), l[1] * std::cos(phi + turn)});
        }
      }
    }
  }
  return vectors;
}

TEST(DirectionAngleEndToEnd, BothBuildsAgreeAroundTheStraightThreshold) {
  const std::vector<Vector2> vectors = VectorsAroundTheThreshold();
  std::string input;
  std::vector<std::string> expected;
  int straight = 0;
  for (size_t k = 0; k < vectors.size(); ++k) {
    input += Hex(vectors[k].dy) + " " + Hex(vectors[k].dx) + "\n";
    expected.push_back(Hex(DirectionAngle(vectors[k].dy, vectors[k].dx)));
    if (k % 2 == 1) {
      const double a = DirectionAngle(vectors[k - 1].dy, vectors[k - 1].dx);
      const double b = DirectionAngle(vectors[k].dy, vectors[k].dx);
      straight += std::fabs(a - b) < 1e-7;
    }
  }
  // The table straddles the threshold: both judgements occur.
  EXPECT_GT(straight, 100);
  EXPECT_LT(straight, static_cast<int>(vectors.size() / 2) - 100);

  const std::vector<std::string> native = RunProbe(TINFORGE_BUILD_DIR "/direction_angle_probe", input);
  EXPECT_EQ(native, expected);

  const char* wineExe = std::getenv("TINFORGE_WINE_EXE");
  if (wineExe && *wineExe) {
    std::string exe = wineExe;
    exe = exe.substr(0, exe.find_last_of('/') + 1) + "direction_angle_probe.exe";
    const std::vector<std::string> windows = RunProbe("wine '" + exe + "'", input);
    ASSERT_EQ(windows.size(), native.size());
    int differing = 0;
    for (size_t k = 0; k < native.size(); ++k) {
      if (windows[k] != native[k] && ++differing <= 5) {
        ADD_FAILURE() << "angle of " << Hex(vectors[k].dy) << " " << Hex(vectors[k].dx)
                      << ": Linux " << native[k] << ", Windows " << windows[k];
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
