// Comets and asteroids: heliocentric positions from osculating orbital
// elements (elliptic, parabolic and near-parabolic/hyperbolic motion), made
// geocentric with the Sun's rectangular coordinates from the Earth's
// planetary series; equatorial frame J2000.0 (FK5) throughout.
//
// References: J. Meeus, Astronomical Algorithms (1991), chapters 29 (Kepler's
// equation, Roger Sinnott's starting value for high eccentricities), 30
// (elliptic motion, Gauss' constants), 32 (reduction of ecliptical elements
// from B1950.0 to J2000.0), 33 (parabolic and near-parabolic motion).
//
// Units: angles in radians, distances in AU, times in Julian centuries from
// J2000.0 unless stated. The Gaussian gravitational constant k =
// 0.01720209895 radians per day.
#pragma once

#include <array>
#include <cstddef>

#include "astro/coordinates.h"  // RectangularVector
#include "astro/epoch_cache.h"  // SolarSystemOptions
#include "astro/planet_terms.h"
#include "astro/time_scales.h"  // Instant

namespace cv {

// Obliquity of the ecliptic of J2000.0, radians (23.4392911 degrees).
inline constexpr double kObliquityJ2000 = 0.4090928042028281;

// A comet's or an asteroid's elements as they are given: the engine's own
// record (settings/engine_options.h makes it from a settings entry).
struct OrbitRecord {
  bool isAsteroid = false;
  double year = 0;          // perihelion (comet) or epoch (asteroid); decimal year when month == 0
  int month = 0;            // 1..12; 0: year carries the fraction
  double day = 0;           // day with fraction
  double meanAnomaly = 0;   // degrees, at the epoch (asteroids)
  double distance = 0;      // q (comet) or a (asteroid), AU
  double eccentricity = 0;
  double argPerihelion = 0;  // degrees
  double ascendingNode = 0;  // degrees
  double inclination = 0;    // degrees
  bool epochB1950 = false;   // elements referred to B1950.0
  double magH = 0;           // H (asteroid) or g (comet)
  double magG = 0;           // G (asteroid) or k (comet)
};

// The table of entries 1..50.
inline constexpr std::size_t kOrbitTableSize = 50;
using OrbitTable = std::array<OrbitRecord, kOrbitTableSize>;

// Working elements built from an OrbitRecord.
struct OrbitElements {
  double t0 = 0;    // time of perihelion (comet) or epoch (asteroid), centuries from J2000.0
  double m0 = 0;    // mean anomaly at t0, radians (0 for comets)
  double a = 0;     // semi-major axis, AU (comets: q/(1 - e) when e < 1, else 0)
  double q = 0;     // perihelion distance, AU (comets only)
  double n = 0;     // mean motion, radians per day (when e < 1, else 0)
  double e = 0;     // eccentricity
  double omega = 0; // argument of perihelion, radians
  double node = 0;  // longitude of the ascending node, radians
  double i = 0;     // inclination, radians
  double mag1 = 0;  // g (comet) or H (asteroid)
  double mag2 = 0;  // k (comet) or G (asteroid)
  bool isAsteroid = false;
};

// Gauss' constants of an orbit: the body's equatorial rectangular coordinates
// are x = r Ka sin(A + omega + nu), y = r Kb sin(B + ...), z = r Kc sin(C + ...).
struct GaussVectors {
  double A = 0, B = 0, C = 0;     // radians
  double Ka = 0, Kb = 0, Kc = 0;  // dimensionless
};

// Geocentric equatorial place from rectangular coordinates.
struct GeocentricPlace {
  double ra = 0;        // alpha, radians [0, 2 pi)
  double dec = 0;       // delta, radians
  double distance = 0;  // Delta, AU
};

enum class OrbitStatus {
  kOk = 0,
  kInvalidElements,    // not finite, q or a not positive, e < 0, asteroid with e >= 1,
                       // or elements so extreme that the place overflows
  kNoPlanetaryTerms,   // the Earth's series is not loaded: no Sun, no place
  kNoSuchEntry,        // orbit number outside 1..50
};

// Result of OrbitPosition.
struct OrbitPlace {
  double ra = 0;              // right ascension, hours [0, 24), J2000.0
  double dec = 0;             // declination, degrees, J2000.0
  double earthDistance = 0;   // Delta, AU
  double sunDistance = 0;     // r, AU
  double magnitude = 0;       // visual
  OrbitStatus status = OrbitStatus::kOk;  // on anything but kOk the numbers are 0
};

// Working elements of an entry. The reference date is (Int(year), month, day),
// or, when month = 0, January 1.0 of Int(year) plus Frac(year) x 365 days.
// Elements referred to B1950.0 (epochB1950) are reduced to J2000.0.
// Safe on any stored value: the year is clamped into the int range before use.
OrbitElements ElementsFromEntry(const OrbitRecord& entry);

// Whether the entry's elements describe an orbit this engine can follow: every
// value used is finite; a comet has q > 0 and e >= 0; an asteroid has a > 0
// and 0 <= e < 1 (an asteroid entry carries no q for an open orbit).
bool OrbitEntryUsable(const OrbitRecord& entry);

// omega, node, i (in place) from the FK4 ecliptic of B1950.0 to the FK5
// ecliptic of J2000.0 (Meeus ch. 32, with L = 5.19856209 degrees and
// J = 0.00651966 degrees).
void ReduceElementsB1950(OrbitElements& el);

// Gauss' constants of an orbit with ascending node `node` and inclination `i`
// on the ecliptic of obliquity `obliquity` (all radians).
GaussVectors GaussConstants(double node, double i, double obliquity);

// True anomaly nu (radians, (-pi, pi]) for mean anomaly m and eccentricity
// 0 <= e < 1: Newton's method on E = M + e sin E from E = M, or, for e > 0.97
// and |M| < 0.6, from Sinnott's cubic starting value, until |dE| < 1e-6.
// At most 100 Newton steps; should they not converge, E is found by bisection
// on [-pi, pi], where the function is monotonic.
double KeplerElliptic(double m, double e);

// True anomaly (radians) in a parabolic orbit of perihelion distance q (AU),
// dt centuries after perihelion: Newton's method on Barker's equation
// s^3 + 3 s = W, s = tan(nu/2), from s = W/3 until |ds| < 1e-6. At most 200
// steps; should they not converge, Cardano's closed form is used.
double ParabolicAnomaly(double dt, double q);

// True anomaly (radians) in an orbit of eccentricity e near 1 (Meeus ch. 33,
// Landgraf's series in gamma = (1 - e)/(1 + e)), dt centuries after
// perihelion, q in AU: at most 50 outer passes of at most 50 terms, from the
// parabolic solution, until |ds| < 1e-4. For e = 1 it solves the same cubic
// as ParabolicAnomaly. Where the series does not converge (a hyperbolic orbit
// far from perihelion) the hyperbolic Kepler equation e sinh H - H = M is
// solved instead (e > 1), or the elliptic one (e < 1).
double NearParabolicAnomaly(double dt, double q, double e);

// Heliocentric equatorial J2000.0 rectangular coordinates (AU) at T
// (centuries from J2000.0): e < 1 by KeplerElliptic, e = 1 exactly by
// ParabolicAnomaly, e > 1 by NearParabolicAnomaly.
RectangularVector HeliocentricFromElements(double t, const OrbitElements& el, const GaussVectors& g);

// Geocentric equatorial J2000.0 rectangular coordinates X0, Y0, Z0 (AU) of the
// Sun at T: the Earth's heliocentric series (ecliptic and equinox of date)
// turned by pi, precessed to the ecliptic and equinox of J2000.0 (Meeus
// ch. 20) and rotated from the dynamical ecliptic to the FK5 equator of
// J2000.0 (Meeus ch. 25).
RectangularVector SunRectangularJ2000(const PlanetaryTerms& terms, double t);

// alpha, delta, Delta of a body at heliocentric (x, y, z) seen from the Earth,
// with the Sun at geocentric (X0, Y0, Z0).
GeocentricPlace GeocentricFromRectangular(const RectangularVector& body, const RectangularVector& sun);

// Asteroid magnitude (the H, G system): H + 5 log10(r Delta)
// - 2.5 log10((1 - G) phi1 + G phi2), phase angle beta in radians.
double AsteroidMagnitude(double delta, double r, double beta, double h, double g);

// Comet magnitude: g + 5 log10(Delta) + 2.5 k log10(r).
double CometMagnitude(double delta, double r, double g, double k);

// Place of an orbit entry at the instant: the elements and the Earth's
// series run on its TT. One light-time pass when options.lightTime is set.
// No nutation, aberration, parallax or precession: always J2000.0.
OrbitPlace OrbitPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                         const Instant& instant, const OrbitRecord& entry);

// The same for entry k (1..50) of a table of entries (kNoSuchEntry outside).
OrbitPlace OrbitPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                         const Instant& instant, const OrbitTable& entries, int k);

}  // namespace cv
