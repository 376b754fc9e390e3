// Options read from the settings record, and the epoch caches.
#include "astro/epoch_cache.h"

#include <cmath>

#include "astro/astro_math.h"
#include "astro/heliocentric.h"
#include "astro/nutation.h"
#include "astro/parallax.h"
#include "astro/time_scales.h"

namespace cv {

EpochValues ComputeEpochValues(const Instant& instant, const Observer& observer,
                               const PlanetaryTerms* terms) {
  EpochValues v;
  v.jdUt = instant.jdUt;
  v.jdTt = instant.jdTt;
  v.tUt = instant.tUt;
  v.tTt = instant.tTt;
  v.deltaT = instant.deltaT;
  // Obliquity and nutation use TT, because they belong to the theories rather than to the Earth's
  // rotation.
  v.meanObliquity = MeanObliquity(v.tTt);
  const NutationAngles nutation = Nutation(v.tTt);
  v.nutationLongitude = nutation.deltaPsi;
  v.nutationObliquity = nutation.deltaEpsilon;
  // Apparent sidereal angle: mean angle (of UT) plus the equation of the
  // equinoxes, turned to the observer's meridian (longitude west positive).
  v.siderealAngle = GreenwichSiderealRadians(v.tUt) +
                    v.nutationLongitude * std::cos(v.meanObliquity) -
                    DegToRad(observer.longitudeWest);
  // Only the observer's latitude enters the geocentric radius terms; they are kept for the
  // parallax corrections.
  const ObserverPosition geocentric = ObserverGeocentric(DegToRad(observer.latitude), 0.0);
  v.rhoSinPhi = geocentric.rhoSinPhi;
  v.rhoCosPhi = geocentric.rhoCosPhi;
  // The Sun/Moon cache passes nullptr, so its hasEarth stays false; only the planet cache carries
  // the Earth's heliocentric place.
  if (terms != nullptr) {
    v.earth = HeliocentricSeries(*terms, kBodyEarth, v.tTt);
    v.hasEarth = true;
  }
  return v;
}

void InvalidateEpochCaches(EpochCaches& caches) {
  // Only the flags are cleared; the old values stay in place until the next access recomputes
  // them.
  caches.sunMoon.valid = false;
  caches.planets.valid = false;
}

const EpochValues& SunMoonEpoch(EpochCaches& caches, const Instant& instant,
                                const Observer& observer) {
  // When the cache is valid, the instant and observer arguments are ignored, so a caller that
  // changes either must invalidate first.
  if (!caches.sunMoon.valid) {
    caches.sunMoon.values = ComputeEpochValues(instant, observer, nullptr);
    caches.sunMoon.valid = true;
  }
  // The reference points into `caches` and is overwritten by the next refill after an
  // invalidation.
  return caches.sunMoon.values;
}

const EpochValues& PlanetEpoch(EpochCaches& caches, const Instant& instant,
                               const Observer& observer, const PlanetaryTerms& terms) {
  if (!caches.planets.valid) {
    // The terms of the first call after an invalidation decide the cached Earth position for all
    // later planet calls.
    caches.planets.values = ComputeEpochValues(instant, observer, &terms);
    caches.planets.valid = true;
  }
  return caches.planets.values;
}

}  // namespace cv
