// The job dispatcher: reads the parameter file, runs the one job it asks for,
// and leaves exactly one result code for the host.
#pragma once

#include <cstdint>

#include "dxf/triangle_sink.h"
#include "exchange/exchange_dir.h"
#include "exchange/records.h"

// The triangulation routine RunJob calls; tests hand in their own.
using TriangulationDriver = int32_t (*)(int32_t n, Point3* points, const BreakLine* breaklines,
                                        int32_t breaklineCount, int16_t lineClassCount,
                                        const TriangleSink& sink, int32_t* keptCount,
                                        int32_t option);

// Runs the job of the exchange directory and publishes its result code.
void RunJob(const ExchangeDir& exchange, TriangulationDriver driver);
