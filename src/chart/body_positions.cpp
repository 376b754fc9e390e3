/*
 * Fills BodyPositionCache from the settings and a universal time. BodyQueryFrom resolves the
 * options, observer and instant once for a whole refresh. Each Compute*Place copies one engine
 * result into a BodyPlace and marks it fresh. RefreshBodyPositions visits only the bodies the
 * settings show and recomputes the stale ones, so entries keep their old values until MarkAllStale
 * flags them again.
 */
#include "chart/body_positions.h"

#include "astro/apparent_place.h"
#include "astro/orbits.h"
#include "settings/engine_options.h"
#include "clock/site_clock.h"

namespace cv {

// Hidden bodies are flagged too, so they are recomputed once they are shown again.
void BodyPositionCache::MarkAllStale() {
  sun.stale = moon.stale = true;
  for (BodyPlace& p : planets) p.stale = true;
  for (BodyPlace& p : orbits) p.stale = true;
}

BodyQuery BodyQueryFrom(const Settings& settings, const DateTime& ut) {
  return BodyQuery{SolarSystemOptionsFrom(settings), SiteObserver(settings), InstantFromUt(ut)};
}

bool ComputeSunPlace(BodyPlace& out, const BodyQuery& q, const BodyEngine& e) {
  const SunPlace p = SunPosition(q.options, e.terms, e.caches, q.instant, q.observer);
  out.ra = p.ra;
  out.dec = p.dec;
  out.distance = p.distance;
  out.diameter = p.diameter;
  out.valid = true;
  out.stale = false;
  return true;
}

bool ComputeMoonPlace(BodyPlace& out, const BodyQuery& q, const BodyEngine& e) {
  const MoonPlace p = MoonPosition(q.options, e.terms, e.caches, q.instant, q.observer);
  out.ra = p.ra;
  out.dec = p.dec;
  // For the Moon `phase` is the phase angle; planets store the lit fraction in the same field.
  out.phase = p.phaseAngle;
  out.distance = p.distance;
  out.diameter = p.diameter;
  out.valid = true;
  out.stale = false;
  return true;
}

bool ComputePlanetPlace(BodyPlace& out, int planet, const BodyQuery& q, const BodyEngine& e) {
  // An index outside 0..7 leaves `out` untouched.
  if (planet < 0 || planet >= static_cast<int>(kPlanetCount)) return false;
  const PlanetPlace p = PlanetPosition(q.options, e.terms, e.caches, q.instant, planet, q.observer);
  out.ra = p.ra;
  out.dec = p.dec;
  out.distance = p.distance;
  out.diameter = p.diameter;
  out.phase = p.illuminatedFraction;
  out.magnitude = p.magnitude;
  out.outsideSeriesRange = p.outsideSeriesRange;
  out.valid = true;
  out.stale = false;
  return true;
}

bool ComputeOrbitPlace(BodyPlace& out, int entry, const OrbitTable& orbits, const BodyQuery& q,
                       const BodyEngine& e) {
  if (entry < 1 || entry > static_cast<int>(kOrbitCount)) return false;
  // From here on the entry counts as computed even without a place, so a disabled or failed orbit
  // is not retried until marked stale again.
  out.stale = false;
  out.valid = false;
  if (!e.terms.planetaryTermsPresent || !orbits[static_cast<std::size_t>(entry - 1)].enabled)
    return false;
  const OrbitPlace p = OrbitPosition(q.options, e.terms, q.instant, orbits, entry);
  // Unusable elements leave valid false and the old coordinates in place.
  if (p.status != OrbitStatus::kOk) return false;
  out.ra = p.ra;
  out.dec = p.dec;
  out.distance = p.earthDistance;
  out.sunDistance = p.sunDistance;
  out.magnitude = p.magnitude;
  out.valid = true;
  return true;
}

bool RefreshBodyPositions(BodyPositionCache& cache, const Settings& s, const BodyEngine& e,
                          const DateTime& ut) {
  if (!s.showSolarSystem) return false;
  const BodyQuery q = BodyQueryFrom(s, ut);
  bool computed = false;
  // "|| true" makes any recomputation of a shown, stale Sun count, whatever the call returns.
  if (s.showSun && cache.sun.stale) computed |= ComputeSunPlace(cache.sun, q, e) || true;
  if (s.showMoon && cache.moon.stale) computed |= ComputeMoonPlace(cache.moon, q, e) || true;
  for (std::size_t k = 0; k < kPlanetCount; ++k)
    if (s.planetShown[k] && cache.planets[k].stale) {
      ComputePlanetPlace(cache.planets[k], static_cast<int>(k), q, e);
      computed = true;
    }
  // Without planetary terms the orbit entries are skipped and stay stale.
  if (e.terms.planetaryTermsPresent)
    for (std::size_t k = 0; k < kOrbitCount; ++k)
      if (s.orbits[k].enabled && cache.orbits[k].stale) {
        // Entries are numbered from 1, so cache slot k is entry k + 1.
        ComputeOrbitPlace(cache.orbits[k], static_cast<int>(k) + 1, s.orbits, q, e);
        computed = true;
      }
  return computed;
}

}  // namespace cv
