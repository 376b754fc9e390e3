// The Moon: the low-accuracy method from mean elements of epoch 1990 January
// 0.0 (Practical Astronomy with your Calculator, 3rd ed., section 65), the
// phase angle, and the truncated lunar theory of Astronomical Algorithms
// (1991), chapter 45, used by the high-accuracy MoonPosition.
#pragma once

#include "astro/coordinates.h"  // SphericalPosition
#include "astro/epoch_cache.h"  // SolarSystemOptions
#include "astro/observer.h"
#include "astro/time_scales.h"  // Instant

namespace cv {

// Result of MoonPosition.
struct MoonPlace {
  double ra = 0;          // right ascension, hours [0, 24)
  double dec = 0;         // declination, degrees
  double phaseAngle = 0;  // A, degrees [0, 360): 0 new, 180 full
  double distance = 0;    // from the Earth's centre, km
  double diameter = 0;    // apparent diameter, degrees
  double parallax = 0;    // equatorial horizontal parallax, degrees
};

// Low-accuracy Moon at the instant (its days counted in TT) for the observer.
// Topocentric when options.parallax is set (the hour angle of UT). Referred to
// the mean equinox of date (tropical mean motions); precessed from the date to
// J2000.0 when options.precessToDisplay is set.
MoonPlace LowAccuracyMoon(const Instant& instant, const Observer& observer,
                          const SolarSystemOptions& options);

// The excess of the Moon's longitude over the Sun's, degrees [0, 360), by the
// low-accuracy theory at the instant.
double MoonPhaseAngle(const Instant& instant);

// Semidiameter, arcseconds, at geocentric distance delta (km): 358472000/delta.
double MoonSemidiameter(double deltaKm);

// Geocentric lambda (radians, [0, 2pi)), beta (radians), distance (km) of the
// Moon, mean ecliptic and equinox of date (no nutation), at T centuries of TT
// from J2000.0.
SphericalPosition LunarSeries(double t);

// The Moon's visual magnitude from its phase: V = 0.21 + 5 log10(r D)
// + 0.026 |i| + 4.0e-9 i^4, with i the phase angle Sun-Moon-Earth in
// degrees, r the Sun's distance from the Moon and D the Moon's from the
// Earth, both in AU (Explanatory Supplement to the Astronomical Almanac
// (1992), section 7.2: the full Moon at mean distance is -12.7). Here i is
// taken as 180 deg minus the Sun-Moon elongation, with `phaseAngle` the
// program's A (0 new, 180 full); `moonDistanceKm` from the Earth's centre;
// `sunDistanceAu` from the Earth (1 when not known). NaN for inputs that
// are not finite or a distance that is not positive.
double MoonMagnitude(double phaseAngle, double moonDistanceKm, double sunDistanceAu = 1.0);

}  // namespace cv
