#include "tin/triangulate.h"

#include <gtest/gtest.h>

#include "exchange/result_code.h"
#include "tin/tin_testutil.h"

namespace {

TEST(TriangulatePoints, RandomSetsMeetTheInvariants) {
  struct Case {
    const char* name;
    std::vector<Point3> points;
    int32_t option;
  } cases[] = {
      {"uniform near 0", UniformPoints(500, 0, 0, 1, 1), 1},
      {"uniform 1e6", UniformPoints(2000, 1e6, 1e6, 1000, 2), 1},
      {"uniform negative", UniformPoints(2000, -500, -800, 300, 3), 2},
      {"clustered", ClusteredPoints(3000, 0, 0, 50, 4), 1},
      {"uniform option 0", UniformPoints(2000, 0, 0, 100, 5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriangulationRun run = Triangulate(c.points, c.option);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.keptCount, static_cast<int32_t>(c.points.size()));
    EXPECT_EQ(CheckTriangulationInvariants(run.points, run.triangles), "");
  }
}

}  // namespace
