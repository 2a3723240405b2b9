// Writes benchmark jobs from a fixed seed: survey points (uniform, clustered,
// grid or terrain-like, with an optional boundary and holes) as a triangulation
// job, or a terrain surface of triangles as a band job.
//
// Usage: bench_inputs points KIND COUNT DIR [--seed S] [--boundary] [--boundary-vertices V] [--holes H] [--option O]
//        bench_inputs bands TRIANGLES DIR [--seed S]
// KIND is uniform, clustered, grid or terrain; holes come with the boundary. The same arguments always give
// the same bytes: coordinates are whole millimetres drawn from our own
// generator, so no library's distribution enters the files.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/splitmix_random.h"

namespace {

// A projected site 2 km by 1.5 km; all lengths below are millimetres.
constexpr int64_t kX0 = 512000000, kY0 = 5403000000;
constexpr int64_t kWidth = 2000000, kDepth = 1500000;
constexpr double kPi = 3.14159265358979323846;

using Random = SplitMixRandom;

struct Hill {
  double x, y, height, radius;
};

// A smooth landscape over the site: a tilted plane, hills and hollows, a
// winding valley and a little ripple. Metres in, metres out.
struct Terrain {
  std::vector<Hill> hills;
  explicit Terrain(Random& random) {
    for (int i = 0; i < 12; ++i)
      hills.push_back({random.Uniform(0, kWidth / 1000.0), random.Uniform(0, kDepth / 1000.0),
                       random.Uniform(-25, 60), random.Uniform(80, 350)});
  }
  double Height(double x, double y) const {
    double z = 310.0 + 0.015 * x - 0.008 * y;
    for (const Hill& h : hills)
      z += h.height * std::exp(-((x - h.x) * (x - h.x) + (y - h.y) * (y - h.y)) /
                               (2 * h.radius * h.radius));
    double valley = 700.0 + 180.0 * std::sin(x / 310.0);
    z -= 18.0 * std::exp(-(y - valley) * (y - valley) / (2 * 60.0 * 60.0));
    return z + 1.5 * std::sin(x / 37.0) * std::cos(y / 53.0);
  }
};

struct Millimetres {
  int64_t x, y, z;  // site-local plan position, absolute height
};

int64_t ToMillimetres(double metres) { return std::llround(metres * 1000.0); }

Millimetres OnTerrain(const Terrain& terrain, int64_t x, int64_t y) {
  return {x, y, ToMillimetres(terrain.Height(x / 1000.0, y / 1000.0))};
}

bool OnSite(double x, double y) { return x >= 0 && x <= kWidth && y >= 0 && y <= kDepth; }

// Writes v millimetres as metres with three decimals.
char* PutMetres(char* out, int64_t v) {
  if (v < 0) {
    *out++ = '-';
    v = -v;
  }
  char digits[24];
  int n = 0;
  int64_t whole = v / 1000, frac = v % 1000;
  do {
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole);
  while (n)
    *out++ = digits[--n];
  *out++ = '.';
  *out++ = static_cast<char>('0' + frac / 100);
  *out++ = static_cast<char>('0' + frac / 10 % 10);
  *out++ = static_cast<char>('0' + frac % 10);
  return out;
}

char* PutCorner(char* out, const Millimetres& p) {
  out = PutMetres(out, kX0 + p.x);
  *out++ = ' ';
  out = PutMetres(out, kY0 + p.y);
  *out++ = ' ';
  return PutMetres(out, p.z);
}

struct Writer {
  FILE* file;
  std::vector<char> buffer = std::vector<char>(1 << 20);
  size_t used = 0;
  char* Room() {
    if (used + 512 > buffer.size()) {
      std::fwrite(buffer.data(), 1, used, file);
      used = 0;
    }
    return buffer.data() + used;
  }
  void Done(char* end) { used = static_cast<size_t>(end - buffer.data()); }
  bool Close() {
    std::fwrite(buffer.data(), 1, used, file);
    return std::fclose(file) == 0;
  }
};

FILE* OpenFor(const std::string& dir, const char* name) {
  FILE* f = std::fopen((std::filesystem::path(dir) / name).string().c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "cannot write %s in %s\n", name, dir.c_str());
    std::exit(2);
  }
  return f;
}

std::vector<Millimetres> Uniform(int64_t count, Random& random, const Terrain& terrain) {
  std::vector<Millimetres> points;
  points.reserve(count);
  while (static_cast<int64_t>(points.size()) < count)
    points.push_back(OnTerrain(terrain, static_cast<int64_t>(random.Uniform() * kWidth),
                               static_cast<int64_t>(random.Uniform() * kDepth)));
  return points;
}

// Most points in Gaussian clusters of very different spread, the rest thin
// background: dense spots beside empty stretches.
std::vector<Millimetres> Clustered(int64_t count, Random& random, const Terrain& terrain) {
  struct Cluster {
    double x, y, sigma;
  };
  std::vector<Cluster> clusters;
  for (int i = 0; i < 64; ++i)
    clusters.push_back({random.Uniform(0, kWidth), random.Uniform(0, kDepth),
                        random.Uniform(5000, 80000)});
  std::vector<Millimetres> points;
  points.reserve(count);
  while (static_cast<int64_t>(points.size()) < count) {
    double x, y;
    if (random.Uniform() < 0.1) {
      x = random.Uniform() * kWidth;
      y = random.Uniform() * kDepth;
    } else {
      const Cluster& c = clusters[random.Next() % clusters.size()];
      x = c.x + c.sigma * random.Gauss();
      y = c.y + c.sigma * random.Gauss();
    }
    if (OnSite(x, y))
      points.push_back(OnTerrain(terrain, std::llround(x), std::llround(y)));
  }
  return points;
}

// Rows of equally spaced points (whole millimetres, so rows and columns are
// exactly straight and every cell's corners are cocircular), filled row by row.
std::vector<Millimetres> Grid(int64_t count, const Terrain& terrain) {
  int64_t columns = static_cast<int64_t>(std::ceil(std::sqrt(double(count) * kWidth / kDepth)));
  int64_t step = kWidth / columns;
  std::vector<Millimetres> points;
  points.reserve(count);
  for (int64_t i = 0; static_cast<int64_t>(points.size()) < count; ++i)
    points.push_back(OnTerrain(terrain, (i % columns) * step, (i / columns) * step));
  return points;
}

// A field survey: open ground, dense patches and points along survey lines.
std::vector<Millimetres> Survey(int64_t count, Random& random, const Terrain& terrain) {
  struct Patch {
    double x, y, r;
  };
  struct Line {
    double y0, slope;
  };
  std::vector<Patch> patches;
  for (int i = 0; i < 8; ++i)
    patches.push_back({random.Uniform(0, kWidth), random.Uniform(0, kDepth),
                       random.Uniform(30000, 120000)});
  std::vector<Line> lines;
  for (int i = 0; i < 5; ++i)
    lines.push_back({random.Uniform(0, kDepth), random.Uniform(-0.3, 0.3)});
  std::vector<Millimetres> points;
  points.reserve(count);
  while (static_cast<int64_t>(points.size()) < count) {
    double kind = random.Uniform(), x, y;
    if (kind < 0.55) {
      x = random.Uniform() * kWidth;
      y = random.Uniform() * kDepth;
    } else if (kind < 0.8) {
      const Patch& p = patches[random.Next() % patches.size()];
      x = p.x + p.r * random.Gauss();
      y = p.y + p.r * random.Gauss();
    } else {
      const Line& l = lines[random.Next() % lines.size()];
      x = random.Uniform() * kWidth;
      y = l.y0 + l.slope * x + 1500 * random.Gauss();
    }
    if (OnSite(x, y))
      points.push_back(OnTerrain(terrain, std::llround(x), std::llround(y)));
  }
  return points;
}

// A closed polygon around (cx, cy), star-shaped so it never crosses itself:
// vertex i at angle 2*pi*i/count and a radius that wobbles around radius.
std::vector<Millimetres> StarPolygon(double cx, double cy, double rx, double ry, int count,
                                     double wobble, Random& random, const Terrain& terrain) {
  std::vector<Millimetres> ring;
  double phase = random.Uniform(0, 2 * kPi);
  for (int i = 0; i < count; ++i) {
    double a = 2 * kPi * i / count;
    double r = 1.0 + wobble * (0.6 * std::sin(3 * a + phase) + 0.4 * random.Uniform(-1, 1));
    ring.push_back(OnTerrain(terrain, std::llround(cx + rx * r * std::cos(a)),
                             std::llround(cy + ry * r * std::sin(a))));
  }
  return ring;
}

struct Segment {
  int code;
  Millimetres a, b;
};

void AddRing(std::vector<Segment>& segments, const std::vector<Millimetres>& ring, int code) {
  for (size_t i = 0; i < ring.size(); ++i)
    segments.push_back({code, ring[i], ring[(i + 1) % ring.size()]});
}

int WritePoints(const std::string& kind, int64_t count, const std::string& dir, uint64_t seed,
                bool boundary, int holes, int option, int boundaryVertices) {
  Random random{seed};
  Terrain terrain(random);
  std::vector<Millimetres> points;
  if (kind == "uniform")
    points = Uniform(count, random, terrain);
  else if (kind == "clustered")
    points = Clustered(count, random, terrain);
  else if (kind == "grid")
    points = Grid(count, terrain);
  else if (kind == "terrain")
    points = Survey(count, random, terrain);
  else {
    std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
    return 2;
  }

  // The boundary (line code 1) and the holes (codes 2 and up) are closed
  // rings whose vertices are survey points too, so every segment end matches
  // a point of the file.
  std::vector<Segment> segments;
  if (boundary || holes > 0) {
    const double cx = kWidth / 2.0, cy = kDepth / 2.0;
    std::vector<Millimetres> outer =
        StarPolygon(cx, cy, 0.45 * kWidth, 0.45 * kDepth, boundaryVertices, 0.08, random, terrain);
    AddRing(segments, outer, 1);
    points.insert(points.end(), outer.begin(), outer.end());
    struct Disc {
      double x, y, r;
    };
    std::vector<Disc> placed;  // keeps the holes apart
    for (int h = 0, tries = 0; h < holes && tries < 10000; ++tries) {
      double r = random.Uniform(20000, 70000);
      double x = cx + random.Uniform(-0.55, 0.55) * 0.45 * kWidth;
      double y = cy + random.Uniform(-0.55, 0.55) * 0.45 * kDepth;
      bool clear = true;
      for (const Disc& o : placed)
        clear = clear && std::sqrt((x - o.x) * (x - o.x) + (y - o.y) * (y - o.y)) >
                             1.2 * (r + o.r) + 10000;
      if (!clear)
        continue;
      placed.push_back({x, y, r});
      std::vector<Millimetres> ring =
          StarPolygon(x, y, r, r, 12 + static_cast<int>(random.Next() % 13), 0.15, random, terrain);
      AddRing(segments, ring, 2 + h);
      points.insert(points.end(), ring.begin(), ring.end());
      ++h;
    }
  }

  std::filesystem::create_directories(dir);
  Writer poi{OpenFor(dir, "tinforge.poi")};
  for (const Millimetres& p : points) {
    char* out = PutCorner(poi.Room(), p);
    *out++ = '\r';
    *out++ = '\n';
    poi.Done(out);
  }
  Writer lin{OpenFor(dir, "tinforge.lin")};
  for (const Segment& s : segments) {
    char* out = lin.Room();
    out += std::snprintf(out, 16, "%d ", s.code);
    out = PutCorner(out, s.a);
    *out++ = ' ';
    out = PutCorner(out, s.b);
    *out++ = '\r';
    *out++ = '\n';
    lin.Done(out);
  }
  FILE* pl = OpenFor(dir, "tinforge.pl");
  std::fprintf(pl, "%zu %zu\r\n", points.size(), segments.size());
  FILE* tot = OpenFor(dir, "tinforge.tot");
  std::fprintf(tot, "%d\r\n", option);
  bool ok = poi.Close() & lin.Close();
  ok = (std::fclose(pl) == 0) & ok;
  ok = (std::fclose(tot) == 0) & ok;
  if (segments.empty())
    std::filesystem::remove(std::filesystem::path(dir) / "tinforge.lin");
  std::printf("%zu points, %zu breaklines\n", points.size(), segments.size());
  return ok ? 0 : 1;
}

// A band job: the terrain on a jittered grid, two triangles a cell, with the
// band range spanning the heights.
int WriteBands(int64_t triangles, const std::string& dir, uint64_t seed) {
  Random random{seed};
  Terrain terrain(random);
  int64_t columns = static_cast<int64_t>(std::ceil(std::sqrt(triangles / 2.0 * kWidth / kDepth)));
  int64_t rows = (triangles / 2 + columns - 1) / columns;
  int64_t step = kWidth / columns;
  std::vector<Millimetres> nodes;
  nodes.reserve((columns + 1) * (rows + 1));
  for (int64_t j = 0; j <= rows; ++j)
    for (int64_t i = 0; i <= columns; ++i) {
      bool inner = i > 0 && i < columns && j > 0 && j < rows;
      int64_t jitter = inner ? step / 4 : 0;
      int64_t dx = jitter ? static_cast<int64_t>(random.Next() % (2 * jitter)) - jitter : 0;
      int64_t dy = jitter ? static_cast<int64_t>(random.Next() % (2 * jitter)) - jitter : 0;
      nodes.push_back(OnTerrain(terrain, i * step + dx, j * step + dy));
    }
  int64_t low = INT64_MAX, high = INT64_MIN;
  for (const Millimetres& n : nodes) {
    low = std::min(low, n.z);
    high = std::max(high, n.z);
  }
  std::filesystem::create_directories(dir);
  Writer poi{OpenFor(dir, "tinforge.poi")};
  int64_t written = 0;
  auto put = [&](const Millimetres& a, const Millimetres& b, const Millimetres& c) {
    if (written == triangles)
      return;
    char* out = PutCorner(poi.Room(), a);
    *out++ = ' ';
    out = PutCorner(out, b);
    *out++ = ' ';
    out = PutCorner(out, c);
    *out++ = '\r';
    *out++ = '\n';
    poi.Done(out);
    ++written;
  };
  for (int64_t j = 0; j < rows; ++j)
    for (int64_t i = 0; i < columns; ++i) {
      const Millimetres& a = nodes[j * (columns + 1) + i];
      const Millimetres& b = nodes[j * (columns + 1) + i + 1];
      const Millimetres& c = nodes[(j + 1) * (columns + 1) + i + 1];
      const Millimetres& d = nodes[(j + 1) * (columns + 1) + i];
      put(a, b, c);
      put(a, c, d);
    }
  FILE* pl = OpenFor(dir, "tinforge.pl");
  std::fprintf(pl, "%lld -97 %.3f %.3f 1 30 40 50 2 62 72 3 92 122 4 142 152 5 6\r\n",
               static_cast<long long>(written), low / 1000.0, high / 1000.0);
  bool ok = poi.Close() & (std::fclose(pl) == 0);
  std::printf("%lld triangles\n", static_cast<long long>(written));
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  uint64_t seed = 1;
  bool boundary = false;
  int holes = 0, option = 1, boundaryVertices = 240;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--seed" && i + 1 < args.size())
      seed = std::strtoull(args[++i].c_str(), nullptr, 10);
    else if (args[i] == "--boundary")
      boundary = true;
    else if (args[i] == "--boundary-vertices" && i + 1 < args.size())
      boundaryVertices = std::atoi(args[++i].c_str());
    else if (args[i] == "--holes" && i + 1 < args.size())
      holes = std::atoi(args[++i].c_str());
    else if (args[i] == "--option" && i + 1 < args.size())
      option = std::atoi(args[++i].c_str());
    else
      positional.push_back(args[i]);
  }
  if (positional.size() == 4 && positional[0] == "points")
    return WritePoints(positional[1], std::strtoll(positional[2].c_str(), nullptr, 10),
                       positional[3], seed, boundary, holes, option, boundaryVertices);
  if (positional.size() == 3 && positional[0] == "bands")
    return WriteBands(std::strtoll(positional[1].c_str(), nullptr, 10), positional[2], seed);
  std::fprintf(stderr,
               "usage: bench_inputs points uniform|clustered|grid|terrain COUNT DIR [--seed S] "
               "[--boundary] [--boundary-vertices V] [--holes H] [--option O]\n"
               "       bench_inputs bands TRIANGLES DIR [--seed S]\n");
  return 2;
}
