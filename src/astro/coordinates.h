// Conversions between coordinate systems: spherical <-> rectangular,
// heliocentric -> geocentric, ecliptic -> equatorial, equatorial <->
// horizontal, the horizon circle of the chart, and angular separation.
//
// Reference: J. Meeus, Astronomical Algorithms (1991), chapters 12 (13 in
// later editions) and 16 (17).
// Conventions: right ascension in hours [0, 24) at the degree-based
// interfaces; declination, altitude and latitude in degrees [-90, 90];
// azimuth in degrees [0, 360) from north through east; longitude in degrees
// positive WEST. Radian-based operations say so.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/datetime.h"

namespace cv {

// Fixed obliquity of the ecliptic used by the low-accuracy methods, degrees.
inline constexpr double kFixedObliquityDeg = 23.441884;

// A point in spherical coordinates: longitude angle and latitude angle in
// radians, distance in AU or km as the producer states (heliocentric L, B, R
// or geocentric lambda, beta, Delta).
struct SphericalPosition {
  double longitude = 0.0;
  double latitude = 0.0;
  double distance = 0.0;
};

// A rectangular vector in the distance unit of its source.
struct RectangularVector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Right ascension and declination. Units as the producing function states.
struct EquatorialCoords {
  double ra = 0.0;
  double dec = 0.0;
};

// Azimuth (degrees [0, 360), from north through east) and altitude (degrees).
struct HorizontalCoords {
  double azimuth = 0.0;
  double altitude = 0.0;
};

// The two display options of the horizontal conversions (from the settings:
// HorizonOptionsFrom, settings/engine_options.h).
struct HorizonOptions {
  // Catalogue positions (J2000.0) are precessed to the equinox of date before
  // they meet the horizon, and back afterwards.
  bool precessToDisplay = false;
  // Altitudes are apparent: refraction added going to the horizon, removed
  // coming from it.
  bool refraction = false;
};

// x = r cos(lon) cos(lat), y = r sin(lon) cos(lat), z = r sin(lat).
RectangularVector SphericalToRectangular(const SphericalPosition& p);

// Inverse of SphericalToRectangular: longitude in [0, 2 pi), latitude in
// [-pi/2, pi/2], distance >= 0. The zero vector gives all zeros.
SphericalPosition RectangularToSpherical(const RectangularVector& v);

// Geocentric lambda, beta, Delta of a body from the heliocentric positions
// (same frame, same distance unit) of the body and of the Earth.
SphericalPosition GeocentricFromHeliocentric(const SphericalPosition& body,
                                             const SphericalPosition& earth);

// Ecliptic (lambdaDeg, betaDeg, degrees) -> equatorial with the fixed
// obliquity 23.441884 deg: ra in hours [0, 24), dec in degrees.
EquatorialCoords EclipticToEquatorialFixed(double lambdaDeg, double betaDeg);

// Ecliptic (lambda, beta) -> equatorial for obliquity epsilon, all radians:
// ra in [0, 2 pi), dec in [-pi/2, pi/2].
EquatorialCoords EclipticToEquatorial(double lambda, double beta, double epsilon);

// Equatorial (raHours, decDeg) -> horizontal for an observer at latitude
// latDeg (north positive) and longitude lonWestDeg at the UT DateTime, with
// mean sidereal time. With options.precessToDisplay the input is J2000.0 and
// is first precessed to the decimal year of ut; with options.refraction the
// altitude is apparent (Refraction of the true altitude added).
// dec = +90 gives azimuth 0, dec = -90 azimuth 180.
HorizontalCoords EquatorialToHorizontal(double raHours, double decDeg, const DateTime& ut,
                                        double latDeg, double lonWestDeg,
                                        const HorizonOptions& options);

// Inverse of EquatorialToHorizontal: azimuth/altitude (degrees) -> ra
// (hours [0, 24)), dec (degrees). With options.refraction the given altitude
// is apparent and the refraction of that altitude is removed first; with
// options.precessToDisplay the result is precessed back to J2000.0.
EquatorialCoords HorizontalToEquatorial(double azimuthDeg, double altitudeDeg, const DateTime& ut,
                                        double latDeg, double lonWestDeg,
                                        const HorizonOptions& options);

// The horizon as 73 chart points, azimuth 0, 5, ..., 360 deg (point 0 is
// north; point 72 repeats it): ra as RaCode (1/2730 h), dec in 1/364 deg.
// With options.refraction the circle lies at the true altitude -Refraction(0)
// (where objects appear on the horizon); with options.precessToDisplay the
// points are referred to J2000.0.
inline constexpr std::size_t kHorizonCirclePoints = 73;
void HorizonCircle(const DateTime& ut, double latDeg, double lonWestDeg,
                   const HorizonOptions& options,
                   std::array<std::uint16_t, kHorizonCirclePoints>& raCodes,
                   std::array<std::int32_t, kHorizonCirclePoints>& decCodes);

// Great-circle distance in degrees [0, 180] between (ra1 hours, dec1 deg) and
// (ra2 hours, dec2 deg).
double AngularSeparation(double ra1Hours, double dec1Deg, double ra2Hours, double dec2Deg);

}  // namespace cv
