// The worker in an address space too small for its job, at limits that run
// out at different moments (the point array, the point cells, the front in
// mid-run): every run ends with a defined result code and leaves only
// complete drawings, never tinforge.trm or a half-written file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "app/worker_testutil.h"

namespace {

// Runs the worker on dir with its address space limited to bytes; its exit
// status, or -1 when it did not end normally (a crash).
int RunLimited(const std::string& dir, rlim_t bytes) {
  const pid_t child = fork();
  if (child == 0) {
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
    execl(TINFORGE_EXE, TINFORGE_EXE, dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

std::string UniformPointText(int count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1000.0);
  std::string text;
  char line[96];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "%.3f %.3f %.3f\n", u(rng), u(rng), u(rng) / 10);
    text += line;
  }
  return text;
}

TEST(MemoryLimit, RunningOutEndsWithACodeAndCompleteDrawings) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limits allow";
#endif
  constexpr int kPoints = 200000;
  const FileSet inputs = {{"tinforge.pl", std::to_string(kPoints) + " 0"},
                          {"tinforge.poi", UniformPointText(kPoints, 7)},
                          {"tinforge.tot", "1"}};
  // Codes of a triangulation that runs out of memory somewhere on its way.
  const std::set<std::string> memoryCodes = {"-5", "-23", "-26", "-27", "-3"};
  std::set<std::string> seen;
  for (rlim_t megabytes : {8, 16, 24, 28, 1024}) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    TempDir dir;
    WriteFiles(dir.path, inputs);
    ASSERT_EQ(RunLimited(dir.path, megabytes << 20), 1) << "the worker did not end normally";
    const FileSet files = ReadDirectory(dir.path);
    EXPECT_EQ(files.count("tinforge.trm"), 0u);
    EXPECT_EQ(files.count("tinforge.re"), 0u);
    // Too little memory to start at all may leave no result file; any
    // result that is there is whole and one of the defined codes.
    std::string code;
    if (files.count("tinforge.ret")) {
      code = files.at("tinforge.ret");
      while (!code.empty() && (code.back() == '\n' || code.back() == '\r'))
        code.pop_back();
      EXPECT_TRUE(memoryCodes.count(code) || std::stoll(code) >= 0) << code;
      seen.insert(code);
    }
    int faces = 0;
    for (const auto& [name, bytes] : files) {
      if (name.rfind("tinforge", 0) != 0 || name.size() < 5 ||
          name.compare(name.size() - 4, 4, ".dxf") != 0)
        continue;
      SCOPED_TRACE(name);
      // A complete drawing ends with the end-of-file group: 0, EOF.
      ASSERT_GE(bytes.size(), 8u);
      EXPECT_EQ(bytes.substr(bytes.size() - 8), "\r\n0\r\nEOF") << "a drawing was cut short";
      faces += CountFaces(bytes);
    }
    if (!code.empty() && std::stoll(code) >= 0) {
      EXPECT_EQ(faces, std::stoll(code));
    }
  }
  // The limits reach both ends: a job refused for memory and a finished one.
  EXPECT_TRUE(seen.count("-26") || seen.count("-5") || seen.count("-27") || seen.count("-23"));
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                          [](const std::string& c) { return !c.empty() && c[0] != '-'; }));
}

}  // namespace
