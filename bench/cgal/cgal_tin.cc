// The peer measurement for the triangulation: CGAL's Delaunay triangulation
// (dt) or constrained Delaunay triangulation with the breaklines as
// constraints, cut to the boundary and holes (cdt), on a job directory's
// points, every triangle handed to a sink that only counts and checksums.
// Usage: cgal_tin DIR dt|cdt
// Prints one line of name=value: reading and triangulation seconds, triangle
// count, and the peak resident memory before and after the triangulation.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/probe_common.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<double, Kernel>;  // z

using Delaunay =
    CGAL::Delaunay_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<VertexBase>>;

// Each face carries its nesting depth: 0 outside the boundary, 1 inside it,
// 2 inside a hole, found by crossing constrained edges from the infinite face.
using FaceBase = CGAL::Triangulation_face_base_with_info_2<
    int, Kernel, CGAL::Constrained_triangulation_face_base_2<Kernel>>;
using Constrained = CGAL::Constrained_Delaunay_triangulation_2<
    Kernel, CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>>;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(2);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whitespace-separated numbers, read the way the job files are written.
struct Numbers {
  std::string text;
  const char* at;
  explicit Numbers(std::string t) : text(std::move(t)), at(text.c_str()) {}
  double Next() {
    char* end;
    double v = std::strtod(at, &end);
    if (end == at) {
      std::fprintf(stderr, "short or bad job file\n");
      std::exit(2);
    }
    at = end;
    return v;
  }
};

template <typename Face>
void HandFace(TriangleTally& sink, const Face& f) {
  double corners[9];
  for (int i = 0; i < 3; ++i) {
    const auto& v = *f->vertex(i);
    corners[3 * i] = v.point().x();
    corners[3 * i + 1] = v.point().y();
    corners[3 * i + 2] = v.info();
  }
  sink.Take(corners);
}

// Flood fill over the faces: crossing a constrained edge goes one level deeper.
void MarkNesting(Constrained& cdt) {
  for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
    f->info() = -1;
  std::deque<Constrained::Face_handle> border{cdt.infinite_face()};
  int level = 0;
  while (!border.empty()) {
    std::deque<Constrained::Face_handle> next;
    while (!border.empty()) {
      Constrained::Face_handle start = border.front();
      border.pop_front();
      if (start->info() != -1)
        continue;
      std::deque<Constrained::Face_handle> queue{start};
      start->info() = level;
      while (!queue.empty()) {
        Constrained::Face_handle f = queue.front();
        queue.pop_front();
        for (int i = 0; i < 3; ++i) {
          Constrained::Face_handle n = f->neighbor(i);
          if (n->info() != -1)
            continue;
          if (cdt.is_constrained(Constrained::Edge(f, i))) {
            next.push_back(n);
          } else {
            n->info() = level;
            queue.push_back(n);
          }
        }
      }
    }
    border.swap(next);
    ++level;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "dt") != 0 && std::strcmp(argv[2], "cdt") != 0)) {
    std::fprintf(stderr, "usage: cgal_tin DIR dt|cdt\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const bool constrained = std::strcmp(argv[2], "cdt") == 0;

  auto start = std::chrono::steady_clock::now();
  Numbers parameters(ReadWhole(dir + "tinforge.pl"));
  const long pointCount = static_cast<long>(parameters.Next());
  const long lineCount = static_cast<long>(parameters.Next());
  std::vector<std::pair<Point, double>> points;
  points.reserve(pointCount);
  {
    Numbers text(ReadWhole(dir + "tinforge.poi"));
    for (long i = 0; i < pointCount; ++i) {
      double x = text.Next(), y = text.Next(), z = text.Next();
      points.emplace_back(Point(x, y), z);
    }
  }
  std::vector<std::pair<Point, Point>> segments;
  if (constrained && lineCount > 0) {
    Numbers text(ReadWhole(dir + "tinforge.lin"));
    for (long i = 0; i < lineCount; ++i) {
      text.Next();  // line code: the nesting of the rings tells boundary from hole
      double x1 = text.Next(), y1 = text.Next();
      text.Next();
      double x2 = text.Next(), y2 = text.Next();
      text.Next();
      segments.emplace_back(Point(x1, y1), Point(x2, y2));
    }
  }
  const double readSeconds = SecondsSince(start);
  const long peakBefore = PeakKilobytes();

  TriangleTally sink;
  const double cpuStart = CpuSeconds();
  start = std::chrono::steady_clock::now();
  double buildSeconds = 0;
  if (!constrained) {
    Delaunay dt;
    dt.insert(points.begin(), points.end());
    buildSeconds = SecondsSince(start);
    for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f)
      HandFace(sink, f);
  } else {
    Constrained cdt;
    cdt.insert(points.begin(), points.end());
    Constrained::Face_handle hint;
    for (const auto& s : segments) {
      Constrained::Vertex_handle a = cdt.insert(s.first, hint);
      Constrained::Vertex_handle b = cdt.insert(s.second, a->face());
      hint = b->face();
      if (a != b)
        cdt.insert_constraint(a, b);
    }
    buildSeconds = SecondsSince(start);
    if (!segments.empty())
      MarkNesting(cdt);
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
      if (segments.empty() || f->info() % 2 == 1)
        HandFace(sink, f);
  }
  const double tinSeconds = SecondsSince(start);
  const double tinCpu = CpuSeconds() - cpuStart;
  std::printf("read_s=%.4f tin_s=%.4f tin_cpu_s=%.4f build_s=%.4f triangles=%lld checksum=%016llx "
              "peak_before_kb=%ld peak_kb=%ld\n",
              readSeconds, tinSeconds, tinCpu, buildSeconds, static_cast<long long>(sink.triangles),
              static_cast<unsigned long long>(sink.checksum), peakBefore, PeakKilobytes());
  return 0;
}
