// The Sun: the low-accuracy method from mean elements of epoch 1990 January 0.0
// (Practical Astronomy with your Calculator, 3rd ed., section 46) and the
// geometric position from the Earth's planetary series. The high-accuracy
// apparent place (nutation, aberration, parallax, precession) is formed by
// SunPosition in the apparent-place chain.
#pragma once

#include "astro/coordinates.h"  // SphericalPosition
#include "astro/epoch_cache.h"  // SolarSystemOptions
#include "astro/planet_terms.h"
#include "astro/time_scales.h"  // Instant

namespace cv {

// Result of SunPosition.
struct SunPlace {
  double ra = 0;        // right ascension, hours [0, 24)
  double dec = 0;       // declination, degrees
  double distance = 0;  // from the Earth, AU
  double diameter = 0;  // apparent diameter, degrees
};

struct LowAccuracySunResult {
  SunPlace place;
  double trueLongitude = 0;  // lambda_sun, degrees [0, 360), mean equinox of date
  double meanAnomaly = 0;    // M_sun, degrees [0, 360)
};

// Low-accuracy Sun at the instant (its days counted in TT), referred to the
// mean equinox of date (the elements' mean motion is tropical); precessed from
// the date to J2000.0 when options.precessToDisplay is set.
LowAccuracySunResult LowAccuracySun(const Instant& instant, const SolarSystemOptions& options);

// The Sun's geocentric geometric lambda, beta (radians, mean ecliptic and
// equinox of date) and distance (AU) from the Earth's series (the precise
// ones when loaded) at T (centuries
// of TT from J2000.0): the origin seen from the Earth.
SphericalPosition SunGeometric(const PlanetaryTerms& terms, double t);

}  // namespace cv
