/*
 * Pins the exact text of a band face and which corner orders are skipped. Written faces are
 * compared with PrintfFaceText's rendering of the same values, and skipped ones with empty text,
 * so number formatting and the skip rule are checked together.
 */
#include "bands/band_face.h"

#include <gtest/gtest.h>

#include "bands/band_testutil.h"

namespace {

TEST(BandFace, LayoutLineByLine) {
  // The corners 5/3 and 5/7 show rounding to six decimals, 1.666667 and 0.714286, and zero prints
  // as 0.000000.
  BandFaceValues face{{{5.0 / 3, 0, 1}, {0, 5.0 / 7, 1}, {0, 0, 0.5}, {0, 0, 0.5}}, 14, 14};
  EXPECT_EQ(FaceText(face),
            "0\r\n3DFACE\r\n8\r\ntriang\r\n62\r\n14\r\n"
            "10\r\n1.666667\r\n20\r\n0.000000\r\n30\r\n1.000000\r\n"
            "11\r\n0.000000\r\n21\r\n0.714286\r\n31\r\n1.000000\r\n"
            "12\r\n0.000000\r\n22\r\n0.000000\r\n32\r\n0.500000\r\n"
            "13\r\n0.000000\r\n23\r\n0.000000\r\n33\r\n0.500000\r\n"
            "70\r\n14\r\n");
}

TEST(BandFace, CollapsedFacesAndValues) {
  const BandPoint a{1, 2, 3}, b{4, 5, 6}, c{-7.25, 1e20, -0.0000004};
  struct Case {
    const char* name;
    BandFaceValues face;
    bool written;
  } cases[] = {
      {"strip between equal crossings (A, B, B, A)", {{a, b, b, a}, 10, 3}, false},
      {"(A, A, C, C)", {{a, a, c, c}, 14, 3}, false},
      {"all corners equal", {{a, a, a, a}, 15, 3}, false},
      {"(A, B, A, A) has no area but is written", {{a, b, a, a}, 15, 3}, true},
      {"(A, A, B, C) is written", {{a, a, b, c}, 15, 3}, true},
      {"(A, B, B, C) is written", {{a, b, b, c}, 15, 3}, true},
      {"negative colour, large and tiny negative values", {{c, a, b, c}, 14, -1}, true},
      {"colour and flags at their extremes", {{a, b, c, c}, 255, INT32_MIN}, true},
  };
  // An empty expectation for the skipped cases also proves nothing was counted into the buffer.
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(FaceText(t.face), t.written ? PrintfFaceText(t.face) : "");
  }
}

}  // namespace
