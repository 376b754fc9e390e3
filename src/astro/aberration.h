// Annual aberration of equatorial coordinates.
//
// Reference: J. Meeus, Astronomical Algorithms (1991), chapter 22 (23 in
// later editions), with the constant of aberration kappa = 20.49552".
#pragma once

#include "astro/coordinates.h"  // SphericalPosition

namespace cv {

// The Sun's true geometric longitude and the eccentricity of the Earth's
// orbit, the low-accuracy solar theory used for aberration.
struct SunAberrationTerms {
  double longitude = 0.0;     // Sun's true longitude, radians (not reduced)
  double eccentricity = 0.0;  // e of the Earth's orbit
};

// Terms for T in Julian centuries from J2000.0.
SunAberrationTerms SunLongitudeForAberration(double t);

// Constant of aberration in radians (20.49552").
inline constexpr double kAberrationConstant = 9.936508497454117e-5;

// Applies annual aberration in place to (ra, dec), radians, referred to the
// equator of date; epsilon: obliquity of the ecliptic, radians; T in Julian
// centuries from J2000.0. mode 2 includes the e-terms (the Earth's orbital
// eccentricity and perihelion); any other mode omits them. ra is not reduced.
void Aberration(double t, double epsilon, int mode, double& ra, double& dec);

// The Sun's gravitational deflection of the light of a body: its geocentric
// place `geo` (ecliptic longitude, latitude radians; distance AU) turned away
// from the Sun, given the body's heliocentric place `helio` (at the time the
// light left it) and the Earth's `earth` (all in one ecliptic frame). The
// first-order relativistic formula of the astrometric reductions (the
// Explanatory Supplement to the Astronomical Almanac, 3rd ed., 7.2.4):
//   p' = p + (2GM/(c^2 E)) / (1 + q.e) * (p.q e - e.p q), E = |e| in AU,
// p, q, e unit vectors Earth->body, Sun->body, Sun->Earth; 1.75" at the
// Sun's limb, under 0.01" beyond 50 degrees from the Sun. The distance is
// kept.
SphericalPosition DeflectByTheSun(const SphericalPosition& geo, const SphericalPosition& helio,
                                  const SphericalPosition& earth);

// Diurnal aberration, in place, of (ra, dec) radians of date seen by an
// observer at rhoCosPhi (equatorial Earth radii, ObserverGeocentric) at the
// local apparent sidereal angle (radians): the Earth's rotation of 0.3200"
// at the equator, displacing towards the east point (the Explanatory
// Supplement to the Astronomical Almanac (1992), 3.27).
void DiurnalAberration(double siderealAngle, double rhoCosPhi, double& ra, double& dec);

// The VSOP87 dynamical frame to FK5 (Meeus, Astronomical Algorithms, 32.3),
// in place on a geocentric ecliptic place of date (radians), T centuries:
// dL = -0.09033" + 0.03916" (cos L' + sin L') tan B,
// dB = 0.03916" (cos L' - sin L'), L' = L - 1.397 T - 0.00031 T^2 degrees.
void Vsop87ToFk5(double t, double& longitude, double& latitude);

}  // namespace cv
