#include "astro/apparent_place.h"

#include <cmath>

#include "astro/aberration.h"
#include "astro/astro_math.h"
#include "astro/coordinates.h"
#include "astro/heliocentric.h"
#include "astro/parallax.h"
#include "astro/planets_low.h"
#include "astro/precession.h"
#include "astro/time_scales.h"

namespace cv {
namespace {

constexpr double kEarthRadiusKm = 6378.14;
constexpr double kHoursPerRadian = 12.0 / kPi;

double InstantCenturies(const DateTime& ut) { return CenturiesSinceJ2000(DateTimeToJulianDay(ut)); }

// Ecliptic of date -> equator of date, with the nutation when it is on.
EquatorialCoords ToEquator(const SphericalPosition& ecliptic, const EpochValues& ep, bool nutation) {
  if (nutation)
    return EclipticToEquatorial(ecliptic.longitude + ep.nutationLongitude, ecliptic.latitude,
                                ep.meanObliquity + ep.nutationObliquity);
  return EclipticToEquatorial(ecliptic.longitude, ecliptic.latitude, ep.meanObliquity);
}

// Aberration and first-order parallax of the Sun or a planet at distance
// `distanceAu`, in place (radians).
void AberrationAndParallax(const SolarSystemOptions& options, const EpochValues& ep, double t,
                           double distanceAu, EquatorialCoords& eq) {
  if (options.aberration) Aberration(t, ep.meanObliquity, 2, eq.ra, eq.dec);
  if (options.parallax && distanceAu > 0.0)
    ParallaxCorrection(kEarthRadiusAu / distanceAu, ep.siderealAngle, ep.rhoSinPhi, ep.rhoCosPhi,
                       eq.ra, eq.dec);
}

// Radians of date -> hours and degrees, precessed to J2000.0 when asked.
void ToDisplay(const EquatorialCoords& eq, const DateTime& ut, bool precess, double& raHours,
               double& decDeg) {
  raHours = NormalizeHours(eq.ra * kHoursPerRadian);
  decDeg = RadToDeg(eq.dec);
  if (precess) Precess(raHours, decDeg, DecimalYear(ut), 2000.0);
}

PlanetPlace PlanetChain(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                        const EpochValues& ep, const DateTime& ut, int body) {
  const SphericalPosition& earth = ep.earth;
  // Pluto's series is referred to J2000.0, the others to the date.
  const auto heliocentricOfDate = [&](double t) {
    SphericalPosition p = HeliocentricSeries(terms, body, t);
    if (body == kBodyPluto) PrecessEcliptic(0.0, ep.t, p.longitude, p.latitude);
    return p;
  };
  SphericalPosition helio = heliocentricOfDate(ep.t);
  SphericalPosition geo = GeocentricFromHeliocentric(helio, earth);
  if (options.lightTime) {
    helio = heliocentricOfDate(ep.t - geo.distance * kLightTimeCenturiesPerAu);
    geo = GeocentricFromHeliocentric(helio, earth);
  }
  EquatorialCoords eq = ToEquator(geo, ep, options.nutation);
  AberrationAndParallax(options, ep, ep.t, geo.distance, eq);

  SaturnRing ring;
  if (body == kBodySaturn) ring = SaturnRingTilt(ep.tS, helio, geo);
  const double r = helio.distance, delta = geo.distance;
  PlanetPlace place;
  place.illuminatedFraction = IlluminatedFraction(r, earth.distance, delta);
  const double phase = ArcCosRad(2.0 * place.illuminatedFraction - 1.0);
  place.magnitude = PlanetMagnitude(body, r, delta, phase, ring.deltaU, ring.b);
  place.diameter = 2.0 * BodySemidiameter(body, delta).equatorial;
  place.distance = delta;
  ToDisplay(eq, ut, options.precessToDisplay, place.ra, place.dec);
  return place;
}

}  // namespace

void PrecessEcliptic(double tFrom, double tTo, double& lambda, double& beta) {
  const double t = tFrom, dt = tTo - tFrom;
  const double eta = ((47.0029 - 0.06603 * t + 0.000598 * t * t) * dt +
                      (-0.03302 + 0.000598 * t) * dt * dt + 0.000060 * dt * dt * dt) *
                     kRadiansPerArcsecond;
  const double bigPi = DegToRad(174.876384) +
                       (3289.4789 * t + 0.60622 * t * t - (869.8089 + 0.50491 * t) * dt +
                        0.03536 * dt * dt) *
                           kRadiansPerArcsecond;
  const double p = ((5029.0966 + 2.22226 * t - 0.000042 * t * t) * dt +
                    (1.11113 - 0.000042 * t) * dt * dt - 0.000006 * dt * dt * dt) *
                   kRadiansPerArcsecond;
  const double ce = std::cos(eta), se = std::sin(eta);
  const double cb = std::cos(beta), sb = std::sin(beta);
  const double a = ce * cb * std::sin(bigPi - lambda) - se * sb;
  const double b = cb * std::cos(bigPi - lambda);
  const double c = ce * sb + se * cb * std::sin(bigPi - lambda);
  lambda = NormalizeRadians(p + bigPi - std::atan2(a, b));
  beta = ArcSinRad(c);
}

bool UsesHighAccuracy(const Settings& settings, const PlanetaryTerms& terms) {
  return SolarSystemOptionsFrom(settings).highAccuracy && terms.planetaryTermsPresent;
}

SunPlace HighAccuracySun(const Settings& settings, const PlanetaryTerms& terms, EpochCaches& caches,
                         const DateTime& ut, double latitude, double longitudeWest) {
  const SolarSystemOptions options = SolarSystemOptionsFrom(settings);
  const EpochValues& ep = SunMoonEpoch(caches, ut, latitude, longitudeWest);
  const double t = InstantCenturies(ut);
  const SphericalPosition geo = SunGeometric(terms, t);
  EquatorialCoords eq = ToEquator(geo, ep, options.nutation);
  AberrationAndParallax(options, ep, t, geo.distance, eq);
  SunPlace place;
  place.distance = geo.distance;
  place.diameter = 2.0 * BodySemidiameter(kBodySun, geo.distance).equatorial / 3600.0;
  ToDisplay(eq, ut, options.precessToDisplay, place.ra, place.dec);
  return place;
}

MoonPlace HighAccuracyMoon(const Settings& settings, EpochCaches& caches, const DateTime& ut,
                           double latitude, double longitudeWest) {
  const SolarSystemOptions options = SolarSystemOptionsFrom(settings);
  const EpochValues& ep = SunMoonEpoch(caches, ut, latitude, longitudeWest);
  const SphericalPosition geo = LunarSeries(InstantCenturies(ut));
  MoonPlace place;
  place.distance = geo.distance;
  const double parallax = ArcSinRad(kEarthRadiusKm / geo.distance);
  place.parallax = RadToDeg(parallax);
  place.diameter = 2.0 * MoonSemidiameter(geo.distance) / 3600.0;
  const EquatorialCoords eq = ToEquator(geo, ep, options.nutation);
  place.ra = NormalizeHours(eq.ra * kHoursPerRadian);
  place.dec = RadToDeg(eq.dec);
  if (options.parallax) TopocentricPlace(ut, latitude, longitudeWest, place.parallax, place.ra, place.dec);
  if (options.precessToDisplay) Precess(place.ra, place.dec, DecimalYear(ut), 2000.0);
  place.ra = NormalizeHours(place.ra);
  place.phaseAngle = MoonPhaseAngle(ut);
  return place;
}

PlanetPlace HighAccuracyPlanet(const Settings& settings, const PlanetaryTerms& terms,
                               EpochCaches& caches, const DateTime& ut, int body, double latitude,
                               double longitudeWest) {
  const SolarSystemOptions options = SolarSystemOptionsFrom(settings);
  if (body == kBodyPluto) {
    const EpochValues fresh = ComputeEpochValues(ut, latitude, longitudeWest, &terms);
    return PlanetChain(options, terms, fresh, ut, body);
  }
  if (body < 1 || body > 8 || body == kBodyEarth) return PlanetPlace{};
  return PlanetChain(options, terms, PlanetEpoch(caches, ut, latitude, longitudeWest, terms), ut, body);
}

SunPlace SunPosition(const Settings& settings, const PlanetaryTerms& terms, EpochCaches& caches,
                     const DateTime& ut, double latitude, double longitudeWest) {
  if (UsesHighAccuracy(settings, terms))
    return HighAccuracySun(settings, terms, caches, ut, latitude, longitudeWest);
  return LowAccuracySun(ut, settings).place;
}

MoonPlace MoonPosition(const Settings& settings, const PlanetaryTerms& terms, EpochCaches& caches,
                       const DateTime& ut, double latitude, double longitudeWest) {
  if (UsesHighAccuracy(settings, terms))
    return HighAccuracyMoon(settings, caches, ut, latitude, longitudeWest);
  return LowAccuracyMoon(ut, latitude, longitudeWest, settings);
}

PlanetPlace PlanetPosition(const Settings& settings, const PlanetaryTerms& terms,
                           EpochCaches& caches, const DateTime& ut, int planet, double latitude,
                           double longitudeWest) {
  const int body = PlanetBodyNumber(planet);
  if (body < 0) return PlanetPlace{};
  if (UsesHighAccuracy(settings, terms))
    return HighAccuracyPlanet(settings, terms, caches, ut, body, latitude, longitudeWest);
  return LowAccuracyPlanet(ut, body, settings);
}

}  // namespace cv
