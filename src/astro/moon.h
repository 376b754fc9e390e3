// The Moon: the low-accuracy method from mean elements of epoch 1990 January
// 0.0 (Practical Astronomy with your Calculator, 3rd ed., section 65), the
// phase angle, and the truncated lunar theory of Astronomical Algorithms
// (1991), chapter 45, used by the high-accuracy MoonPosition.
#pragma once

#include "astro/coordinates.h"  // SphericalPosition
#include "common/datetime.h"
#include "settings/settings.h"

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

// Low-accuracy Moon at the UT instant for an observer at latitude (degrees,
// north +) and longitude (degrees, WEST +). Topocentric when the settings' field
// parallax is set. Referred to the mean equinox of date (tropical mean
// motions); precessed from the date to J2000.0 when precessToDisplay is set.
MoonPlace LowAccuracyMoon(const DateTime& ut, double latitude, double longitudeWest,
                          const Settings& settings);

// The excess of the Moon's longitude over the Sun's, degrees [0, 360), by the
// low-accuracy theory.
double MoonPhaseAngle(const DateTime& ut);

// Semidiameter, arcseconds, at geocentric distance delta (km): 358472000/delta.
double MoonSemidiameter(double deltaKm);

// Geocentric lambda (radians, [0, 2pi)), beta (radians), distance (km) of the
// Moon, mean ecliptic and equinox of date (no nutation), at T centuries from
// J2000.0 (TD).
SphericalPosition LunarSeries(double t);

}  // namespace cv
