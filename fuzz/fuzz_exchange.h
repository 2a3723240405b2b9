// A scratch exchange directory for in-process fuzzing, made once per process
// (in /dev/shm when there is one, to keep file traffic in memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "exchange/exchange_dir.h"

const ExchangeDir& FuzzExchange();

// Empties the directory and writes the files of one input: the input's bytes
// are cut at NUL bytes into the given names, in order (missing parts: the
// file does not exist).
void WriteFuzzFiles(const uint8_t* data, size_t size, const char* const* names, int count);
