// The worker killed at random moments of a large triangulation, with a
// watcher polling the exchange directory meanwhile: whatever appears under a
// published name (numbered drawings, the result file) is always complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "app/worker_testutil.h"

namespace {

// The prologue every numbered drawing must start with, compared as a prefix; sizeof minus one
// leaves out the terminating null.
const char kDrawingStart[] = "0\r\nSECTION\r\n  2\r\nHEADER\r\n";
const char kDrawingEnd[] = "\r\n0\r\nENDSEC\r\n0\r\nEOF";

// True when text is digits, after an optional minus sign.
bool IsInteger(const std::string& text) {
  // start skips one leading minus, and the size test rejects an empty text or a lone minus: "-28"
  // passes, "-" and "" do not.
  size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

// Accepts names like tinforge12.dxf: the head, the tail and at least one character between them
// that IsInteger accepts; "tinforge.dxf" fails the length test.
bool IsNumberedDrawing(const std::string& name) {
  const std::string head = "tinforge", tail = ".dxf";
  return name.size() > head.size() + tail.size() && name.compare(0, head.size(), head) == 0 &&
         name.compare(name.size() - tail.size(), tail.size(), tail) == 0 &&
         IsInteger(name.substr(head.size(), name.size() - head.size() - tail.size()));
}

// Empty when the published file is complete, otherwise what is wrong with it.
std::string CheckPublished(const std::string& name, const std::string& bytes) {
  // A result file caught mid-write, empty or holding only "-", fails the integer test.
  if (name == "tinforge.ret")
    return IsInteger(bytes) ? "" : "incomplete result file";
  // Any other name, such as the inputs or the drawing in progress, is not published and is not
  // checked.
  if (!IsNumberedDrawing(name))
    return "";
  if (bytes.compare(0, sizeof kDrawingStart - 1, kDrawingStart) != 0)
    return "drawing without prologue";
  // The size test comes first so that the offset computed for the suffix comparison cannot wrap
  // below zero.
  if (bytes.size() < sizeof kDrawingEnd ||
      bytes.compare(bytes.size() - (sizeof kDrawingEnd - 1), std::string::npos, kDrawingEnd) != 0)
    return "drawing without epilogue";
  if (CountFaces(bytes) > 25000)
    return "drawing with more than 25000 faces";
  return "";
}

// Reports only the first faulty file, as "name: problem"; an error opening the directory leaves
// the loop empty and the result "".
std::string CheckDirectory(const std::string& dir) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    std::string name = entry.path().filename().string();
    std::string problem = CheckPublished(name, ReadFileBytes(entry.path().string()));
    if (!problem.empty())
      return name + ": " + problem;
  }
  return "";
}

std::string RandomPoints(int count, uint64_t seed) {
  // A fixed seed gives the same point file every time, so the timed run below stands for every
  // killed run.
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> plan(0, 5000), height(0, 50);
  std::string text;
  char line[96];
  for (int i = 0; i < count; ++i) {
    double x = plan(random), y = plan(random);
    text.append(line, std::snprintf(line, sizeof line, "%.3f %.3f %.3f\n", x, y, height(random)));
  }
  return text;
}

// Starts the worker on dir; returns its process id.
pid_t StartWorker(const std::string& dir) {
  // The child becomes the worker; _exit(127) ends it when exec fails, without running the test
  // process's exit handlers.
  pid_t pid = fork();
  if (pid == 0) {
    execl(TINFORGE_EXE, TINFORGE_EXE, dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

TEST(CrashSafety, KilledAtRandomMomentsPublishesNothingPartial) {
  const int kPoints = 30000;  // about 60000 triangles: two rollovers
  const std::string points = RandomPoints(kPoints, 99);
  const std::string parameters = std::to_string(kPoints) + " 0";

  // One undisturbed run gives the time span to kill in.
  auto started = std::chrono::steady_clock::now();
  {
    TempDir dir;
    WriteFiles(dir.path, {{"tinforge.pl", parameters}, {"tinforge.poi", points}});
    pid_t pid = StartWorker(dir.path);
    int status = 0;
    waitpid(pid, &status, 0);
    // The timed run must finish with a result, or the measured span would not cover a whole job.
    ASSERT_EQ(ReadFileBytes(dir.path + "/tinforge.ret").empty(), false);
  }
  auto fullRun = std::chrono::steady_clock::now() - started;
  int64_t spanMicros = std::chrono::duration_cast<std::chrono::microseconds>(fullRun).count();

  std::mt19937_64 random(2024);
  for (int kill = 0; kill < 50; ++kill) {
    SCOPED_TRACE(kill);
    TempDir dir;
    WriteFiles(dir.path, {{"tinforge.pl", parameters}, {"tinforge.poi", points}});
    std::atomic<bool> running{true};
    std::string watcherProblem;
    std::thread watcher([&] {
      while (running && watcherProblem.empty()) {
        watcherProblem = CheckDirectory(dir.path);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      }
    });
    pid_t pid = StartWorker(dir.path);
    // The modulus by span plus one draws a kill moment from zero to the full run time inclusive.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (spanMicros + 1)));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // The watcher is stopped only after waitpid, so its polling covers the worker's whole life.
    running = false;
    watcher.join();
    EXPECT_EQ(watcherProblem, "");
    // A last check after the worker is dead catches anything published between the watcher's
    // polls.
    EXPECT_EQ(CheckDirectory(dir.path), "");
  }
}

}  // namespace
