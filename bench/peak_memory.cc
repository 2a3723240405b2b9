// Runs a command and reports its wall time, processor time and peak resident
// memory, as the kernel accounts them for the finished child.
// Usage: peak_memory REPORT PROGRAM [ARGS...]; REPORT gets one line of name=value.
// A child started by a large process (a script's interpreter) would inherit
// that process's peak in its own figure; started from this small one, its
// peak is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peak_memory REPORT PROGRAM [ARGS...]\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child < 0)
    return 2;
  if (child == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child)
    return 2;
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
               usage.ru_stime.tv_usec * 1e-6;
  FILE* report = std::fopen(argv[1], "w");
  if (!report)
    return 2;
  std::fprintf(report, "wall_s=%.4f cpu_s=%.4f peak_kb=%ld status=%d\n", wall, cpu,
               usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return std::fclose(report) == 0 ? 0 : 2;
}
