/*
 * Produces the apparent place of the Sun, the Moon or a planet. SunPosition, MoonPosition and
 * PlanetPosition use the high-accuracy functions when the options ask for them and planetary terms
 * are loaded, and the low-accuracy functions otherwise. For a planet the high-accuracy path takes
 * the heliocentric place and corrects it once for light time. With precise terms it adds the FK5
 * shift and the Sun's deflection. It then rotates the place to the equator of date and applies
 * aberration and parallax. The last steps give diurnal aberration, hours and degrees, and optional
 * precession to J2000. Epoch values come from the caches, except for Pluto, which gets fresh ones
 * on every call.
 */
#include "astro/apparent_place.h"

#include <cmath>

#include "astro/aberration.h"
#include "astro/astro_math.h"
#include "astro/coordinates.h"
#include "astro/heliocentric.h"
#include "astro/parallax.h"
#include "astro/planets_low.h"
#include "astro/precession.h"
#include "astro/precise_series.h"
#include "astro/time_scales.h"

namespace cv {
namespace {

// The Earth's radius sets the Moon's parallax, and the km per AU turns the Moon's distance in km
// into AU for its light time.
constexpr double kEarthRadiusKm = 6378.14;
constexpr double kKmPerAu = 149597870.7;
constexpr double kHoursPerRadian = 12.0 / kPi;

// Julian Days of 1885 January 1.0 and 2100 January 1.0: the years Pluto's
// series is fitted to (Astronomical Algorithms (1991), chapter 36).
constexpr double kPlutoSeriesFirstJd = 2409542.5;
// The range is half open: a jdTt equal to the end date already counts as outside it.
constexpr double kPlutoSeriesEndJd = 2488069.5;

// Ecliptic of date -> equator of date, with the nutation when it is on.
EquatorialCoords ToEquator(const SphericalPosition& ecliptic, const EpochValues& ep, bool nutation) {
  // With nutation on, the nutation in longitude is added to lambda and the nutation in obliquity
  // to the mean obliquity.
  if (nutation)
    return EclipticToEquatorial(ecliptic.longitude + ep.nutationLongitude, ecliptic.latitude,
                                ep.meanObliquity + ep.nutationObliquity);
  return EclipticToEquatorial(ecliptic.longitude, ecliptic.latitude, ep.meanObliquity);
}

// Aberration and first-order parallax of the Sun or a planet at distance
// `distanceAu`, in place (radians).
void AberrationAndParallax(const SolarSystemOptions& options, const EpochValues& ep, double t,
                           double distanceAu, EquatorialCoords& eq) {
  // Mode 2 includes the e-terms. The mean obliquity is passed here even when nutation is on.
  if (options.aberration) Aberration(t, ep.meanObliquity, 2, eq.ra, eq.dec);
  // The distance test keeps the ratio from dividing by zero when the distance is unset.
  if (options.parallax && distanceAu > 0.0)
    ParallaxCorrection(kEarthRadiusAu / distanceAu, ep.siderealAngle, ep.rhoSinPhi, ep.rhoCosPhi,
                       eq.ra, eq.dec);
}

// The observer's diurnal aberration in the precise reduction: with annual
// aberration, for a topocentric place.
void PreciseDiurnal(const SolarSystemOptions& options, const EpochValues& ep, EquatorialCoords& eq) {
  // Diurnal aberration only applies to a topocentric place, so both flags are required.
  if (options.aberration && options.parallax)
    DiurnalAberration(ep.siderealAngle, ep.rhoCosPhi, eq.ra, eq.dec);
}

// Radians of date -> hours and degrees, precessed to J2000.0 when asked.
void ToDisplay(const EquatorialCoords& eq, const EpochValues& ep, bool precess, double& raHours,
               double& decDeg) {
  // The precession starts from the decimal year of the instant's TT Julian Day.
  raHours = NormalizeHours(eq.ra * kHoursPerRadian);
  decDeg = RadToDeg(eq.dec);
  if (precess) Precess(raHours, decDeg, DecimalYearOfJulianDay(ep.jdTt), 2000.0);
}

// Earth's place stays fixed at the time of observation, and only the body is moved back along the
// light time.
PlanetPlace PlanetChain(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                        const EpochValues& ep, int body) {
  const SphericalPosition& earth = ep.earth;
  // Pluto's series is referred to J2000.0, the others to the date.
  const auto heliocentricOfDate = [&](double t) {
    SphericalPosition p = BodyHeliocentric(terms, body, t);
    if (body == kBodyPluto) PrecessEcliptic(0.0, ep.tTt, p.longitude, p.latitude);
    return p;
  };
  // With the precise series the light time is taken from the shorter series'
  // distance (a few thousand km off: well under a millisecond of light time),
  // and the costly series summed once, at the time the light left.
  const bool precise = terms.precise && body != kBodyPluto;
  // One light-time pass is made: the first geometric distance gives the delay, and the body is
  // recomputed at tTt minus that delay. For Jupiter at about 5 AU the delay is near 42 minutes.
  SphericalPosition helio = precise && options.lightTime ? HeliocentricSeries(terms, body, ep.tTt)
                                                         : heliocentricOfDate(ep.tTt);
  SphericalPosition geo = GeocentricFromHeliocentric(helio, earth);
  if (options.lightTime) {
    helio = heliocentricOfDate(ep.tTt - geo.distance * kLightTimeCenturiesPerAu);
    geo = GeocentricFromHeliocentric(helio, earth);
  }
  // The precise reduction: the series' frame to FK5, the Sun's deflection
  // of light beside aberration, and the observer's diurnal aberration.
  if (precise) Vsop87ToFk5(ep.tTt, geo.longitude, geo.latitude);
  // This test uses terms.precise, not precise, so Pluto is deflected too. The deflection uses the
  // retarded heliocentric place.
  if (terms.precise && options.aberration) geo = DeflectByTheSun(geo, helio, earth);
  EquatorialCoords eq = ToEquator(geo, ep, options.nutation);
  AberrationAndParallax(options, ep, ep.tTt, geo.distance, eq);
  if (terms.precise) PreciseDiurnal(options, ep, eq);

  SaturnRing ring;
  // Bodies other than Saturn pass a default SaturnRing to the magnitude.
  if (body == kBodySaturn) ring = SaturnRingTilt(ep.tTt, helio, geo);
  const double r = helio.distance, delta = geo.distance;
  PlanetPlace place;
  place.illuminatedFraction = IlluminatedFraction(r, earth.distance, delta);
  // The illuminated fraction is k = (1 + cos i) / 2, so arccos(2k - 1) gives the phase angle back:
  // k = 1 gives 0, and k = 0.5 gives 90 degrees.
  const double phase = ArcCosRad(2.0 * place.illuminatedFraction - 1.0);
  place.magnitude = PlanetMagnitude(body, r, delta, phase, ring.deltaU, ring.b);
  place.diameter = 2.0 * BodySemidiameter(body, delta).equatorial;
  place.distance = delta;
  ToDisplay(eq, ep, options.precessToDisplay, place.ra, place.dec);
  // The flag is set only for Pluto, and the place is still computed outside the range.
  if (body == kBodyPluto)
    place.outsideSeriesRange = !(ep.jdTt >= kPlutoSeriesFirstJd && ep.jdTt < kPlutoSeriesEndJd);
  return place;
}

}  // namespace

// Rotates ecliptic coordinates from epoch tFrom to tTo, both in centuries from J2000. When the two
// epochs are equal, eta and p are 0, atan2(a, b) equals bigPi - lambda, and lambda comes back
// unchanged.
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

bool UsesHighAccuracy(const SolarSystemOptions& options, const PlanetaryTerms& terms) {
  return options.highAccuracy && terms.planetaryTermsPresent;
}

SunPlace HighAccuracySun(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                         EpochCaches& caches, const Instant& instant, const Observer& observer) {
  // The epoch values come from the cache, but the Earth is computed for this call's own instant.
  const EpochValues& ep = SunMoonEpoch(caches, instant, observer);
  // The Earth's position at this call's own instant; the rest from the cache.
  const double t = instant.tTt;
  // The Sun sits at the heliocentric origin, so its geocentric place is the Earth's vector
  // reversed.
  SphericalPosition geo = GeocentricFromHeliocentric(SphericalPosition{}, EarthAt(caches, terms, instant));
  if (terms.precise) Vsop87ToFk5(t, geo.longitude, geo.latitude);
  EquatorialCoords eq = ToEquator(geo, ep, options.nutation);
  AberrationAndParallax(options, ep, t, geo.distance, eq);
  if (terms.precise) PreciseDiurnal(options, ep, eq);
  SunPlace place;
  place.distance = geo.distance;
  place.diameter = 2.0 * BodySemidiameter(kBodySun, geo.distance).equatorial / 3600.0;
  ToDisplay(eq, ep, options.precessToDisplay, place.ra, place.dec);
  return place;
}

MoonPlace HighAccuracyMoon(const SolarSystemOptions& options, EpochCaches& caches,
                           const Instant& instant, const Observer& observer,
                           const PlanetaryTerms* terms) {
  const EpochValues& ep = SunMoonEpoch(caches, instant, observer);
  // The series place is used at once only for its distance, which sets the light time for the
  // precise series.
  SphericalPosition geo = LunarSeries(instant.tTt);
  // The precise series are geometric: the place is taken at the time the
  // light left the Moon (about 1.3 s earlier, 0.7" in longitude), which the
  // shorter theory's mean longitude holds as a constant.
  if (terms != nullptr && terms->precise)
    geo = PreciseLunar(*terms->precise,
                       instant.tTt - geo.distance / kKmPerAu * kLightTimeCenturiesPerAu);
  MoonPlace place;
  place.distance = geo.distance;
  // At 384400 km the parallax is asin(0.016592), about 0.951 degrees.
  const double parallax = ArcSinRad(kEarthRadiusKm / geo.distance);
  place.parallax = RadToDeg(parallax);
  place.diameter = 2.0 * MoonSemidiameter(geo.distance) / 3600.0;
  const EquatorialCoords eq = ToEquator(geo, ep, options.nutation);
  place.ra = NormalizeHours(eq.ra * kHoursPerRadian);
  place.dec = RadToDeg(eq.dec);
  // The topocentric step works in hours and degrees. Diurnal aberration works in radians, so the
  // place is converted to radians and back around it.
  if (options.parallax) TopocentricPlace(instant, observer, place.parallax, place.ra, place.dec);
  if (terms != nullptr && terms->precise && options.aberration && options.parallax) {
    double ra = place.ra / kHoursPerRadian, dec = DegToRad(place.dec);
    DiurnalAberration(ep.siderealAngle, ep.rhoCosPhi, ra, dec);
    place.ra = ra * kHoursPerRadian;
    place.dec = RadToDeg(dec);
  }
  if (options.precessToDisplay)
    Precess(place.ra, place.dec, DecimalYearOfJulianDay(instant.jdTt), 2000.0);
  // ra is normalised last, because diurnal aberration and precession can push it out of range.
  place.ra = NormalizeHours(place.ra);
  place.phaseAngle = MoonPhaseAngle(instant);
  return place;
}

PlanetPlace HighAccuracyPlanet(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                               EpochCaches& caches, const Instant& instant, int body,
                               const Observer& observer) {
  // Pluto's epoch values are computed fresh with the terms, not taken from the planet cache.
  if (body == kBodyPluto) {
    const EpochValues fresh = ComputeEpochValues(instant, observer, &terms);
    return PlanetChain(options, terms, fresh, body);
  }
  // Only body numbers 1 to 8 other than the Earth are accepted. Anything else returns an empty
  // place.
  if (body < 1 || body > 8 || body == kBodyEarth) return PlanetPlace{};
  return PlanetChain(options, terms, PlanetEpoch(caches, instant, observer, terms), body);
}

// Body 7 and body -1 are tested for their own theory names. Every other body, the Sun included, is
// named after the planetary series.
const char* PlaceTheory(const SolarSystemOptions& options, const PlanetaryTerms& terms, int body) {
  if (!UsesHighAccuracy(options, terms)) return kTheoryMeanElements;
  if (body == 7) return kTheoryPluto;
  const bool precise = static_cast<bool>(terms.precise);
  if (body == -1) return precise ? kTheoryLunarPrecise : kTheoryLunarTruncated;
  return precise ? kTheoryVsopPrecise : kTheoryVsopTruncated;
}

SunPlace SunPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                     EpochCaches& caches, const Instant& instant, const Observer& observer) {
  if (UsesHighAccuracy(options, terms))
    return HighAccuracySun(options, terms, caches, instant, observer);
  return LowAccuracySun(instant, options).place;
}

MoonPlace MoonPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                       EpochCaches& caches, const Instant& instant, const Observer& observer) {
  if (UsesHighAccuracy(options, terms))
    return HighAccuracyMoon(options, caches, instant, observer, &terms);
  return LowAccuracyMoon(instant, observer, options);
}

PlanetPlace PlanetPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                           EpochCaches& caches, const Instant& instant, int planet,
                           const Observer& observer) {
  // A planet number that maps to a negative body gives an empty place before either accuracy path
  // runs.
  const int body = PlanetBodyNumber(planet);
  if (body < 0) return PlanetPlace{};
  if (UsesHighAccuracy(options, terms))
    return HighAccuracyPlanet(options, terms, caches, instant, body, observer);
  return LowAccuracyPlanet(instant, body, options);
}

}  // namespace cv
