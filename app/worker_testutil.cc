// Running the built worker in a scratch exchange directory, natively and
// under Wine, and comparing what the two builds leave behind.
#include "app/worker_testutil.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// std::system gives -1 when no child could be started, and a shell ended by a signal has no exit
// code either. Both cases map to -1, the same value WorkerRun starts with; otherwise the command's
// own exit code is returned.
int RunCommand(const std::string& command) {
  int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

// Single quotes keep the shell from splitting or expanding paths that contain spaces or dollar
// signs.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

WorkerRun RunWine(const FileSet& inputs, const std::string& exe) {
  const char* prefix = std::getenv("WINEPREFIX");
  std::string dir = std::string(prefix ? prefix : "") + "/drive_c/tinforge";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  WriteFiles(dir, inputs);
  WorkerRun run;
  run.exitStatus = RunCommand("wine " + Quote(exe) + " >/dev/null 2>&1");
  run.files = ReadDirectory(dir);
  return run;
}

// Names the first difference of two file sets, or "" when they are equal.
std::string FirstDifference(const FileSet& a, const FileSet& b) {
  // The Linux set is walked first, so a file missing or changed on the Windows side is reported
  // before one found only there. The offset is the first unequal byte or the shorter length: "abc"
  // against "abd" gives 2, and "ab" against "abc" also gives 2.
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    if (it == b.end())
      return name + " only in the Linux run";
    if (it->second != bytes) {
      size_t at = 0;
      while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at])
        ++at;
      return name + " differs at byte " + std::to_string(at);
    }
  }
  // Only names matter in this pass, because files present in both sets were already compared
  // above.
  for (const auto& entry : b)
    if (!a.count(entry.first))
      return entry.first + " only in the Windows run";
  return "";
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp rewrites the six X's in place, which is
  // why the name is copied into a writable, NUL-terminated buffer.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tinforge-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data()))
    ADD_FAILURE() << "cannot make a temporary directory";
  path = name.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Owner permissions are added to the top directory before removal, so a test that took them away
  // still gets cleaned up. Errors go to ignored so the destructor never throws.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

FileSet ReadDirectory(const std::string& dir) {
  FileSet files;
  // Only regular files at the top level are taken, keyed by bare file name. A directory left where
  // a file was expected simply does not appear in the set.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  return files;
}

void WriteFiles(const std::string& dir, const FileSet& files) {
  for (const auto& [name, bytes] : files)
    WriteFileBytes(dir + "/" + name, bytes);
}

WorkerRun RunWorker(const FileSet& inputs) {
  TempDir exchange;
  WriteFiles(exchange.path, inputs);
  WorkerRun run;
  run.exitStatus = RunCommand(Quote(TINFORGE_EXE) + " " + Quote(exchange.path));
  run.files = ReadDirectory(exchange.path);
  // An unset or empty variable skips the Windows comparison. The returned run is always the Linux
  // one, so the Wine run only adds expectations.
  const char* wineExe = std::getenv("TINFORGE_WINE_EXE");
  if (wineExe && *wineExe) {
    WorkerRun windows = RunWine(inputs, wineExe);
    EXPECT_EQ(windows.exitStatus, run.exitStatus) << "exit status of the Windows build";
    std::string difference = FirstDifference(run.files, windows.files);
    EXPECT_EQ(difference, "") << "the two builds left different files";
  }
  return run;
}

int CountFaces(const std::string& dxf) {
  int count = 0;
  // Each match must begin and end on CR LF, so 3DFACE inside a longer value is not counted.
  // Searching again from at + 1 moves past the current match.
  for (size_t at = dxf.find("\r\n3DFACE\r\n"); at != std::string::npos;
       at = dxf.find("\r\n3DFACE\r\n", at + 1))
    ++count;
  return count;
}
