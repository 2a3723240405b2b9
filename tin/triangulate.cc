// PLACEHOLDER until the triangulation lands: reports a seed failure.
#include "tin/triangulate.h"

#include "exchange/result_code.h"

int32_t TriangulatePoints(int32_t, Point3*, const BreakLine*, int32_t, int16_t, const TriangleSink&,
                          int32_t*, int32_t) {
  return kNoResultCode;
}
