// Per-instant state of the solar-system computations: the options read from
// the settings record, and the epoch caches shared by the bodies of one chart
// drawing. The caches are one named record with an explicit invalidation: a
// cache is filled by the first high-accuracy computation after
// InvalidateEpochCaches and reused, whatever instant or place later calls pass,
// until the next invalidation.
#pragma once

#include "astro/coordinates.h"  // SphericalPosition
#include "astro/planet_terms.h"
#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

// The solar-system options of the settings record as the engine reads them
// (a stored byte counts as set when it is not 0). SolarSystemOptionsFrom is the
// only place the engine reads these fields.
struct SolarSystemOptions {
  bool highAccuracy = false;
  bool precessToDisplay = false;
  bool nutation = false;
  bool aberration = false;
  bool lightTime = false;
  bool parallax = false;
};
SolarSystemOptions SolarSystemOptionsFrom(const Settings& settings);

// Values of one instant and observer.
struct EpochValues {
  int year = 0, month = 0;  // civil UT date
  double day = 0;           // day + hour/24 + minute/1440
  double jd = 0;            // Julian Day of the UT instant
  double t = 0;             // centuries from J2000.0 of that instant
  double deltaT = 0;        // DeltaT(t), seconds
  double tS = 0;            // t - deltaT/(86400*36525)
  double meanObliquity = 0; // eps0, radians
  double nutationLongitude = 0;  // delta psi, radians
  double nutationObliquity = 0;  // delta eps, radians
  double siderealAngle = 0;      // local apparent sidereal angle theta, radians
  double rhoSinPhi = 0;          // observer, equatorial Earth radii
  double rhoCosPhi = 0;
  bool hasEarth = false;         // earth holds HeliocentricSeries(3, t)
  SphericalPosition earth{};     // Earth L, B (radians), R (AU)
};

// Computes the values for the UT instant and an observer at latitude (degrees,
// north +) and longitude (degrees, WEST +). With `terms` the Earth's
// heliocentric position is included (hasEarth).
EpochValues ComputeEpochValues(const DateTime& ut, double latitude, double longitudeWest,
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
const EpochValues& SunMoonEpoch(EpochCaches& caches, const DateTime& ut, double latitude,
                                double longitudeWest);
const EpochValues& PlanetEpoch(EpochCaches& caches, const DateTime& ut, double latitude,
                               double longitudeWest, const PlanetaryTerms& terms);

}  // namespace cv
