// Exchange paths: the one setting is the directory named on the command line.
#include "exchange/exchange_dir.h"

#include <cstdio>

#include "platform/platform.h"

ExchangeDir ExchangeDirFromArgs(int argc, char** argv) {
  ExchangeDir exchange;
  // An empty first argument counts as none, which also keeps back() below away from an empty
  // string.
  if (argc < 2 || argv[1][0] == '\0') {
    exchange.dir = DefaultExchangeDir();
    return exchange;
  }
  exchange.dir = argv[1];
  // A separator is added only when neither kind ends the path, so a directory named with or
  // without one gives the same paths.
  char last = exchange.dir.back();
  if (last != '/' && last != '\\')
    exchange.dir += PathSeparator();
  return exchange;
}

std::string ExchangePath(const ExchangeDir& exchange, const char* name) {
  return exchange.dir + name;
}

bool CancelMarkerExists(const std::string& markerPath) {
  FILE* marker = std::fopen(markerPath.c_str(), "rb");
  if (!marker)
    return false;
  std::fclose(marker);
  return true;
}
