// What the astronomy engine reads from the settings record, as the engine's
// own plain records: the observer, the solar-system, horizon and rise/set
// options (a stored byte counts as set when it is not 0), the comet and
// asteroid entries, and the horizon circle of the settings' place.
#pragma once

#include <array>
#include <cstdint>

#include "astro/coordinates.h"
#include "astro/epoch_cache.h"
#include "astro/observer.h"
#include "astro/orbits.h"
#include "astro/riseset.h"
#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

// The observer of the settings record (latitude, longitude, timeZone,
// daylightSaving), taken as stored.
Observer ObserverFrom(const Settings& settings);

// highAccuracy, precessToDisplay, nutation, aberration, lightTime, parallax.
SolarSystemOptions SolarSystemOptionsFrom(const Settings& settings);

// precessToDisplay and refraction.
HorizonOptions HorizonOptionsFrom(const Settings& settings);

// The solar-system options and refraction.
RiseSetOptions RiseSetOptionsFrom(const Settings& settings);

// The engine's record of a comet/asteroid entry: its elements (the name and
// the "Enable Orbit" flag stay with the settings). isAsteroid is set when the
// stored byte is not 0, epochB1950 when it is 1, as the engine always read them.
OrbitRecord OrbitRecordFrom(const OrbitEntry& entry);
// All entries, entry k (1..50) at k - 1.
OrbitTable OrbitTableFrom(const std::array<OrbitEntry, kOrbitCount>& entries);

// OrbitPosition and BodyRiseSet on the settings' entries.
OrbitPlace OrbitPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                         const Instant& instant, const OrbitEntry& entry);
OrbitPlace OrbitPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                         const Instant& instant, const std::array<OrbitEntry, kOrbitCount>& entries, int k);
RiseSetResult BodyRiseSet(const RiseSetOptions& options, const PlanetaryTerms& terms, EpochCaches& caches,
                          const std::array<OrbitEntry, kOrbitCount>& orbits, const DateTime& localDate,
                          const Observer& observer, int code, double diameterDeg);

// HorizonCircle with latitude, longitude and options taken from the settings.
void HorizonCircle(const DateTime& ut, const Settings& settings,
                   std::array<std::uint16_t, kHorizonCirclePoints>& raCodes,
                   std::array<std::int32_t, kHorizonCirclePoints>& decCodes);

}  // namespace cv
