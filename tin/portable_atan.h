// The arc tangent that direction angles are made of, computed with nothing but
// arithmetic so that both builds give the same bits (the platforms' own
// libraries differ in the last place on a few arguments in a thousand).
#pragma once

// Arc tangent of x in radians, in [-pi/2, pi/2].
double PortableAtan(double x);

// Direction of the vector (x, y) in radians, in [-pi, pi]; zeros, infinities
// and their signs give the same quadrants as the C library's atan2.
double PortableAtan2(double y, double x);
