// Options read from the settings record, and the epoch caches.
#include "astro/epoch_cache.h"

#include <cmath>

#include "astro/astro_math.h"
#include "astro/heliocentric.h"
#include "astro/nutation.h"
#include "astro/parallax.h"
#include "astro/time_scales.h"

namespace cv {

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

EpochValues ComputeEpochValues(const DateTime& ut, double latitude, double longitudeWest,
                               const PlanetaryTerms* terms) {
  EpochValues v;
  v.year = ut.year;
  v.month = ut.month;
  v.day = ut.day + ut.hour / 24.0 + ut.minute / 1440.0;
  v.jd = JulianDay(v.year, v.month, v.day);
  v.t = CenturiesSinceJ2000(v.jd);
  v.deltaT = DeltaT(v.t);
  v.tS = v.t - v.deltaT / (86400.0 * kDaysPerJulianCentury);
  v.meanObliquity = MeanObliquity(v.t);
  const NutationAngles nutation = Nutation(v.t);
  v.nutationLongitude = nutation.deltaPsi;
  v.nutationObliquity = nutation.deltaEpsilon;
  // Apparent sidereal angle: mean angle plus the equation of the equinoxes,
  // turned to the observer's meridian (longitude west positive).
  v.siderealAngle = GreenwichSiderealRadians(v.tS) +
                    v.nutationLongitude * std::cos(v.meanObliquity) - DegToRad(longitudeWest);
  const ObserverPosition observer = ObserverGeocentric(DegToRad(latitude), 0.0);
  v.rhoSinPhi = observer.rhoSinPhi;
  v.rhoCosPhi = observer.rhoCosPhi;
  if (terms != nullptr) {
    v.earth = HeliocentricSeries(*terms, kBodyEarth, v.t);
    v.hasEarth = true;
  }
  return v;
}

void InvalidateEpochCaches(EpochCaches& caches) {
  caches.sunMoon.valid = false;
  caches.planets.valid = false;
}

const EpochValues& SunMoonEpoch(EpochCaches& caches, const DateTime& ut, double latitude,
                                double longitudeWest) {
  if (!caches.sunMoon.valid) {
    caches.sunMoon.values = ComputeEpochValues(ut, latitude, longitudeWest, nullptr);
    caches.sunMoon.valid = true;
  }
  return caches.sunMoon.values;
}

const EpochValues& PlanetEpoch(EpochCaches& caches, const DateTime& ut, double latitude,
                               double longitudeWest, const PlanetaryTerms& terms) {
  if (!caches.planets.valid) {
    caches.planets.values = ComputeEpochValues(ut, latitude, longitudeWest, &terms);
    caches.planets.valid = true;
  }
  return caches.planets.values;
}

}  // namespace cv
