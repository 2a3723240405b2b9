/*
 * Checks that SortPointsInBuckets leaves points byte for byte where a stable sort by ComparePoints
 * puts them, over several survey shapes and sizes. It also checks that a single negative zero, NaN
 * or infinity in a survey makes it return false with the array untouched. Each expected order
 * comes from std::stable_sort on a copy, and outputs are compared with memcmp.
 */
#include "tin/bucket_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bench/splitmix_random.h"
#include "tin/prepare_points.h"

namespace {

// The points are taken by value, so the caller's copy stays unsorted for the sort under test.
std::vector<Point3> StableSorted(std::vector<Point3> points) {
  std::stable_sort(points.begin(), points.end(),
                   [](const Point3& a, const Point3& b) { return ComparePoints(a, b) < 0; });
  return points;
}

// Bytes rather than values are compared, so a swap of equal points or a change in the sign of a
// zero still shows; sizes are checked first so memcmp never reads past the shorter vector.
bool SameBytes(const std::vector<Point3>& a, const std::vector<Point3>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Point3)) == 0;
}

// Surveys of n points by kind, from a fixed seed.
std::vector<Point3> Survey(const std::string& kind, int32_t n) {
  // A fixed seed gives the same survey for each kind and size on every run, so a failure repeats.
  SplitMixRandom random{20261213};
  std::vector<Point3> points(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    Point3& p = points[static_cast<size_t>(i)];
    const double u = random.Uniform(), v = random.Uniform(), w = random.Uniform();
    if (kind == "uniform") {
      p = {500000 + 1000 * u, 4000000 + 1000 * v, 100 * w};
    } else if (kind == "grid columns") {  // few x, each over many points
      p = {std::floor(u * 40) * 2.5, std::floor(v * 400) * 2.5, std::floor(w * 3)};
    } else if (kind == "repeated") {  // whole points again, and again with another z
      p = {std::floor(u * 30), std::floor(v * 30), std::floor(w * 4)};
    } else if (kind == "one x") {
      p = {12.5, v * 100, w};
    } else if (kind == "across zero") {  // signs, a positive zero, tiny and huge x
      // floor(w * 600) runs from 0 to 599, so scale ranges from 1e-300 to 1e299 and x spans tiny
      // to huge values of both signs.
      const double scale = std::pow(10.0, std::floor(w * 600) - 300);
      p = {(u - 0.5) * scale, v - 0.5, 0.0};
      // Every 97th point, starting at i = 0, gets x equal to positive zero, which the sort must
      // accept.
      if (i % 97 == 0)
        p.x = 0.0;
    } else if (kind == "millimetres") {  // a dense survey: each x many times, y and z too
      p = {500000 + std::floor(u * 20000) / 1000, 4000000 + std::floor(v * 20000) / 1000,
           std::floor(w * 50) / 1000};
    } else if (kind == "clusters") {
      const double centre = std::floor(w * 5) * 1e4;
      p = {centre + u * u * 3, centre + v, w};
    }
  }
  return points;
}

TEST(SortPointsInBuckets, GivesTheStableSortsBytes) {
  const std::string kinds[] = {"uniform",     "grid columns", "repeated",   "one x",
                               "across zero", "clusters",     "millimetres"};
  // Sizes below and above the split into two threads.
  const int32_t sizes[] = {2, 3, 17, 1000, 5000, 250000};
  for (const std::string& kind : kinds)
    for (const int32_t n : sizes) {
      SCOPED_TRACE(kind + " " + std::to_string(n));
      std::vector<Point3> points = Survey(kind, n);
      const std::vector<Point3> expected = StableSorted(points);
      // A refusal here ends the test at once; the byte comparison below would then be meaningless.
      ASSERT_TRUE(SortPointsInBuckets(points.data(), n));
      EXPECT_TRUE(SameBytes(points, expected));
    }
}

TEST(SortPointsInBuckets, LeavesToTheStableSortWhatItCannotOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Point3 odd;
  } cases[] = {
      {"negative zero x", {-0.0, 1, 1}}, {"negative zero y", {1, -0.0, 1}},
      {"negative zero z", {1, 1, -0.0}}, {"not a number", {nan, 1, 1}},
      {"infinite z", {1, 1, inf}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point3> points = Survey("uniform", 3000);
    // One odd point goes into an otherwise sortable survey.
    points[1500] = c.odd;
    // The copy is taken before the call so the check can confirm that a refusal moved nothing.
    const std::vector<Point3> before = points;
    EXPECT_FALSE(SortPointsInBuckets(points.data(), 3000));
    EXPECT_TRUE(SameBytes(points, before));
  }
}

}  // namespace
