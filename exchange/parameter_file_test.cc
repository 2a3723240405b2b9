/*
 * Tests reading tinforge.pl and publishing result codes, each case in a fresh temporary exchange
 * directory: which texts are accepted, what every field holds afterwards, and which result file,
 * if any, is left behind.
 */
#include "exchange/parameter_file.h"

#include <gtest/gtest.h>

#include "app/worker_testutil.h"
#include "exchange/result_code.h"

namespace {

struct Exchange {
  TempDir dir;
  // The trailing "/" is needed because ExchangePath only joins the directory and the name.
  ExchangeDir exchange{dir.path + "/"};
  std::string Path(const char* name) const { return ExchangePath(exchange, name); }
};

TEST(ParameterFile, Fields) {
  struct Case {
    const char* text;
    bool readable;
    int32_t pointCount, jobMode;
    double spacing;
    double base, top;
    int32_t firstColour, lastColour;
  } cases[] = {
      {"0 0", false, 0, 0, 5.0, 0, 0, 0, 14},
      {"", false, 0, 0, 5.0, 0, 0, 0, 14},
      {"12 3", true, 12, 3, 5.0, 0, 0, 0, 14},
      {"12\n3 trailing text", true, 12, 3, 5.0, 0, 0, 0, 14},
      {"100 -98", true, 100, -98, 5.0, 0, 0, 0, 14},
      {"100 -98 2.5", true, 100, -98, 2.5, 0, 0, 0, 14},
      {"100 -97 10.5 20.5", true, 100, -97, 5.0, 10.5, 20.5, 0, 14},
      {"7 -97 1 2 1 2 3 4 5 6 7 8 9 10 11 12 13 14 250", true, 7, -97, 5.0, 1, 2, 1, 250},
      {"7 -97 1 2 9", true, 7, -97, 5.0, 1, 2, 9, 14},
      {"abc", false, 0, 0, 5.0, 0, 0, 0, 14},
      {"5 x", false, 5, 0, 5.0, 0, 0, 0, 14},
      {"5 -98 five", false, 5, -98, 5.0, 0, 0, 0, 14},
      {"5 -97 1 2 3 red", false, 5, -97, 5.0, 1, 2, 3, 14},
  };
  // Fields are stored as they are scanned, so a refused text keeps the values before the bad one
  // ("5 -97 1 2 3 red" leaves base 1, top 2 and first colour 3), and "12\n3 trailing text" is
  // accepted because mode 3 scans nothing more.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Exchange x;
    WriteFileBytes(x.Path(kParameterFileName), c.text);
    JobParameters p;
    EXPECT_EQ(ReadParameterFile(x.exchange, p), c.readable);
    EXPECT_EQ(p.pointCount, c.pointCount);
    EXPECT_EQ(p.jobMode, c.jobMode);
    EXPECT_EQ(p.volume.gridSpacing, c.spacing);
    EXPECT_EQ(p.band.base, c.base);
    EXPECT_EQ(p.band.top, c.top);
    EXPECT_EQ(p.band.colours[0], c.firstColour);
    EXPECT_EQ(p.band.colours[14], c.lastColour);
    // Only the volume mode copies the point count into its triangle count; the other modes leave
    // it at 0.
    int32_t expectedCount = c.jobMode == kJobModeVolume ? c.pointCount : 0;
    EXPECT_EQ(p.volume.triangleCount, expectedCount);
    // Refused contents publish no result; only a missing file does.
    EXPECT_FALSE(ReadFileBytes(x.Path(kResultFileName)).size());
  }
}

TEST(ParameterFile, MissingFilePublishesInputMissing) {
  Exchange x;
  JobParameters p;
  EXPECT_FALSE(ReadParameterFile(x.exchange, p));
  EXPECT_EQ(ReadFileBytes(x.Path(kResultFileName)), "-1");
}

TEST(ResultCode, PublishedWholeAndLastWins) {
  struct Case {
    std::vector<int32_t> codes;
    const char* stale;  // a result file left by an earlier run, or null
    const char* text;
  } cases[] = {
      {{-28}, nullptr, "-28"},
      {{-1, -4}, nullptr, "-4"},
      {{123456}, "-10", "123456"},
      {{0}, "99999", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Exchange x;
    if (c.stale)
      WriteFileBytes(x.Path(kResultFileName), c.stale);
    for (int32_t code : c.codes)
      WriteResultCode(x.exchange, code);
    // Exactly one file may remain, holding the last code, so an earlier result is replaced whole
    // and no other file is left beside it.
    FileSet files = ReadDirectory(x.dir.path);
    EXPECT_EQ(files, (FileSet{{kResultFileName, c.text}}));
  }
}

}  // namespace
