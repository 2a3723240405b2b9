// Loading a triangulation's survey points and breakline segments.
#pragma once

#include <cstdint>

#include "exchange/exchange_dir.h"
#include "exchange/records.h"

// Codes 0 to 255 have a flag each; the flags set after reading are the
// distinct codes met. Codes outside that range set no flag.
constexpr int kLineCodeFlags = 256;

// Fills points (pointCount records of tinforge.poi) and, when breaklineCount
// is 1 or more, breaklines (records of tinforge.lin, code first in the file).
// A missing file, fewer records than the count, text or a value that is not
// finite all give kCodeInputMissing (-1); 0 on success.
int32_t ReadPointsAndBreaklines(const ExchangeDir& exchange, int32_t pointCount, Point3* points,
                                int32_t breaklineCount, BreakLine* breaklines,
                                uint8_t lineCodeFlags[kLineCodeFlags]);

// Number of distinct line codes flagged.
int16_t CountLineClasses(const uint8_t lineCodeFlags[kLineCodeFlags]);
