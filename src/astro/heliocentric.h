// Heliocentric ecliptic positions of the major planets and the Earth, referred
// to the mean ecliptic and equinox of date: the truncated VSOP87D series held
// in the planetary term table (bodies 1..8) and Pluto's own periodic series
// (body 9).
//
// Body numbers: 1 Mercury, 2 Venus, 3 Earth, 4 Mars, 5 Jupiter, 6 Saturn,
// 7 Uranus, 8 Neptune, 9 Pluto (0 stands for the Sun where a table needs it).
#pragma once

#include "astro/coordinates.h"  // SphericalPosition
#include "astro/planet_terms.h"

namespace cv {

inline constexpr int kBodySun = 0;
inline constexpr int kBodyEarth = 3;
inline constexpr int kBodySaturn = 6;
inline constexpr int kBodyPluto = 9;

// Body number of a caller's planet number (0 Mercury, 1 Venus, 2 Mars,
// 3 Jupiter, 4 Saturn, 5 Uranus, 6 Neptune, 7 Pluto): caller + 1, plus one more
// past the Earth. Out-of-range numbers give -1.
int PlanetBodyNumber(int callerPlanet);

// Heliocentric L (radians, [0, 2pi)), B (radians), R (AU) of body 1..9 at T,
// Julian centuries from J2000.0 (TD). Bodies 1..8 sum the loaded series:
// tau = T/10; for each coordinate sum over p of tau^p * sum(A*cos(B + C*tau)).
// Series whose index span lies outside the loaded table contribute nothing;
// a body without terms gives L = B = R = 0. Body 9 uses PlutoHeliocentric and
// does not read the table. Any other body number gives (0, 0, 0).
SphericalPosition HeliocentricSeries(const PlanetaryTerms& terms, int body, double t);

// The heliocentric place the high-accuracy chain uses: the precise series
// (terms.precise) for bodies 1..8 when they were loaded, else
// HeliocentricSeries.
SphericalPosition BodyHeliocentric(const PlanetaryTerms& terms, int body, double t);

// One coordinate of one body: sum over p = 0..5 of tau^p times series (j, p).
// j = 0 L, 1 B, 2 R. No normalisation. Bounds-checked like HeliocentricSeries.
double SumVsopCoordinate(const PlanetaryTerms& terms, int body, int j, double tau);

}  // namespace cv
