// The arc cosine that angle sums are made of, computed with nothing but
// arithmetic and square roots so that both builds give the same bits (the
// platforms' own libraries differ in the last place).
#pragma once

// Arc cosine in radians of t clamped to [-1, 1].
double ClampedAcos(double t);

// Arc cosine in radians for t in [-1, 1]; not a number outside it.
double PortableAcos(double t);
