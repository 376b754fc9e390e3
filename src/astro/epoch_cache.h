// Per-instant state of the solar-system computations: the options, and the
// epoch caches shared by the bodies of one chart
// drawing. The caches are one named record with an explicit invalidation: a
// cache is filled by the first high-accuracy computation after
// InvalidateEpochCaches and reused, whatever instant or place later calls pass,
// until the next invalidation.
#pragma once

#include "astro/coordinates.h"  // SphericalPosition
#include "astro/observer.h"
#include "astro/planet_terms.h"
#include "astro/time_scales.h"  // Instant

namespace cv {

// The solar-system options as the engine reads them. The caller resolves them
// once (from the settings: SolarSystemOptionsFrom, settings/engine_options.h)
// and passes the record to the engine's functions.
struct SolarSystemOptions {
  bool highAccuracy = false;
  bool precessToDisplay = false;
  bool nutation = false;
  bool aberration = false;
  bool lightTime = false;
  bool parallax = false;
};

// Values of one instant and observer. The theories' quantities (obliquity,
// nutation, the Earth's position) are taken at TT, the sidereal angle at UT.
struct EpochValues {
  double jdUt = 0;               // Julian Day of the instant, UT
  double jdTt = 0;               // and TT
  double tUt = 0;                // centuries from J2000.0, UT
  double tTt = 0;                // centuries from J2000.0, TT
  double deltaT = 0;             // TT - UT, seconds
  double meanObliquity = 0;      // eps0 at TT, radians
  double nutationLongitude = 0;  // delta psi at TT, radians
  double nutationObliquity = 0;  // delta eps at TT, radians
  double siderealAngle = 0;      // local apparent sidereal angle theta at UT, radians
  double rhoSinPhi = 0;          // observer, equatorial Earth radii
  double rhoCosPhi = 0;
  bool hasEarth = false;         // earth holds HeliocentricSeries(3, tTt)
  SphericalPosition earth{};     // Earth L, B (radians), R (AU)
};

// Computes the values for the instant and the observer (its latitude and
// longitude). With `terms` the Earth's heliocentric position is included
// (hasEarth).
EpochValues ComputeEpochValues(const Instant& instant, const Observer& observer,
                               const PlanetaryTerms* terms);

struct EpochCache {
  bool valid = false;
  EpochValues values;
};

// The two caches: one shared by the Sun and the Moon, one for the planets
// (with the Earth's position). Pluto uses freshly computed values every call.
struct EpochCaches {
  EpochCache sunMoon;
  EpochCache planets;
};

// Marks both caches stale.
void InvalidateEpochCaches(EpochCaches& caches);

// The cache's values, filling it first when it is stale (the planet cache with
// the Earth from `terms`).
const EpochValues& SunMoonEpoch(EpochCaches& caches, const Instant& instant,
                                const Observer& observer);
const EpochValues& PlanetEpoch(EpochCaches& caches, const Instant& instant,
                               const Observer& observer, const PlanetaryTerms& terms);

}  // namespace cv
