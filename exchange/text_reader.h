// Buffered reader of whitespace-separated decimal numbers, accepting what C's
// "%d" and "%lf" accept for ordinary decimal text, locale-free.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class Scan {
  kOk,   // a number was read
  kEnd,  // only whitespace was left
  kBad,  // text that is not a number of the asked kind (or out of its range)
};

struct TextReader {
  FILE* file = nullptr;
  std::vector<char> buffer;
  size_t begin = 0;  // next unread byte
  size_t end = 0;    // end of the bytes read so far
  bool atEof = false;
};

// Opens path for reading; false when it cannot be opened.
bool OpenTextReader(TextReader& reader, const std::string& path);
void CloseTextReader(TextReader& reader);

// "%d": optional sign and decimal digits, within the 32-bit range.
Scan ScanInt(TextReader& reader, int32_t& value);

// "%lf": optional sign, digits with optional fraction and exponent; also
// inf, infinity and nan, which callers that need finite values refuse.
Scan ScanDouble(TextReader& reader, double& value);

// Reads count doubles into values; kOk only when all were read.
Scan ScanDoubles(TextReader& reader, double* values, int count);
