/*
 * Converts the settings record into the astronomy engine's own option and orbit records, and wraps
 * the engine's OrbitPosition, BodyRiseSet and HorizonCircle so callers can pass data held in the
 * settings directly. Each wrapper first converts through the From functions, then calls the engine
 * overload that takes engine records. Each conversion builds a new value from the settings on
 * every call, so no state is kept between calls.
 */
#include "settings/engine_options.h"

namespace cv {

Observer ObserverFrom(const Settings& settings) {
  Observer o;
  o.latitude = settings.latitude;
  o.longitudeWest = settings.longitude;
  o.timeZone = settings.timeZone;
  o.daylightSaving = settings.daylightSaving != 0;
  return o;
}

SolarSystemOptions SolarSystemOptionsFrom(const Settings& settings) {
  SolarSystemOptions o;
  o.highAccuracy = settings.highAccuracy != 0;
  o.precessToDisplay = settings.precessToDisplay != 0;
  o.nutation = settings.nutation != 0;
  o.aberration = settings.aberration != 0;
  o.lightTime = settings.lightTime != 0;
  o.parallax = settings.parallax != 0;
  return o;
}

// Fails the build unless the settings array and the engine table have the same length, so the loop
// in OrbitTableFrom fills every engine slot and never reads past either array.
static_assert(kOrbitCount == kOrbitTableSize, "the settings hold one entry for every orbit the engine knows");

OrbitRecord OrbitRecordFrom(const OrbitEntry& entry) {
  OrbitRecord r;
  r.isAsteroid = entry.isAsteroid != 0;
  r.year = entry.year;
  r.month = entry.month;
  r.day = entry.day;
  r.meanAnomaly = entry.meanAnomaly;
  r.distance = entry.distance;
  r.eccentricity = entry.eccentricity;
  r.argPerihelion = entry.argPerihelion;
  r.ascendingNode = entry.ascendingNode;
  r.inclination = entry.inclination;
  r.epochB1950 = entry.epochB1950 == 1;
  r.magH = entry.magH;
  r.magG = entry.magG;
  return r;
}

OrbitTable OrbitTableFrom(const std::array<OrbitEntry, kOrbitCount>& entries) {
  OrbitTable table;
  // The table is rebuilt on every call, so BodyRiseSet below converts all 50 entries each time it
  // is called.
  for (std::size_t k = 0; k < kOrbitCount; ++k) table[k] = OrbitRecordFrom(entries[k]);
  return table;
}

OrbitPlace OrbitPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                         const Instant& instant, const OrbitEntry& entry) {
  return OrbitPosition(options, terms, instant, OrbitRecordFrom(entry));
}

OrbitPlace OrbitPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                         const Instant& instant, const std::array<OrbitEntry, kOrbitCount>& entries, int k) {
  // k is 1-based like the settings' entries, so k = 50 reads entries[49]; 0, a negative k or 51
  // and above return kNoSuchEntry without calling the engine.
  if (k < 1 || k > static_cast<int>(kOrbitCount)) {
    OrbitPlace place;
    place.status = OrbitStatus::kNoSuchEntry;
    return place;
  }
  return OrbitPosition(options, terms, instant, entries[static_cast<std::size_t>(k - 1)]);
}

RiseSetResult BodyRiseSet(const RiseSetOptions& options, const PlanetaryTerms& terms, EpochCaches& caches,
                          const std::array<OrbitEntry, kOrbitCount>& orbits, const DateTime& localDate,
                          const Observer& observer, int code, double diameterDeg) {
  return BodyRiseSet(options, terms, caches, OrbitTableFrom(orbits), localDate, observer, code, diameterDeg);
}

HorizonOptions HorizonOptionsFrom(const Settings& settings) {
  HorizonOptions options;
  options.precessToDisplay = settings.precessToDisplay != 0;
  options.refraction = settings.refraction != 0;
  return options;
}

RiseSetOptions RiseSetOptionsFrom(const Settings& settings) {
  RiseSetOptions o;
  o.bodies = SolarSystemOptionsFrom(settings);
  // Refraction is read through HorizonOptionsFrom, so rise/set and the horizon circle apply the
  // same non-zero test to the stored byte.
  o.refraction = HorizonOptionsFrom(settings).refraction;
  return o;
}

void HorizonCircle(const DateTime& ut, const Settings& settings,
                   std::array<std::uint16_t, kHorizonCirclePoints>& raCodes,
                   std::array<std::int32_t, kHorizonCirclePoints>& decCodes) {
  // Latitude and the west-positive longitude go to the engine exactly as stored, with no sign
  // change.
  HorizonCircle(ut, settings.latitude, settings.longitude, HorizonOptionsFrom(settings), raCodes,
                decCodes);
}

}  // namespace cv
