// Low-accuracy planets from mean elements of epoch 1990 January 0.0.
#include "astro/planets_low.h"

#include <array>
#include <cmath>

#include "astro/astro_math.h"
#include "astro/coordinates.h"
#include "astro/epoch_cache.h"
#include "astro/precession.h"
#include "astro/time_scales.h"

namespace cv {
namespace {

// Elements at epoch 1990 January 0.0 (Pluto 1988 January 0.0), by body number.
// clang-format off
constexpr std::array<PlanetElements, 10> kElements = {{
//     Tp           eps          varpi        e          a          i          Omega       theta0   V0
    {0,           0,           0,           0,         0,         0,         0,           0,       0},     // 0 (none)
    {0.240852,    60.750646,   77.299833,   0.205633,  0.387099,  7.00454,   48.21274,    6.74,   -0.42},  // 1 Mercury
    {0.615211,    88.455855,   131.430236,  0.006778,  0.723332,  3.394535,  76.58982,    16.92,  -4.40},  // 2 Venus
    {1.00004,     99.403308,   102.768413,  0.016713,  1,         0,         0,           0,       0},     // 3 Earth
    {1.880932,    240.739474,  335.874939,  0.093396,  1.523688,  1.849736,  49.480308,   9.36,   -1.52},  // 4 Mars
    {11.863075,   90.638185,   14.170747,   0.048482,  5.202561,  1.303613,  100.353142,  196.94, -9.40},  // 5 Jupiter
    {29.471362,   287.690033,  92.861407,   0.055581,  9.554747,  2.48898,   113.576139,  165.6,  -8.88},  // 6 Saturn
    {84.039492,   271.063148,  172.884833,  0.046321,  19.21814,  0.773059,  73.926961,   65.8,   -7.19},  // 7 Uranus
    {164.79246,   282.349556,  48.009758,   0.009003,  30.10957,  1.770646,  131.670599,  62.2,   -6.87},  // 8 Neptune
    {246.7727,    221.4127,    224.133,     0.24624,   39.3414,   17.142,    110.144,     8.2,    -1.00},  // 9 Pluto
}};
// clang-format on

constexpr double kPlanetMeanMotion = 0.9856473563866011;  // degrees per day per tropical year of period
constexpr double kEarthMeanMotion = 0.985647332099;       // 360 / 365.242199 degrees per day
constexpr int kPlutoDayOffset = 731;                      // 1988 January 0.0 -> 1990 January 0.0

struct OrbitPoint {
  double longitude;  // heliocentric longitude in the orbit, degrees (nu + varpi)
  double radius;     // AU
};

OrbitPoint SolveOrbit(const PlanetElements& el, double meanMotion, double days) {
  const double n = NormalizeDegrees(meanMotion * days);
  const double m = DegToRad(n + el.longitudeAtEpoch - el.perihelion);
  const double e = el.eccentricity;
  const double eccentricAnomaly = SolveKepler(m, e, 1e-9);
  const double nu =
      RadToDeg(2.0 * std::atan(std::sqrt((1.0 + e) / (1.0 - e)) * std::tan(eccentricAnomaly / 2.0)));
  return {nu + el.perihelion, el.semiMajorAxis * (1.0 - e * e) / (1.0 + e * CosDeg(nu))};
}

}  // namespace

double SolveKepler(double meanAnomaly, double eccentricity, double tolerance) {
  if (!std::isfinite(meanAnomaly) || !std::isfinite(eccentricity)) return std::nan("");
  double e = meanAnomaly;
  for (int step = 0; step < 100; ++step) {
    const double residual = e - eccentricity * std::sin(e) - meanAnomaly;
    if (!(std::fabs(residual) > tolerance)) break;
    e -= residual / (1.0 - eccentricity * std::cos(e));
  }
  return e;
}

const PlanetElements* LowAccuracyElements(int body) {
  if (body < 1 || body > 9) return nullptr;
  return &kElements[static_cast<std::size_t>(body)];
}

PlanetPlace LowAccuracyPlanet(const Instant& instant, int body, const SolarSystemOptions& options) {
  PlanetPlace place;
  if (body < 1 || body > 9 || body == 3) return place;
  const PlanetElements& el = kElements[static_cast<std::size_t>(body)];
  const double days = DaysSince1990(instant);

  // The planet in its orbit, and the Earth (always at its own epoch).
  const OrbitPoint planet =
      SolveOrbit(el, kPlanetMeanMotion / el.periodYears, days + (body == 9 ? kPlutoDayOffset : 0));
  const OrbitPoint earth = SolveOrbit(kElements[3], kEarthMeanMotion, days);
  const double l = planet.longitude, r = planet.radius;
  const double bigL = earth.longitude, bigR = earth.radius;

  // Projected onto the ecliptic.
  const double psi = ArcSinDeg(SinDeg(l - el.ascendingNode) * SinDeg(el.inclination));
  const double lProjected =
      ArcTan2Deg(SinDeg(l - el.ascendingNode) * CosDeg(el.inclination), CosDeg(l - el.ascendingNode)) +
      el.ascendingNode;
  const double rProjected = r * CosDeg(psi);

  double lambda;
  if (body < 3) {
    lambda = NormalizeDegrees(180.0 + bigL +
                              ArcTanDeg(rProjected * SinDeg(bigL - lProjected) /
                                        (bigR - rProjected * CosDeg(bigL - lProjected))));
  } else {
    lambda = NormalizeDegrees(ArcTanDeg(bigR * SinDeg(lProjected - bigL) /
                                        (rProjected - bigR * CosDeg(lProjected - bigL))) +
                              lProjected);
  }
  const double beta = ArcTanDeg(rProjected * TanDeg(psi) * SinDeg(lambda - lProjected) /
                                (bigR * SinDeg(lProjected - bigL)));

  const EquatorialCoords eq = EclipticToEquatorialFixed(lambda, beta);
  place.ra = eq.ra;
  place.dec = eq.dec;
  // The mean motions are counted in tropical years, so the place is referred
  // to the equinox of date (not of the elements' epoch).
  if (options.precessToDisplay)
    Precess(place.ra, place.dec, DecimalYearOfJulianDay(instant.jdTt), 2000.0);

  const double delta = std::sqrt(bigR * bigR + r * r - 2.0 * bigR * r * CosDeg(l - bigL));
  place.distance = delta;
  place.diameter = el.diameterAt1Au / delta;
  place.illuminatedFraction = (1.0 + CosDeg(lambda - l)) / 2.0;
  // A vanishing phase (an inner planet exactly in front of the Sun) would give
  // an infinite magnitude; the fraction is floored for the logarithm only.
  const double k = place.illuminatedFraction > 1e-12 ? place.illuminatedFraction : 1e-12;
  place.magnitude = el.magnitudeAt1Au + 2.17145835143 * std::log(r * delta / std::sqrt(k));
  return place;
}

}  // namespace cv
