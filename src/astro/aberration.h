// Annual aberration of equatorial coordinates.
//
// Reference: J. Meeus, Astronomical Algorithms (1991), chapter 22 (23 in
// later editions), with the constant of aberration kappa = 20.49552".
#pragma once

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

}  // namespace cv
