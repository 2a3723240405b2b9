// The one number formatter of the worker: C's "%d", "%lf" and "%.10lf" texts,
// exact from the binary value, locale-free and identical on every build.
#pragma once

#include <cstdint>

// Room for the longest text any of these writes ("%lf" of -DBL_MAX is 317
// characters); callers reserve this much before formatting.
constexpr int kMaxNumberText = 336;

// "%d": writes value at out, returns the end of the text (no terminator).
char* FormatInt(char* out, int32_t value);

// "%lf": six decimals, no exponent, sign kept on values that round to zero
// (-0.0000004 gives -0.000000); rounding from the exact binary value.
char* FormatFixed6(char* out, double value);

// "%.10lf": ten decimals, otherwise as FormatFixed6.
char* FormatFixed10(char* out, double value);
