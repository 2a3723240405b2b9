// The result file is built under another name and published by rename.
#include "exchange/result_code.h"

#include <cstdio>

#include "exchange/number_format.h"
#include "platform/platform.h"

void WriteResultCode(const ExchangeDir& exchange, int32_t code) {
  std::string published = ExchangePath(exchange, kResultFileName);
  std::string building = ExchangePath(exchange, kResultInProgressName);
  RemoveFile(published);
  FILE* file = std::fopen(building.c_str(), "wb");
  if (!file)
    return;
  char text[kMaxNumberText];
  size_t length = static_cast<size_t>(FormatInt(text, code) - text);
  bool written = std::fwrite(text, 1, length, file) == length;
  written = std::fclose(file) == 0 && written;
  if (!written) {
    // Never publish a result file that does not hold the whole code.
    RemoveFile(building);
    return;
  }
  RenameNoReplace(building, published);
}
