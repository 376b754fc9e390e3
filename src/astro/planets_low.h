// Low-accuracy planets: mean orbital elements of epoch 1990 January 0.0
// (Pluto 1988 January 0.0) solved with Kepler's equation (Practical Astronomy
// with your Calculator, 3rd ed., section 54). The mean motions are counted in
// tropical years, so positions are referred to the mean equinox of date
// unless precessed to J2000.0.
#pragma once

#include "astro/epoch_cache.h"  // SolarSystemOptions
#include "astro/planet_physical.h"
#include "astro/time_scales.h"  // Instant

namespace cv {

struct PlanetElements {
  double periodYears;       // Tp, tropical years
  double longitudeAtEpoch;  // epsilon, degrees
  double perihelion;        // varpi, degrees
  double eccentricity;
  double semiMajorAxis;     // AU
  double inclination;       // degrees
  double ascendingNode;     // degrees
  double diameterAt1Au;     // theta0, arcseconds
  double magnitudeAt1Au;    // V0
};

// Eccentric anomaly E (radians) of Kepler's equation E - e sin E = M for the
// mean anomaly M (radians) and eccentricity 0 <= e < 1, by Newton's method on
// the residual, starting from E = M and stopping once |E - e sin E - M| <=
// tolerance. At most 100 steps are taken (two to five suffice for the
// planets); M = 0 returns 0 at once. Not-finite input gives NaN.
double SolveKepler(double meanAnomaly, double eccentricity, double tolerance);

// Elements of body b = 1..9 (3 is the Earth); nullptr for any other number.
const PlanetElements* LowAccuracyElements(int body);

// Geocentric place of body b (1, 2, 4..9) at the instant (its days counted in
// TT); precessed from the equinox of date to J2000.0 when
// options.precessToDisplay is set. Body 3 or an out-of-range number gives a
// zero place.
PlanetPlace LowAccuracyPlanet(const Instant& instant, int body, const SolarSystemOptions& options);

}  // namespace cv
