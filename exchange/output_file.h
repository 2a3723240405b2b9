// A binary output file written through one large buffer of our own, with the
// first failure remembered, so that a caller learns at close whether every
// byte reached the file. Line ends are written by the caller (CR LF).
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct OutputFile {
  FILE* file = nullptr;
  std::vector<char> buffer;
  size_t used = 0;
  bool failed = false;
};

// Creates (truncates) path; false when it cannot be created.
bool CreateOutputFile(OutputFile& out, const std::string& path);

// Flushes and closes; false when any write, the flush or the close failed.
// Does nothing (and returns true) when the file is not open.
bool CloseOutputFile(OutputFile& out);

// Writes the buffer out; called when it cannot take the next piece.
void FlushOutputFile(OutputFile& out);

// Makes room for n bytes (n at most the buffer size) and returns where they go;
// the caller then advances out.used by what it wrote.
inline char* Reserve(OutputFile& out, size_t n) {
  if (out.buffer.size() - out.used < n)
    FlushOutputFile(out);
  return out.buffer.data() + out.used;
}

inline void Append(OutputFile& out, const char* text, size_t n) {
  std::memcpy(Reserve(out, n), text, n);
  out.used += n;
}

template <size_t N>
inline void AppendLiteral(OutputFile& out, const char (&text)[N]) {
  Append(out, text, N - 1);
}
