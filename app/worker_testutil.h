// Test harness for whole jobs: a fresh exchange directory with the host's
// files, the built worker run on it, and every file it left, byte for byte.
#pragma once

#include <map>
#include <string>

using FileSet = std::map<std::string, std::string>;  // file name -> bytes

// A fresh temporary directory, removed with everything in it at the end.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;  // without trailing separator
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
FileSet ReadDirectory(const std::string& dir);
void WriteFiles(const std::string& dir, const FileSet& files);

struct WorkerRun {
  int exitStatus = -1;
  FileSet files;  // everything in the exchange directory afterwards
};

// Runs the Linux worker on a fresh exchange directory holding inputs. When
// TINFORGE_WINE_EXE is set, runs the Windows build under Wine on the same
// inputs too (in its fixed c:\tinforge\) and fails the test unless both left
// identical files and exit statuses.
WorkerRun RunWorker(const FileSet& inputs);

// Number of "3DFACE" entities in a drawing.
int CountFaces(const std::string& dxf);
