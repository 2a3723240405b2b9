// Solids whose volume and centre are known exactly, measured on ever finer
// grids: the results must lie within an error bound derived for the method.
//
// Every solid here stands on the base z = 0 over the rectangle [0, a] x [0, b]
// and is topped by a continuous surface z = t(x, y), linear on each triangle
// of its top. The spacings are powers of two that divide a and b, so the grid
// nodes lie exactly on the rectangle, every node of it has the base sample 0
// and the top sample t(node), and no node outside is sampled. With t at least
// a tenth of the spacing wherever it is not 0 (the slopes below are 0.5 or
// more), no top sample is taken for a second sample of the base. Then:
//
//   V_h = sum over nodes of q * factor * t = trapezoid sum of t over the cells,
//   T h^2 = N(t), Sx h^2 = N(x t), Sy h^2 = N(y t), Sz h^2 = N(t^2 / 2),
//
// where N(f) = h^2 * sum of f over all nodes. With G a bound of |grad t|, M of t,
// A = a b and kink segments k (the plan edges of the top triangles inside the
// rectangle, across which the gradient may jump):
//
// - A cell that no kink crosses has t linear, and the mean of its corners is
//   its exact mean: no error. A crossed cell errs by at most h^2 * sqrt(2) G h,
//   and a segment crosses at most (|dx| + |dy|) / h + 3 cells. So
//     |V_h - V| <= sqrt(2) G h^2 * sum_k (|dx_k| + |dy_k| + 3 h).
// - For f in {t, x t, y t, t^2/2}: N(f) is the trapezoid sum plus the border
//   nodes' extra weight (a half, a corner three quarters), at most
//   h (a + b) B_f + h^2 B_f with B_f the largest |f| on the border (0 when t
//   vanishes there). On an uncrossed cell f is quadratic and the trapezoid
//   error is h^4 / 12 |f_xx + f_yy| <= h^4 K_f / 12; a crossed cell errs by at
//   most sqrt(2) G_f h^3. So
//     |N(f) - int f| <= E_f = sqrt(2) G_f h^2 sum_k (...) + A K_f h^2 / 12
//                             + h (a + b) B_f + h^2 B_f,
//   with G_t = G, K_t = 0; G_xt <= M + a G, K_xt <= 2 G; G_t2 <= M G, K_t2 <= G^2.
// - A centre coordinate c = int f / V measured as N(f) / N(t) errs by at most
//     (E_f + |c| E_t) / (V - E_t).
// Heights are kept in single precision, so each bound gets 1e-6 relative slack.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/run_job.h"
#include "app/worker_testutil.h"
#include "volume/volume_testutil.h"

namespace {

struct Solid {
  const char* name;
  double a, b;                   // the base rectangle [0, a] x [0, b]
  std::vector<Triangle9> top;    // the top surface over the rectangle
  std::vector<Triangle9> whole;  // the closed solid
  bool zeroOnBorder;             // t = 0 on the rectangle's border
};

struct Exact {
  double volume, x, y, z;
};

// Integrals of t, x t, y t and t^2/2 over the top's plan triangles, each
// linear times linear: int f g = A / 12 (sum f_i g_i + sum f_i sum g_i).
Exact ExactValues(const Solid& s) {
  double v = 0, mx = 0, my = 0, mz = 0;
  for (const Triangle9& t : s.top) {
    const double x[3] = {t.v[0], t.v[3], t.v[6]}, y[3] = {t.v[1], t.v[4], t.v[7]};
    const double z[3] = {t.v[2], t.v[5], t.v[8]};
    const double area = std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) / 2;
    auto integral = [&](const double* f, const double* g) {
      return area / 12 * (f[0] * g[0] + f[1] * g[1] + f[2] * g[2] +
                          (f[0] + f[1] + f[2]) * (g[0] + g[1] + g[2]));
    };
    v += area * (z[0] + z[1] + z[2]) / 3;
    mx += integral(x, z);
    my += integral(y, z);
    mz += integral(z, z) / 2;
  }
  return {v, mx / v, my / v, mz / v};
}

struct Bounds {
  double volume, x, y, z;
};

Bounds ErrorBounds(const Solid& s, const Exact& e, double h) {
  double gradient = 0, highest = 0, kinks = 0;
  std::vector<std::array<double, 4>> seen;  // plan edges counted so far
  for (const Triangle9& t : s.top) {
    const double x[3] = {t.v[0], t.v[3], t.v[6]}, y[3] = {t.v[1], t.v[4], t.v[7]};
    const double z[3] = {t.v[2], t.v[5], t.v[8]};
    const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    const double gx = ((z[1] - z[0]) * (y[2] - y[0]) - (z[2] - z[0]) * (y[1] - y[0])) / det;
    const double gy = ((x[1] - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (z[1] - z[0])) / det;
    gradient = std::fmax(gradient, std::sqrt(gx * gx + gy * gy));
    for (int k = 0; k < 3; ++k) {
      highest = std::fmax(highest, z[k]);
      const int m = (k + 1) % 3;
      const bool onBorder = (x[k] == x[m] && (x[k] == 0 || x[k] == s.a)) ||
                            (y[k] == y[m] && (y[k] == 0 || y[k] == s.b));
      std::array<double, 4> edge = {x[k], y[k], x[m], y[m]};
      if (std::make_pair(x[m], y[m]) < std::make_pair(x[k], y[k]))
        edge = {x[m], y[m], x[k], y[k]};
      if (onBorder || std::find(seen.begin(), seen.end(), edge) != seen.end())
        continue;
      seen.push_back(edge);
      kinks += std::fabs(x[m] - x[k]) + std::fabs(y[m] - y[k]) + 3 * h;
    }
  }
  const double area = s.a * s.b, perimeter = s.a + s.b;
  const double G = gradient, M = highest;
  auto error = [&](double gf, double kf, double border) {
    return std::sqrt(2.0) * gf * h * h * kinks + area * kf * h * h / 12 +
           (h * perimeter + h * h) * border;
  };
  const double borderT = s.zeroOnBorder ? 0 : M;
  const double et = error(G, 0, borderT);
  const double ex = error(M + s.a * G, 2 * G, s.a * borderT);
  const double ey = error(M + s.b * G, 2 * G, s.b * borderT);
  const double ez = error(M * G, G * G, borderT * borderT / 2);
  auto centre = [&](double ef, double c) {
    if (et >= e.volume)
      return HUGE_VAL;  // the grid is too coarse for the bound to say anything
    return (ef + std::fabs(c) * et) / (e.volume - et) + 1e-6 * (std::fabs(c) + 1);
  };
  return {std::sqrt(2.0) * G * h * h * kinks + 1e-6 * e.volume, centre(ex, e.x), centre(ey, e.y),
          centre(ez, e.z)};
}

Exact Measure(const Solid& s, double h) {
  TempDir dir;
  char spacing[32];
  std::snprintf(spacing, sizeof spacing, "%.17g", h);
  WriteFiles(dir.path, {{"tinforge.pl", VolumeParameterText(static_cast<int32_t>(s.whole.size()), spacing)},
                        {"tinforge.poi", TriangleFileText(s.whole)}});
  RunJob(ExchangeDir{dir.path + "/"}, nullptr);
  Exact m{};
  EXPECT_EQ(ReadFileBytes(dir.path + "/tinforge.ret"), "-10");
  EXPECT_EQ(std::sscanf(ReadFileBytes(dir.path + "/tinforge.pl").c_str(), "%lf %lf %lf %lf",
                        &m.volume, &m.x, &m.y, &m.z), 4);
  return m;
}

void AddFace(std::vector<Triangle9>& out, const double* p, const double* q, const double* r) {
  out.push_back({{p[0], p[1], p[2], q[0], q[1], q[2], r[0], r[1], r[2]}});
}

// A pyramid over [0, 12] x [0, 8] with its apex off the grid lines.
Solid Pyramid() {
  Solid s{"pyramid", 12, 8, {}, {}, true};
  const double c[4][3] = {{0, 0, 0}, {12, 0, 0}, {12, 8, 0}, {0, 8, 0}};
  const double apex[3] = {7.3, 3.1, 6};
  for (int k = 0; k < 4; ++k)
    AddFace(s.top, c[k], c[(k + 1) % 4], apex);
  s.whole = s.top;
  AddFace(s.whole, c[0], c[2], c[1]);
  AddFace(s.whole, c[0], c[3], c[2]);
  return s;
}

// A triangular prism lying on a long side: a roof over [0, 12] x [0, 8] with
// its ridge at x = 7.3, height 5, and vertical gables.
Solid RoofPrism() {
  Solid s{"roof prism", 12, 8, {}, {}, false};
  const double e0[3] = {0, 0, 0}, e1[3] = {0, 8, 0}, f0[3] = {12, 0, 0}, f1[3] = {12, 8, 0};
  const double r0[3] = {7.3, 0, 5}, r1[3] = {7.3, 8, 5};
  AddFace(s.top, e0, r0, r1);
  AddFace(s.top, e0, r1, e1);
  AddFace(s.top, r0, f0, f1);
  AddFace(s.top, r0, f1, r1);
  s.whole = s.top;
  AddFace(s.whole, e0, f0, f1);
  AddFace(s.whole, e0, f1, e1);
  AddFace(s.whole, e0, f0, r0);
  AddFace(s.whole, e1, f1, r1);
  return s;
}

// A terrain surface on a 6 by 4 mesh over [0, 12] x [0, 8], heights 3 to 8
// from a fixed generator, closed by walls and a base.
Solid TerrainBlock() {
  Solid s{"terrain block", 12, 8, {}, {}, false};
  const int nx = 6, ny = 4;
  std::vector<double> heights;
  uint32_t seed = 12345;
  for (int k = 0; k < (nx + 1) * (ny + 1); ++k) {
    seed = seed * 1664525u + 1013904223u;
    heights.push_back(3 + 5 * (seed >> 8) / double(1 << 24));
  }
  s.whole = TerrainBlockTriangles(s.a, s.b, nx, ny, heights);
  s.top.assign(s.whole.begin(), s.whole.begin() + 2 * nx * ny);
  return s;
}

TEST(VolumeSolids, ExactValuesOfTheTestSolids) {
  Exact p = ExactValues(Pyramid());
  EXPECT_NEAR(p.volume, 12 * 8 * 6 / 3.0, 1e-9);
  EXPECT_NEAR(p.x, 6 + (7.3 - 6) / 4, 1e-12);
  EXPECT_NEAR(p.y, 4 + (3.1 - 4) / 4, 1e-12);
  EXPECT_NEAR(p.z, 6 / 4.0, 1e-12);
  Exact r = ExactValues(RoofPrism());
  EXPECT_NEAR(r.volume, 12 * 5 / 2.0 * 8, 1e-9);
  EXPECT_NEAR(r.x, (0 + 12 + 7.3) / 3, 1e-12);
  EXPECT_NEAR(r.y, 4, 1e-12);
  EXPECT_NEAR(r.z, 5 / 3.0, 1e-12);
}

TEST(VolumeSolids, ConvergeWithinTheBound) {
  const Solid solids[] = {Pyramid(), RoofPrism(), TerrainBlock()};
  for (const Solid& s : solids) {
    const Exact exact = ExactValues(s);
    for (double h : {0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625}) {
      SCOPED_TRACE(std::string(s.name) + " h = " + std::to_string(h));
      const Exact m = Measure(s, h);
      const Bounds bound = ErrorBounds(s, exact, h);
      EXPECT_LE(std::fabs(m.volume - exact.volume), bound.volume);
      EXPECT_LE(std::fabs(m.x - exact.x), bound.x);
      EXPECT_LE(std::fabs(m.y - exact.y), bound.y);
      EXPECT_LE(std::fabs(m.z - exact.z), bound.z);
    }
    // The bound is not empty: at the finest grid it pins the volume to 0.1%.
    EXPECT_LT(ErrorBounds(s, exact, 0.015625).volume, 1e-3 * exact.volume) << s.name;
  }
}

}  // namespace
