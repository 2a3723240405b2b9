// The exchange directory shared with the host and the fixed names of its files.
#pragma once

#include <string>

struct ExchangeDir {
  std::string dir;  // with its trailing separator, or "" for the current directory
};

// The directory named on the command line, or the platform's fixed one.
ExchangeDir ExchangeDirFromArgs(int argc, char** argv);

// dir + name: every exchange file is the directory plus its fixed name.
std::string ExchangePath(const ExchangeDir& exchange, const char* name);

// The host asks a running job to stop by creating the cancel marker; it
// counts as present when it can be opened for reading.
bool CancelMarkerExists(const std::string& markerPath);

constexpr const char kParameterFileName[] = "tinforge.pl";
constexpr const char kPointFileName[] = "tinforge.poi";  // also the triangle file
constexpr const char kBreaklineFileName[] = "tinforge.lin";
constexpr const char kOptionFileName[] = "tinforge.tot";
constexpr const char kCancelMarkerName[] = "tinforge.can";
constexpr const char kDrawingInProgressName[] = "tinforge.trm";
constexpr const char kBandDrawingName[] = "tinforge.dxf";
constexpr const char kSampleFileName[] = "vol.bin";
constexpr const char kResultInProgressName[] = "tinforge.re";
constexpr const char kResultFileName[] = "tinforge.ret";
