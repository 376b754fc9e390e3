// The Sun: low-accuracy method and the geometric place from the Earth's series.
#include "astro/sun.h"

#include <cmath>

#include "astro/astro_math.h"
#include "astro/epoch_cache.h"
#include "astro/heliocentric.h"
#include "astro/precession.h"
#include "astro/planets_low.h"  // SolveKepler
#include "astro/time_scales.h"

namespace cv {
namespace {

// Elements of the Sun's apparent orbit, epoch 1990 January 0.0, degrees.
constexpr double kSunMeanMotion = 0.9856473563866011;  // 360 / 365.242191 per day
constexpr double kSunLongitudeAtEpoch = 279.403303;
constexpr double kSunPerigeeLongitude = 282.768422;
constexpr double kSunEccentricity = 0.016713;
constexpr double kSunDiameterAt1Au = 0.533128;              // degrees
constexpr double kSunTrueAnomalyFactor = 1.033994144130859;  // (1 + e) / (1 - e)
constexpr double kSunOneMinusESquared = 0.999720675631;

}  // namespace

LowAccuracySunResult LowAccuracySun(const Instant& instant, const SolarSystemOptions& options) {
  const double days = DaysSince1990(instant);
  const double n = NormalizeDegrees(kSunMeanMotion * days);
  const double meanAnomaly = NormalizeDegrees(n + kSunLongitudeAtEpoch - kSunPerigeeLongitude);

  const double eccentricAnomaly =
      SolveKepler(DegToRad(meanAnomaly), kSunEccentricity, 1e-6);
  const double trueAnomaly =
      RadToDeg(2.0 * std::atan(std::sqrt(kSunTrueAnomalyFactor) * std::tan(eccentricAnomaly / 2.0)));
  const double longitude = NormalizeDegrees(trueAnomaly + kSunPerigeeLongitude);

  LowAccuracySunResult result;
  result.trueLongitude = longitude;
  result.meanAnomaly = meanAnomaly;
  const EquatorialCoords eq = EclipticToEquatorialFixed(longitude, 0.0);
  result.place.ra = eq.ra;
  result.place.dec = eq.dec;
  // The mean motion is counted in tropical years, so the longitude is
  // referred to the equinox of date (not of the elements' epoch).
  if (options.precessToDisplay)
    Precess(result.place.ra, result.place.dec, DecimalYearOfJulianDay(instant.jdTt), 2000.0);
  const double r = kSunOneMinusESquared / (1.0 + kSunEccentricity * CosDeg(trueAnomaly));
  result.place.distance = r;
  result.place.diameter = kSunDiameterAt1Au / r;
  return result;
}

SphericalPosition SunGeometric(const PlanetaryTerms& terms, double t) {
  return GeocentricFromHeliocentric(SphericalPosition{}, BodyHeliocentric(terms, kBodyEarth, t));
}

}  // namespace cv
