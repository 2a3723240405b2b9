// The progress line as a person at a terminal sees it, and nothing at all for
// hosts and pipes: the worker runs the same job with standard error on a
// pseudo-terminal and on a pipe, and must leave the same files both times.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/worker_testutil.h"

namespace {

struct Captured {
  int exitStatus = -1;
  std::string output;  // everything written to standard output and error
  FileSet files;
};

// Runs the worker on a fresh exchange directory holding inputs, its standard
// output and error on one pseudo-terminal or one pipe.
Captured RunCaptured(const FileSet& inputs, bool terminal) {
  TempDir exchange;
  WriteFiles(exchange.path, inputs);
  int readEnd = -1, writeEnd = -1;
  if (terminal) {
    readEnd = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(readEnd, 0);
    EXPECT_EQ(grantpt(readEnd), 0);
    EXPECT_EQ(unlockpt(readEnd), 0);
    writeEnd = open(ptsname(readEnd), O_RDWR | O_NOCTTY);
  } else {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    readEnd = fds[0];
    writeEnd = fds[1];
  }
  EXPECT_GE(writeEnd, 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(writeEnd, STDOUT_FILENO);
    dup2(writeEnd, STDERR_FILENO);
    close(writeEnd);
    close(readEnd);
    execl(TINFORGE_EXE, TINFORGE_EXE, exchange.path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(writeEnd);
  Captured run;
  char buffer[4096];
  // A pseudo-terminal reports EIO instead of end of file once the worker is gone.
  for (ssize_t got; (got = read(readEnd, buffer, sizeof buffer)) > 0;)
    run.output.append(buffer, static_cast<size_t>(got));
  close(readEnd);
  int status = 0;
  waitpid(child, &status, 0);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.files = ReadDirectory(exchange.path);
  return run;
}

// What a one-line terminal shows after the text: a carriage return moves to
// the first column, every other character overwrites the one under it.
std::string ScreenAfter(const std::string& text) {
  std::string line;
  size_t column = 0;
  for (char c : text) {
    if (c == '\r') {
      column = 0;
      continue;
    }
    if (column < line.size())
      line[column] = c;
    else
      line.push_back(c);
    ++column;
  }
  return line;
}

// count points on a jittered grid, as a survey's point file.
std::string SurveyPoints(int count) {
  std::string text;
  char record[80];
  unsigned state = 12345;
  for (int i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    double jitter = (state >> 16) % 1000 / 1000.0;
    std::snprintf(record, sizeof record, "%.3f %.3f %.3f\n", (i % 150) * 2.0 + jitter,
                  (i / 150) * 2.0 + jitter * 0.7, 100.0 + (i % 37) * 0.25);
    text += record;
  }
  return text;
}

TEST(ProgressLine, OnATerminalOnlyAndFilesUnchanged) {
  const std::string points = SurveyPoints(20000);
  struct Case {
    const char* name;
    FileSet inputs;
    std::string resultCode;
  } cases[] = {
      {"finished triangulation", {{"tinforge.pl", "20000 0"}, {"tinforge.poi", points}}, ""},
      // The first rollover cannot publish: the job ends through the discard path.
      {"stopped by a drawing left from an earlier run",
       {{"tinforge.pl", "20000 0"}, {"tinforge.poi", points}, {"tinforge1.dxf", "old"}},
       "-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Captured onTerminal = RunCaptured(c.inputs, true);
    Captured onPipe = RunCaptured(c.inputs, false);
    EXPECT_EQ(onTerminal.exitStatus, 1);
    EXPECT_EQ(onPipe.exitStatus, 1);

    EXPECT_EQ(onPipe.output, "");
    EXPECT_NE(onTerminal.output.find("\rtinforge: "), std::string::npos) << onTerminal.output;
    EXPECT_NE(onTerminal.output.find(" of ~40,000 triangles ("), std::string::npos)
        << onTerminal.output;
    EXPECT_EQ(onTerminal.output.find('\n'), std::string::npos) << "one line, redrawn in place";
    EXPECT_EQ(ScreenAfter(onTerminal.output).find_first_not_of(' '), std::string::npos)
        << "line not cleared: " << ScreenAfter(onTerminal.output);

    EXPECT_TRUE(onTerminal.files == onPipe.files) << "the terminal changed the exchange files";
    if (!c.resultCode.empty())
      EXPECT_EQ(onPipe.files["tinforge.ret"], c.resultCode);
    else
      EXPECT_GT(CountFaces(onPipe.files["tinforge1.dxf"]), 0);
  }
}

}  // namespace
