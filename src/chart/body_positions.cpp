#include "chart/body_positions.h"

#include "astro/apparent_place.h"
#include "astro/orbits.h"

namespace cv {

void BodyPositionCache::MarkAllStale() {
  sun.stale = moon.stale = true;
  for (BodyPlace& p : planets) p.stale = true;
  for (BodyPlace& p : orbits) p.stale = true;
}

bool ComputeSunPlace(BodyPlace& out, const Settings& s, const BodyEngine& e, const DateTime& ut) {
  const SunPlace p = SunPosition(s, e.terms, e.caches, ut, s.latitude, s.longitude);
  out.ra = p.ra;
  out.dec = p.dec;
  out.distance = p.distance;
  out.diameter = p.diameter;
  out.valid = true;
  out.stale = false;
  return true;
}

bool ComputeMoonPlace(BodyPlace& out, const Settings& s, const BodyEngine& e, const DateTime& ut) {
  const MoonPlace p = MoonPosition(s, e.terms, e.caches, ut, s.latitude, s.longitude);
  out.ra = p.ra;
  out.dec = p.dec;
  out.phase = p.phaseAngle;
  out.distance = p.distance;
  out.diameter = p.diameter;
  out.valid = true;
  out.stale = false;
  return true;
}

bool ComputePlanetPlace(BodyPlace& out, int planet, const Settings& s, const BodyEngine& e,
                        const DateTime& ut) {
  if (planet < 0 || planet >= static_cast<int>(kPlanetCount)) return false;
  const PlanetPlace p = PlanetPosition(s, e.terms, e.caches, ut, planet, s.latitude, s.longitude);
  out.ra = p.ra;
  out.dec = p.dec;
  out.distance = p.distance;
  out.diameter = p.diameter;
  out.phase = p.illuminatedFraction;
  out.magnitude = p.magnitude;
  out.valid = true;
  out.stale = false;
  return true;
}

bool ComputeOrbitPlace(BodyPlace& out, int entry, const Settings& s, const BodyEngine& e,
                       const DateTime& ut) {
  if (entry < 1 || entry > static_cast<int>(kOrbitCount)) return false;
  out.stale = false;
  out.valid = false;
  if (!e.terms.planetaryTermsPresent || !s.orbits[entry - 1].enabled) return false;
  const OrbitPlace p = OrbitPosition(s, e.terms, ut, entry);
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
  bool computed = false;
  if (s.showSun && cache.sun.stale) computed |= ComputeSunPlace(cache.sun, s, e, ut) || true;
  if (s.showMoon && cache.moon.stale) computed |= ComputeMoonPlace(cache.moon, s, e, ut) || true;
  for (std::size_t k = 0; k < kPlanetCount; ++k)
    if (s.planetShown[k] && cache.planets[k].stale) {
      ComputePlanetPlace(cache.planets[k], static_cast<int>(k), s, e, ut);
      computed = true;
    }
  if (e.terms.planetaryTermsPresent)
    for (std::size_t k = 0; k < kOrbitCount; ++k)
      if (s.orbits[k].enabled && cache.orbits[k].stale) {
        ComputeOrbitPlace(cache.orbits[k], static_cast<int>(k) + 1, s, e, ut);
        computed = true;
      }
  return computed;
}

}  // namespace cv
