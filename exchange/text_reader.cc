// The reader keeps at least kLongestNumber bytes ahead of the cursor (or the
// end of the file), so a number never straddles a refill.
#include "exchange/text_reader.h"

#include <charconv>
#include <cstring>
#include <new>

namespace {

constexpr size_t kBufferSize = 1 << 20;
constexpr size_t kLongestNumber = 4096;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Moves the unread bytes to the front and reads more behind them.
void Refill(TextReader& reader) {
  size_t unread = reader.end - reader.begin;
  std::memmove(reader.buffer.data(), reader.buffer.data() + reader.begin, unread);
  reader.begin = 0;
  reader.end = unread;
  while (!reader.atEof && reader.end < reader.buffer.size()) {
    size_t n = std::fread(reader.buffer.data() + reader.end, 1, reader.buffer.size() - reader.end,
                          reader.file);
    if (n == 0) {
      reader.atEof = true;
      break;
    }
    reader.end += n;
  }
}

// Skips whitespace and makes sure the next number is wholly in the buffer.
// False when nothing but whitespace is left.
bool NextToken(TextReader& reader) {
  for (;;) {
    while (reader.begin < reader.end && IsSpace(reader.buffer[reader.begin]))
      ++reader.begin;
    if (reader.end - reader.begin < kLongestNumber && !reader.atEof) {
      Refill(reader);
      continue;
    }
    return reader.begin < reader.end;
  }
}

}  // namespace

bool OpenTextReader(TextReader& reader, const std::string& path) {
  reader.file = std::fopen(path.c_str(), "rb");
  if (!reader.file)
    return false;
  // Without memory for the buffer the file cannot be read: as if unreadable.
  try {
    reader.buffer.resize(kBufferSize);
  } catch (const std::bad_alloc&) {
    CloseTextReader(reader);
    return false;
  }
  reader.begin = reader.end = 0;
  reader.atEof = false;
  return true;
}

void CloseTextReader(TextReader& reader) {
  if (reader.file)
    std::fclose(reader.file);
  reader.file = nullptr;
}

Scan ScanInt(TextReader& reader, int32_t& value) {
  if (!NextToken(reader))
    return Scan::kEnd;
  const char* p = reader.buffer.data() + reader.begin;
  const char* last = reader.buffer.data() + reader.end;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  int64_t magnitude = 0;
  const char* digits = p;
  while (p < last && *p >= '0' && *p <= '9') {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > int64_t{1} << 31)
      return Scan::kBad;
    ++p;
  }
  if (p == digits)
    return Scan::kBad;
  int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT32_MAX)
    return Scan::kBad;
  value = static_cast<int32_t>(signedValue);
  reader.begin = static_cast<size_t>(p - reader.buffer.data());
  return Scan::kOk;
}

Scan ScanDouble(TextReader& reader, double& value) {
  if (!NextToken(reader))
    return Scan::kEnd;
  const char* p = reader.buffer.data() + reader.begin;
  const char* last = reader.buffer.data() + reader.end;
  // from_chars takes a minus but no plus; a plus followed by a minus is no number.
  if (*p == '+') {
    ++p;
    if (p == last || *p == '-')
      return Scan::kBad;
  }
  double parsed = 0;
  std::from_chars_result r = std::from_chars(p, last, parsed, std::chars_format::general);
  if (r.ec != std::errc())
    return Scan::kBad;
  if (r.ptr == last && !reader.atEof)  // longer than any number we accept
    return Scan::kBad;
  value = parsed;
  reader.begin = static_cast<size_t>(r.ptr - reader.buffer.data());
  return Scan::kOk;
}

Scan ScanDoubles(TextReader& reader, double* values, int count) {
  for (int i = 0; i < count; ++i) {
    Scan s = ScanDouble(reader, values[i]);
    if (s != Scan::kOk)
      return s;
  }
  return Scan::kOk;
}
