// Runs many random jobs through the fast third-point search and through the
// written walk and stops at the first job where the two differ in any bit.
// Usage: search_compare COUNT [SEED=1] [FIRST=0]   (jobs FIRST .. FIRST+COUNT-1)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "exchange/result_code.h"

// Bench programs link the core library alone: the job generators and the
// comparison come from the test helpers, compiled in here.
#include "tin/tin_testutil.cc"

namespace {

// The number of job kinds. Draw picks a kind as a raw draw modulo this, and every tally vector
// holds one entry per kind, indexed by the kind's value.
constexpr int kKinds = static_cast<int>(JobKind::kCount);

// One job is a function of the seed and its index alone, so that any job
// can be run again by itself.
struct JobDraw : JobRandom {
  // Log-uniform between lo and hi.
  int Between(double lo, double hi) {
    // The exponent is spread evenly between log lo and log hi, and the result is truncated toward
    // zero. For lo 3, hi 200 and Uniform giving 0.5 it is exp((log 3 + log 200) / 2) = sqrt(600) ≈
    // 24.5, so 24.
    return static_cast<int>(std::exp(std::log(lo) + Uniform() * (std::log(hi) - std::log(lo))));
  }
};

// Everything needed to rebuild one job: Build turns it into a TinJob, and the failure report
// prints its fields.
struct JobSpec {
  JobKind kind;
  int count;
  int32_t option;
  uint64_t jobSeed;
  int extraSegments;
};

// Sizes skewed small: the written walk under option 2, and fronts that run
// into a full edge list, take time that grows with the square of the count.
JobSpec Draw(uint64_t seed, uint64_t index) {
  // Seed and index are each multiplied by their own odd constant and mixed, so neighbouring
  // indexes give unrelated streams. The +1 keeps index 0 from multiplying to zero and leaving only
  // the seed's term.
  JobDraw d{seed * 0x9e3779b97f4a7c15ull ^ (index + 1) * 0xd1b54a32d192ed03ull};
  JobSpec spec;
  spec.kind = static_cast<JobKind>(d.Next() % kKinds);
  // About 62% of jobs take 3 to 199 points, 33% take 200 to 1999, 4.7% take 2000 to 7999, and 0.3%
  // take 8000 to 20000.
  const double u = d.Uniform();
  if (u < 0.62)
    spec.count = d.Between(3, 200);
  else if (u < 0.95)
    spec.count = d.Between(200, 2000);
  else if (u < 0.997)
    spec.count = d.Between(2000, 8000);
  else
    spec.count = d.Between(8000, 20001);
  // Option 0, 1 or 2, which also indexes KindTally::options.
  spec.option = static_cast<int32_t>(d.Next() % 3);
  // Build seeds both MakeJob and its own segment draws from this value, so the spec alone fixes
  // the job.
  spec.jobSeed = d.Next();
  // Some jobs of every kind get breaklines between their own points too.
  spec.extraSegments = d.Uniform() < 0.2 ? 1 + static_cast<int>(d.Next() % 12) : 0;
  return spec;
}

// The extra breaklines come from a second stream, seeded from jobSeed xor a constant, rather than
// from Draw's stream.
TinJob Build(const JobSpec& spec) {
  TinJob job = MakeJob(spec.kind, spec.count, spec.jobSeed, spec.option);
  JobDraw d{spec.jobSeed ^ 0x5851f42d4c957f2dull};
  const size_t n = job.points.size();
  // The n >= 2 guard keeps the modulo below off an empty point list. Both ends may pick the same
  // point, giving a zero-length segment. The class code drawn for each is 0 to 3.
  for (int i = 0; i < spec.extraSegments && n >= 2; ++i) {
    const Point3& a = job.points[d.Next() % n];
    const Point3& b = job.points[d.Next() % n];
    job.breaklines.push_back(
        BreakLine{a.x, a.y, a.z, b.x, b.y, b.z, static_cast<int16_t>(d.Next() % 4)});
  }
  // lineClassCount is taken over the final list, the extra segments included.
  job.lineClassCount = CountLineCodes(job.breaklines);
  return job;
}

// Per-kind counts. Each worker fills its own vector without locking and adds it into total under
// the lock only once it leaves its loop.
struct KindTally {
  // withBreaklines counts jobs that have any breakline, not lines.
  int64_t jobs = 0, points = 0, triangles = 0, withBreaklines = 0;
  int64_t options[3] = {0, 0, 0};
  // Result of the written run only, split into 0, kCodeEdgeListFull and anything else, matching
  // the ok/-22/other column.
  int64_t succeeded = 0, listFull = 0, otherResult = 0;
  // Wall time of the two triangulations of each job; drawing and building the job are not
  // included.
  double seconds = 0;
  void Add(const KindTally& o) {
    jobs += o.jobs;
    points += o.points;
    triangles += o.triangles;
    withBreaklines += o.withBreaklines;
    for (int i = 0; i < 3; ++i)
      options[i] += o.options[i];
    succeeded += o.succeeded;
    listFull += o.listFull;
    otherResult += o.otherResult;
    seconds += o.seconds;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: search_compare COUNT [SEED=1] [FIRST=0]\n");
    return 2;
  }
  // A non-numeric COUNT parses as 0, which runs no job and reports no difference.
  const uint64_t count = std::strtoull(argv[1], nullptr, 10);
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  const uint64_t first = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 0;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };

  // Workers take indexes with an atomic fetch-add, so each index runs once. stop is raised at the
  // first difference, and done counts finished jobs for the progress lines.
  std::atomic<uint64_t> next{first};
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> done{0};
  std::mutex lock;
  std::vector<KindTally> total(kKinds);
  // UINT64_MAX means no difference was found.
  uint64_t failedIndex = UINT64_MAX;
  std::string failure;

  auto worker = [&] {
    std::vector<KindTally> tally(kKinds);
    for (;;) {
      const uint64_t index = next++;
      // stop is checked only before an index is taken, so a job already taken always runs to its
      // end.
      if (index >= first + count || stop)
        break;
      const JobSpec spec = Draw(seed, index);
      const TinJob job = Build(spec);
      const auto t0 = std::chrono::steady_clock::now();
      const TriangulationRun fast = TriangulateJob(job, SearchKind::kFast);
      const TriangulationRun written = TriangulateJob(job, SearchKind::kWritten);
      KindTally& k = tally[static_cast<size_t>(spec.kind)];
      k.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++k.jobs;
      k.points += static_cast<int64_t>(job.points.size());
      // Triangles come from the written run; the fast run is used only for the comparison.
      k.triangles += static_cast<int64_t>(written.triangles.size());
      k.withBreaklines += job.breaklines.empty() ? 0 : 1;
      ++k.options[spec.option];
      if (written.result == 0)
        ++k.succeeded;
      else if (written.result == kCodeEdgeListFull)
        ++k.listFull;
      else
        ++k.otherResult;
      const std::string difference = RunDifference(fast, written);
      if (!difference.empty()) {
        std::lock_guard<std::mutex> guard(lock);
        // Indexes are handed out in order and taken jobs always finish, so every index below a
        // failing one is run. Keeping the smallest makes the report name the first failing job
        // even when a later one differed first.
        if (index < failedIndex) {
          failedIndex = index;
          failure = difference;
        }
        stop = true;
      }
      // A progress line every 10000 finished jobs, printed under the lock so lines from the two
      // threads never interleave.
      const uint64_t finished = ++done;
      if (finished % 10000 == 0) {
        std::lock_guard<std::mutex> guard(lock);
        std::printf("%llu jobs, %.0f s\n", static_cast<unsigned long long>(finished), elapsed());
        std::fflush(stdout);
      }
    }
    // total is read only after every thread has joined, so this single merge per worker is all the
    // locking it needs.
    std::lock_guard<std::mutex> guard(lock);
    for (int i = 0; i < kKinds; ++i)
      total[static_cast<size_t>(i)].Add(tally[static_cast<size_t>(i)]);
  };
  // hardware_concurrency may return 0; the max turns that into one thread, and the min caps the
  // pool at two.
  const unsigned threads = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i)
    pool.emplace_back(worker);
  for (std::thread& t : pool)
    t.join();

  KindTally all;
  std::printf("%-24s %7s %10s %11s %6s %17s %17s %9s\n", "kind", "jobs", "points", "triangles",
              "lines", "option 0/1/2", "ok/-22/other", "seconds");
  for (int i = 0; i < kKinds; ++i) {
    const KindTally& k = total[static_cast<size_t>(i)];
    all.Add(k);
    std::printf("%-24s %7lld %10lld %11lld %6lld %5lld/%5lld/%5lld %5lld/%5lld/%5lld %9.1f\n",
                JobKindName(static_cast<JobKind>(i)), static_cast<long long>(k.jobs),
                static_cast<long long>(k.points), static_cast<long long>(k.triangles),
                static_cast<long long>(k.withBreaklines), static_cast<long long>(k.options[0]),
                static_cast<long long>(k.options[1]), static_cast<long long>(k.options[2]),
                static_cast<long long>(k.succeeded), static_cast<long long>(k.listFull),
                static_cast<long long>(k.otherResult), k.seconds);
  }
  std::printf("%llu jobs from seed %llu (first %llu), %lld points, %lld triangles, %.0f s on %u "
              "threads\n",
              static_cast<unsigned long long>(all.jobs), static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(first), static_cast<long long>(all.points),
              static_cast<long long>(all.triangles), elapsed(), threads);
  if (failedIndex == UINT64_MAX) {
    std::printf("no difference\n");
    return 0;
  }
  // The spec is drawn again from seed and index alone, which is why the printed command
  // search_compare 1 SEED INDEX reruns just this job.
  const JobSpec spec = Draw(seed, failedIndex);
  std::printf("DIFFERENCE in job %llu of seed %llu (search_compare 1 %llu %llu): %s, %d points, "
              "option %d, %d extra segments\n  %s\n",
              static_cast<unsigned long long>(failedIndex), static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(failedIndex),
              JobKindName(spec.kind), spec.count, spec.option, spec.extraSegments,
              failure.c_str());
  // Flushed so the report is out before ShrinkSearchDifference starts.
  std::fflush(stdout);
  const TinJob smallest = ShrinkSearchDifference(Build(spec));
  std::printf("smallest job found that shows it (%s):\n%s", CompareSearches(smallest).c_str(),
              JobText(smallest).c_str());
  // Exit status 1 marks a difference, 0 none, and 2 bad usage.
  return 1;
}
