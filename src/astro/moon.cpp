// The Moon: low-accuracy method from mean elements, phase angle, semidiameter.
#include "astro/moon.h"

#include <cmath>
#include <limits>

#include "astro/astro_math.h"
#include "astro/epoch_cache.h"
#include "astro/parallax.h"
#include "astro/precession.h"
#include "astro/sun.h"
#include "astro/time_scales.h"

namespace cv {
namespace {

// Elements of the Moon's orbit, epoch 1990 January 0.0, degrees.
constexpr double kMeanLongitudeAtEpoch = 318.351648;
constexpr double kMeanMotion = 13.1763966;  // per day
constexpr double kPerigeeAtEpoch = 36.34041;
constexpr double kPerigeeMotion = 0.1114041;
// The mean longitude of the ascending node, 318.510107 deg at 1990 January
// 0.0 (the elements' table; the lunar theory's mean node, 125.04452 -
// 1934.136261 T, gives 318.5103 there). It is not the mean longitude's
// 318.351648: with that number the node stood 0.16 deg west and the
// latitude was up to 50" off.
constexpr double kNodeAtEpoch = 318.510107;
constexpr double kNodeMotion = -0.0529539;
constexpr double kInclination = 5.145396;
constexpr double kEccentricity = 0.0549;
constexpr double kSemiMajorAxisKm = 384401.0;
constexpr double kDiameterAtA = 0.5181;  // degrees
constexpr double kParallaxAtA = 0.9507;  // degrees

// The Moon's corrected orbit (steps shared by the place and the phase angle).
struct MoonOrbit {
  double trueLongitude;          // l'', degrees
  double correctedAnomaly;       // Mm', degrees
  double equationOfCentre;       // Ec, degrees
  double sunLongitude;           // lambda_sun, degrees
  double sunMeanAnomaly;         // M_sun, degrees
  double days;                   // since 1990 January 0.0
};

MoonOrbit SolveMoonOrbit(const Instant& instant) {
  MoonOrbit o{};
  o.days = DaysSince1990(instant);
  // The Sun's longitude and anomaly do not depend on the display options.
  const LowAccuracySunResult sun = LowAccuracySun(instant, SolarSystemOptions{});
  o.sunLongitude = sun.trueLongitude;
  o.sunMeanAnomaly = sun.meanAnomaly;

  const double l = NormalizeDegrees(kMeanMotion * o.days + kMeanLongitudeAtEpoch);
  const double mm = NormalizeDegrees(l - kPerigeeMotion * o.days - kPerigeeAtEpoch);
  const double evection = 1.2739 * SinDeg(2.0 * (l - o.sunLongitude) - mm);
  const double annual = 0.1858 * SinDeg(o.sunMeanAnomaly);
  const double a3 = 0.37 * SinDeg(o.sunMeanAnomaly);
  o.correctedAnomaly = mm + evection - annual - a3;
  o.equationOfCentre = 6.2886 * SinDeg(o.correctedAnomaly);
  const double a4 = 0.214 * SinDeg(2.0 * o.correctedAnomaly);
  const double lPrime = l + evection + o.equationOfCentre - annual + a4;
  const double variation = 0.6583 * SinDeg(2.0 * (lPrime - o.sunLongitude));
  o.trueLongitude = lPrime + variation;
  return o;
}

}  // namespace

MoonPlace LowAccuracyMoon(const Instant& instant, const Observer& observer,
                          const SolarSystemOptions& options) {
  const MoonOrbit o = SolveMoonOrbit(instant);
  const double node = NormalizeDegrees(kNodeAtEpoch + kNodeMotion * o.days) - 0.16 * SinDeg(o.sunMeanAnomaly);
  const double u = o.trueLongitude - node;
  const double lambda = ArcTan2Deg(SinDeg(u) * CosDeg(kInclination), CosDeg(u)) + node;
  const double beta = ArcSinDeg(SinDeg(u) * SinDeg(kInclination));

  MoonPlace place;
  const EquatorialCoords eq = EclipticToEquatorialFixed(lambda, beta);
  place.ra = eq.ra;
  place.dec = eq.dec;
  place.phaseAngle = NormalizeDegrees(o.trueLongitude - o.sunLongitude);
  const double rho =
      0.99698599 / (1.0 + kEccentricity * CosDeg(o.correctedAnomaly + o.equationOfCentre));
  place.distance = kSemiMajorAxisKm * rho;
  place.diameter = kDiameterAtA / rho;
  place.parallax = kParallaxAtA / rho;
  if (options.parallax) TopocentricPlace(instant, observer, place.parallax, place.ra, place.dec);
  // Tropical mean motions: the place is referred to the equinox of date.
  if (options.precessToDisplay)
    Precess(place.ra, place.dec, DecimalYearOfJulianDay(instant.jdTt), 2000.0);
  return place;
}

double MoonPhaseAngle(const Instant& instant) {
  const MoonOrbit o = SolveMoonOrbit(instant);
  return NormalizeDegrees(o.trueLongitude - o.sunLongitude);
}

double MoonSemidiameter(double deltaKm) { return 358472000.0 / deltaKm; }

double MoonMagnitude(double phaseAngle, double moonDistanceKm, double sunDistanceAu) {
  constexpr double kKmPerAu = 149597870.7;
  if (!std::isfinite(phaseAngle) || !std::isfinite(moonDistanceKm) || !std::isfinite(sunDistanceAu) ||
      moonDistanceKm <= 0 || sunDistanceAu <= 0)
    return std::numeric_limits<double>::quiet_NaN();
  double elongation = std::fmod(std::fabs(phaseAngle), 360.0);
  if (elongation > 180.0) elongation = 360.0 - elongation;
  const double i = 180.0 - elongation;
  const double d = moonDistanceKm / kKmPerAu;
  return 0.21 + 5.0 * std::log10(sunDistanceAu * d) + 0.026 * i + 4.0e-9 * i * i * i * i;
}

}  // namespace cv
