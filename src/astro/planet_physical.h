// Physical ephemeris of the planets: apparent size, illuminated fraction,
// phase angle, visual magnitude and the tilt of Saturn's ring
// (Astronomical Algorithms (1991): chapter 40 for the illuminated fraction and
// the magnitudes, chapter 44 for the ring).
//
// r = the body's distance from the Sun, R = the Earth's distance from the Sun,
// delta = the body's distance from the Earth, all AU.
#pragma once

#include "astro/coordinates.h"  // SphericalPosition

namespace cv {

// Result of PlanetPosition and LowAccuracyPlanet.
struct PlanetPlace {
  double ra = 0;                  // right ascension, hours [0, 24)
  double dec = 0;                 // declination, degrees
  double distance = 0;            // from the Earth, AU
  double diameter = 0;            // apparent diameter, arcseconds
  double illuminatedFraction = 0; // 0..1
  double magnitude = 0;           // visual
  // Pluto from its series outside the years the series is fitted to
  // (1885-2099): the place is then only approximate.
  bool outsideSeriesRange = false;
};

struct Semidiameter {
  double equatorial = 0;  // arcseconds
  double polar = 0;       // arcseconds; equals `equatorial` except Jupiter, Saturn
};

// Semidiameter at distance delta (AU) of body 0 (Sun) .. 9 (Pluto): the value
// at 1 AU divided by delta. Out-of-range bodies give 0; delta <= 0 or not
// finite gives 0.
Semidiameter BodySemidiameter(int body, double delta);

// k = ((r^2 + delta^2 - R^2)/(2 r delta) + 1)/2, 0..1 (clamped; 1 when r or
// delta is not positive).
double IlluminatedFraction(double r, double earthR, double delta);

// Phase angle i (radians, 0..pi) = ArcCosRad((r^2 + delta^2 - R^2)/(2 r delta)).
double PhaseAngle(double r, double earthR, double delta);

// Visual magnitude of body 1..9 (not 3) at r, delta (AU), phase angle i
// (radians), and for Saturn the ring's deltaU (radians) and tilt B (radians):
// V0 + 5 log10(r delta) plus the phase term of Mercury, Venus, Mars, Jupiter or
// the ring term of Saturn.
double PlanetMagnitude(int body, double r, double delta, double phaseAngle, double deltaU,
                       double ringTilt);

struct SaturnRing {
  double b = 0;       // tilt of the ring plane to the line of sight, radians (+ north face)
  double deltaU = 0;  // difference of the Sun's and the Earth's saturnicentric longitudes, radians
};

// Saturn's ring (Astronomical Algorithms (1991), chapter 44) at T (centuries
// of TT from J2000.0), from Saturn's heliocentric l, b, r and
// geocentric lambda, beta (radians; mean ecliptic and equinox of date).
SaturnRing SaturnRingTilt(double t, const SphericalPosition& heliocentric,
                          const SphericalPosition& geocentric);

}  // namespace cv
