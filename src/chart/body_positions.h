// Positions of the moving bodies kept between drawings: the Sun, the Moon,
// the planets Mercury..Pluto and the 50 comet/asteroid entries. Each has a
// stale flag; a drawing recomputes only the stale bodies it will draw.
#pragma once

#include <array>
#include <cstddef>

#include "astro/epoch_cache.h"
#include "astro/observer.h"
#include "astro/orbits.h"
#include "astro/planet_terms.h"
#include "astro/time_scales.h"  // Instant
#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

struct BodyPlace {
  double ra = 0;            // hours
  double dec = 0;           // degrees
  double distance = 0;      // Sun, planets, orbits: AU from the Earth; Moon: km
  double diameter = 0;      // Sun, Moon: degrees; planets: arcseconds
  double phase = 0;         // Moon: phase angle A, degrees (0 new, 180 full); planets: lit fraction
  double magnitude = 0;     // planets, orbits
  double sunDistance = 0;   // orbits: AU
  bool outsideSeriesRange = false;  // Pluto: the date lies outside its series' years
  bool valid = false;       // a place was computed (an orbit with bad elements has none)
  bool stale = true;
};

inline constexpr std::size_t kPlanetCount = 8;  // Mercury .. Pluto
inline constexpr const char* kPlanetNames[kPlanetCount] = {"Mercury", "Venus",  "Mars",    "Jupiter",
                                                           "Saturn",  "Uranus", "Neptune", "Pluto"};

struct BodyPositionCache {
  BodyPlace sun, moon;
  std::array<BodyPlace, kPlanetCount> planets;
  std::array<BodyPlace, kOrbitCount> orbits;  // entry k (1..50) is orbits[k - 1]

  void MarkAllStale();
};

// The engine inputs of a refresh.
struct BodyEngine {
  const PlanetaryTerms& terms;
  EpochCaches& caches;
};

// What one computation asks, resolved once from the settings and the chart's
// universal time: the solar-system options, the observer and the instant (UT
// and TT).
struct BodyQuery {
  SolarSystemOptions options;
  Observer observer;
  Instant instant;
};
BodyQuery BodyQueryFrom(const Settings& settings, const DateTime& ut);

// Recomputes every stale body that will be drawn: the Sun (showSolarSystem,
// showSun), the Moon (showSolarSystem, showMoon), planet k (showSolarSystem,
// planetShown[k]), orbit entry k (showSolarSystem, the planetary terms
// present, the entry enabled). ut: the chart's universal time. True when any
// body was computed.
bool RefreshBodyPositions(BodyPositionCache& cache, const Settings& settings,
                          const BodyEngine& engine, const DateTime& ut);

// Single bodies, for the lock-on re-centring. False when the body has no
// place (a planet number outside 0..7; an orbit entry outside 1..50 of
// `orbits`, disabled, unusable or without terms).
bool ComputeSunPlace(BodyPlace& out, const BodyQuery& q, const BodyEngine& e);
bool ComputeMoonPlace(BodyPlace& out, const BodyQuery& q, const BodyEngine& e);
bool ComputePlanetPlace(BodyPlace& out, int planet, const BodyQuery& q, const BodyEngine& e);
bool ComputeOrbitPlace(BodyPlace& out, int entry, const std::array<OrbitEntry, kOrbitCount>& orbits,
                       const BodyQuery& q,
                       const BodyEngine& e);

}  // namespace cv
