// Pluto's heliocentric position from its 43-term periodic series (Astronomical
// Algorithms (1991), chapter 37), valid 1885..2099.
#pragma once

#include "astro/coordinates.h"  // SphericalPosition

namespace cv {

// Heliocentric L (radians, [0, 2pi)), B (radians), R (AU) of Pluto, mean
// ecliptic and equinox of J2000.0, at T Julian centuries from J2000.0 (TD).
SphericalPosition PlutoHeliocentric(double t);

}  // namespace cv
