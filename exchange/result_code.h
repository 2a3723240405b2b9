// Result codes and their publication in the result file, the host's only way
// to learn how a job ended.
#pragma once

#include <cstdint>

#include "exchange/exchange_dir.h"

// Codes written by the worker (0 or more: a triangulation's triangle count).
enum ResultCodes : int32_t {
  kCodeInputMissing = -1,          // the point, breakline or triangle file is missing or unreadable
  kCodeSampleFile = -2,            // volume: working file or arrays failed, grid too large
  kCodeOutputFailed = -3,          // an output file cannot be written or published
  kCodeParameterFile = -4,         // parameter file missing, unreadable or point count 0
  kCodePointArray = -5,            // point array cannot be allocated
  kCodeBreaklineArray = -6,        // breakline array cannot be allocated (bad job mode)
  kCodeFlagTable = -7,             // line-code table cannot be allocated
  kCodeJobEnded = -10,             // a job other than a triangulation has ended
  kCodeCoincidentLine = -21,       // a line through two points that coincide in plan
  kCodeEdgeListFull = -22,         // open-edge list full, or option 0's full check failed
  kCodeDuplicateFlags = -23,       // duplicate flags cannot be allocated
  kCodeClassBoxes = -24,           // class boxes cannot be allocated
  kCodeTooFewPoints = -25,         // fewer than 3 points after duplicate removal
  kCodeEdgeList = -26,             // open-edge list cannot be allocated
  kCodeAngleSums = -27,            // angle sums cannot be allocated
  kCodeCancelled = -28,            // the host's cancel marker stopped a triangulation
  kCodeNoVolume = -200,            // volume: no sample or no solid interval
};

// What a job routine returns: 0 for success, a negative result code to be
// published, or kNoResultCode for the two endings that publish none (a
// cancelled volume job, a seed edge without third point).
constexpr int32_t kNoResultCode = 1;

// Publishes code: deletes tinforge.ret, writes tinforge.re, renames it to
// tinforge.ret. The host never sees a half-written result file.
void WriteResultCode(const ExchangeDir& exchange, int32_t code);
