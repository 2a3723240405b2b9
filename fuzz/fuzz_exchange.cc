// Scratch exchange directory for the fuzz targets.
#include "fuzz/fuzz_exchange.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

std::string MakeDirectory() {
  // mkdtemp replaces the XXXXXX in place, which is why the string's own writable buffer is passed.
  std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/tinforge-fuzz-XXXXXX"
                                                            : "/tmp/tinforge-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data()))
    std::abort();
  // The trailing separator gives the directory the same form as the exchange directories
  // elsewhere.
  return pattern + "/";
}

}  // namespace

const ExchangeDir& FuzzExchange() {
  // Built on first call only, so every input of one process shares the directory.
  static const ExchangeDir exchange{MakeDirectory()};
  return exchange;
}

void WriteFuzzFiles(const uint8_t* data, size_t size, const char* const* names, int count) {
  const ExchangeDir& exchange = FuzzExchange();
  // Leftovers of the previous input are removed so that a part the input lacks means an absent
  // file.
  for (const auto& entry : std::filesystem::directory_iterator(exchange.dir))
    std::filesystem::remove_all(entry.path());
  size_t at = 0;
  // For example, "a\0b" makes the first file "a" and the second "b", then at becomes 4 and stops
  // the loop. "a\0" gives an empty second file, and no NUL at all writes only the first file.
  for (int i = 0; i < count && at <= size; ++i) {
    size_t end = at;
    while (end < size && data[end] != 0)
      ++end;
    FILE* file = std::fopen(ExchangePath(exchange, names[i]).c_str(), "wb");
    if (!file)
      std::abort();
    std::fwrite(data + at, 1, end - at, file);
    std::fclose(file);
    at = end + 1;
  }
}
