// Buffered output with remembered failure.
#include "exchange/output_file.h"

#include <new>

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

bool CreateOutputFile(OutputFile& out, const std::string& path) {
  out.used = 0;
  // Without memory for the buffer the file is not even created.
  try {
    if (out.buffer.size() != kBufferSize)
      out.buffer.resize(kBufferSize);
  } catch (const std::bad_alloc&) {
    out.file = nullptr;
    out.failed = true;
    return false;
  }
  out.file = std::fopen(path.c_str(), "wb");
  out.failed = out.file == nullptr;
  // Our buffer is written a megabyte at a time: the stream's own buffer would
  // only copy every byte once more.
  if (out.file)
    std::setvbuf(out.file, nullptr, _IONBF, 0);
  return out.file != nullptr;
}

void FlushOutputFile(OutputFile& out) {
  if (out.used != 0 && out.file && !out.failed) {
    if (std::fwrite(out.buffer.data(), 1, out.used, out.file) != out.used)
      out.failed = true;
  }
  out.used = 0;
}

bool CloseOutputFile(OutputFile& out) {
  if (!out.file)
    return true;
  FlushOutputFile(out);
  if (std::fflush(out.file) != 0)
    out.failed = true;
  if (std::fclose(out.file) != 0)
    out.failed = true;
  out.file = nullptr;
  return !out.failed;
}
