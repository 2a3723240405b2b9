// Buffered output with remembered failure.
#include "exchange/output_file.h"

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

bool CreateOutputFile(OutputFile& out, const std::string& path) {
  out.file = std::fopen(path.c_str(), "wb");
  out.used = 0;
  out.failed = out.file == nullptr;
  if (out.buffer.size() != kBufferSize)
    out.buffer.resize(kBufferSize);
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
