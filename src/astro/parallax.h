// The observer's geocentric position and the topocentric (parallax)
// corrections of equatorial coordinates.
//
// Reference: J. Meeus, Astronomical Algorithms (1991), chapters 10 (11 in
// later editions) and 39 (40).
#pragma once

#include "astro/observer.h"
#include "astro/time_scales.h"  // Instant

namespace cv {

// Earth's equatorial radius, metres.
inline constexpr double kEarthEquatorialRadiusM = 6378140.0;

// rho sin(phi') and rho cos(phi') of an observer (in Earth equatorial radii).
struct ObserverPosition {
  double rhoSinPhi = 0.0;
  double rhoCosPhi = 1.0;
};

// From the geographic latitude in degrees (b/a = 0.996647) and the height
// above sea level in metres.
ObserverPosition ObserverGeocentricDeg(double latDeg, double heightM);

// From the geographic latitude in radians (b/a = 0.9966471868221031) and the
// height above sea level in metres.
ObserverPosition ObserverGeocentric(double lat, double heightM);

// Rigorous topocentric place (used for the Moon): (raHours, decDeg) geocentric
// in, topocentric out, for the observer's latitude and longitude (height 0)
// at the instant (the hour angle from the mean sidereal time of its UT);
// parallaxDeg: equatorial horizontal parallax of the body.
void TopocentricPlace(const Instant& instant, const Observer& observer, double parallaxDeg,
                      double& raHours, double& decDeg);

// First-order parallax correction (used for the Sun and planets), all angles
// in radians: sinParallax = sin of the horizontal parallax; sidereal = local
// sidereal angle; rho terms from ObserverGeocentric. (ra, dec) geocentric in,
// topocentric out; ra is not reduced.
void ParallaxCorrection(double sinParallax, double sidereal, double rhoSinPhi, double rhoCosPhi,
                        double& ra, double& dec);

}  // namespace cv
