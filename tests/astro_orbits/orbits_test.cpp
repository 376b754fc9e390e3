#include "astro/orbits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/astro_math.h"
#include "astro/time_scales.h"
#include "astro_orbits/earth_series_fixture.h"
#include "settings/engine_options.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

constexpr double kDeg = 57.29577951308232;
constexpr double kLightCenturiesPerAu = 1.58125073238e-07;

// Comet Encke, elements of Astronomical Algorithms (1991) example 33.a, J2000.0.
OrbitEntry Encke() {
  OrbitEntry e;
  e.enabled = 1;
  e.name.Set("Encke");
  e.year = 1990;
  e.month = 10;
  e.day = 28.54502;
  e.eccentricity = 0.8502196;
  e.distance = 2.2091404 * (1.0 - 0.8502196);  // q
  e.argPerihelion = 186.23352;
  e.ascendingNode = 334.75006;
  e.inclination = 11.94524;
  e.magH = 9.8;
  e.magG = 3.0;
  return e;
}

double SeparationArcsec(double ra1Deg, double dec1Deg, double ra2Deg, double dec2Deg) {
  const double dRa = (ra1Deg - ra2Deg) * std::cos(dec1Deg / kDeg);
  return std::hypot(dRa, dec1Deg - dec2Deg) * 3600.0;
}

// The place by the orbit chain at a TD instant given as a Julian Day (the
// book's time scale).
GeocentricPlace PlaceAt(const PlanetaryTerms& terms, const OrbitEntry& entry, double jd) {
  const OrbitElements el = ElementsFromEntry(OrbitRecordFrom(entry));
  const GaussVectors g = GaussConstants(el.node, el.i, kObliquityJ2000);
  const double t = CenturiesSinceJ2000(jd);
  const RectangularVector sun = SunRectangularJ2000(terms, t);
  const GeocentricPlace first = GeocentricFromRectangular(HeliocentricFromElements(t, el, g), sun);
  return GeocentricFromRectangular(
      HeliocentricFromElements(t - first.distance * kLightCenturiesPerAu, el, g), sun);
}

TEST(Orbits, SunRectangularJ2000MatchesMeeusExample) {
  // 1992 October 13.0 TD: X = -0.9373959, Y = -0.3131679, Z = -0.1357792 AU
  // (FK5, J2000.0). The fixture's truncated series is good to a few 1e-7 AU.
  // Left on the ecliptic of date the Sun would be at (-0.9379952, -0.3116544,
  // -0.1351215), 1.6e-3 AU away.
  const auto terms = testing::EarthOnlyTerms();
  ASSERT_TRUE(terms->planetaryTermsPresent);
  const RectangularVector sun = SunRectangularJ2000(*terms, CenturiesSinceJ2000(2448908.5));
  EXPECT_NEAR(sun.x, -0.9373959, 2e-6);
  EXPECT_NEAR(sun.y, -0.3131679, 2e-6);
  EXPECT_NEAR(sun.z, -0.1357792, 2e-6);
}

TEST(Orbits, EnckeMatchesMeeusExample) {
  // 1990 October 6.0 TD: alpha = 158.558965 deg, delta = 19.158496 deg.
  // Tolerance 1" (0.36" found): the Sun from the fixture's truncated series
  // (a few 0.1"), and Kepler's equation solved to 1e-6 radian in E.
  const auto terms = testing::EarthOnlyTerms();
  const GeocentricPlace p = PlaceAt(*terms, Encke(), 2448170.5);
  EXPECT_LT(SeparationArcsec(p.ra * kDeg, p.dec * kDeg, 158.558965, 19.158496), 1.0)
      << p.ra * kDeg << " " << p.dec * kDeg;

  // The same through OrbitPosition at 1990 October 6.0 TD (UT = TD - Delta T).
  SolarSystemOptions options;
  options.lightTime = true;
  OrbitTable orbits{};
  orbits[6] = OrbitRecordFrom(Encke());
  const OrbitPlace place =
      OrbitPosition(options, *terms, InstantFromJulianDayTt(2448170.5), orbits, 7);
  ASSERT_EQ(place.status, OrbitStatus::kOk);
  EXPECT_LT(SeparationArcsec(place.ra * 15.0, place.dec, 158.558965, 19.158496), 1.0);
  EXPECT_NEAR(place.sunDistance, 0.6, 0.1);
  EXPECT_GT(place.earthDistance, 0.5);
  EXPECT_LT(place.earthDistance, 1.0);
  EXPECT_NEAR(place.magnitude,
              9.8 + 5 * std::log10(place.earthDistance) + 7.5 * std::log10(place.sunDistance), 1e-6);
}

TEST(Orbits, ReductionFromB1950MatchesMeeusExample) {
  // Encke's elements of B1950.0 (FK4) reduced to J2000.0 (FK5): Meeus'
  // worked example gives i = 11.94521, node = 334.75043, omega = 186.23327.
  OrbitEntry e = Encke();
  e.epochB1950 = 1;
  e.inclination = 11.93911;
  e.ascendingNode = 334.04096;
  e.argPerihelion = 186.24444;
  const OrbitElements el = ElementsFromEntry(OrbitRecordFrom(e));
  EXPECT_NEAR(el.i * kDeg, 11.94521, 1e-5);
  EXPECT_NEAR(NormalizeRadians(el.node) * kDeg, 334.75043, 1e-5);
  EXPECT_NEAR(el.omega * kDeg, 186.23327, 1e-5);

  // i = 0 becomes the angle between the two ecliptics.
  OrbitElements flat;
  flat.i = 0.0;
  flat.node = 1.0;
  ReduceElementsB1950(flat);
  EXPECT_NEAR(flat.i * kDeg, 0.00651966, 1e-7);
  EXPECT_TRUE(std::isfinite(flat.node) && std::isfinite(flat.omega));
}

TEST(Orbits, ReferenceDateFromDecimalYear) {
  OrbitEntry e = Encke();
  e.month = 0;
  e.year = 1995.5;
  EXPECT_NEAR(ElementsFromEntry(OrbitRecordFrom(e)).t0, CenturiesSinceJ2000(JulianDay(1995, 1, 1.0) + 182.5), 1e-12);
}

TEST(Orbits, AtPerihelionEveryRegimeGivesQ) {
  for (double e : {0.5, 0.9999999, 1.0, 1.0000001, 1.5}) {
    OrbitElements el;
    el.e = e;
    el.q = 0.7;
    if (e < 1) {
      el.a = el.q / (1 - e);
      el.n = 0.01720209895 / (el.a * std::sqrt(el.a));
    }
    el.t0 = 0.1;
    const GaussVectors g = GaussConstants(0.3, 0.2, kObliquityJ2000);
    const RectangularVector v = HeliocentricFromElements(0.1, el, g);
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 0.7, 1e-9) << "e = " << e;
  }
}

TEST(Orbits, KeplerEllipticSolvesTheEquation) {
  struct Case {
    double m, e;
  } cases[] = {{0.01, 0.99},  {3.0, 0.5},  {-0.5, 0.999999}, {1e-9, 0.9999999},
               {0.59, 0.98},  {6.0, 0.2},  {-3.1, 0.999},    {100.0, 0.7},  {0.0, 0.0}};
  for (const Case& c : cases) {
    const double nu = KeplerElliptic(c.m, c.e);
    const double ecc = 2.0 * std::atan(std::sqrt((1 - c.e) / (1 + c.e)) * std::tan(nu / 2.0));
    const double m = NormalizeSignedRadians(c.m);
    EXPECT_NEAR(ecc - c.e * std::sin(ecc), m, 1e-9) << "M = " << c.m << " e = " << c.e;
  }
  EXPECT_TRUE(std::isnan(KeplerElliptic(std::numeric_limits<double>::quiet_NaN(), 0.5)));
}

TEST(Orbits, ParabolicAndNearParabolicAnomalies) {
  EXPECT_EQ(ParabolicAnomaly(0.0, 1.0), 0.0);
  // Barker's equation holds, from small to absurdly large W.
  for (double days : {1.0, 138.4783, -500.0, 1e5, 1e9}) {
    const double nu = ParabolicAnomaly(days / 36525.0, 0.921326);
    const double s = std::tan(nu / 2.0);
    const double w = 0.03649116245 * days / (0.921326 * std::sqrt(0.921326));
    EXPECT_NEAR((s * s * s + 3 * s) / w, 1.0, 1e-9) << days;
  }
  // e = 1 in the series is the parabola.
  EXPECT_NEAR(NearParabolicAnomaly(50.0 / 36525, 0.5, 1.0), ParabolicAnomaly(50.0 / 36525, 0.5), 1e-6);
  // Meeus' near-parabolic examples (ch. 33): q, e, t - T (days) -> nu.
  struct Case {
    double q, e, days, nuDeg;
  } cases[] = {{0.1, 0.987, 254.9, 164.50029}, {3.363943, 1.05731, 1237.1, 109.40598}};
  for (const Case& c : cases)
    EXPECT_NEAR(NearParabolicAnomaly(c.days / 36525, c.q, c.e) * kDeg, c.nuDeg, 1e-3) << c.e;
  // An ellipse near e = 1 agrees with Kepler's equation.
  const double a = 0.1 / (1 - 0.987);
  const double m = 0.01720209895 / (a * std::sqrt(a)) * 254.9;
  EXPECT_NEAR(NearParabolicAnomaly(254.9 / 36525, 0.1, 0.987), KeplerElliptic(m, 0.987), 1e-5);
}

TEST(Orbits, HyperbolaFarFromPerihelionStaysOnTheConic) {
  // e = 2, 30 years out: the series diverges; the hyperbolic Kepler equation
  // answers, with nu below the asymptote (120 degrees).
  const double q = 1.0, e = 2.0, days = 30 * 365.25;
  const double nu = NearParabolicAnomaly(days / 36525, q, e);
  ASSERT_TRUE(std::isfinite(nu));
  EXPECT_GT(nu * kDeg, 100.0);
  EXPECT_LT(nu * kDeg, 120.0);
  const double h = 2 * std::atanh(std::sqrt((e - 1) / (e + 1)) * std::tan(nu / 2));
  const double a = q / (e - 1);
  EXPECT_NEAR(e * std::sinh(h) - h, 0.01720209895 / (a * std::sqrt(a)) * days, 1e-6);
}

TEST(Orbits, Magnitudes) {
  // At phase angle 0 both phase functions are 1.
  EXPECT_NEAR(AsteroidMagnitude(2.0, 3.0, 0.0, 7.0, 0.15), 7.0 + 5 * std::log10(6.0), 1e-9);
  EXPECT_GT(AsteroidMagnitude(2.0, 3.0, 0.3, 7.0, 0.15), AsteroidMagnitude(2.0, 3.0, 0.0, 7.0, 0.15));
  // k = 0: the distance from the Sun does not matter.
  EXPECT_DOUBLE_EQ(CometMagnitude(1.5, 0.5, 6.0, 0.0), CometMagnitude(1.5, 4.0, 6.0, 0.0));
}

TEST(Orbits, OrbitPositionStatuses) {
  const auto terms = testing::EarthOnlyTerms();
  Settings s = DefaultSettings();
  struct Case {
    const char* what;
    void (*edit)(OrbitEntry&);
    OrbitStatus status;
  } cases[] = {
      {"default entry (e = 1)", [](OrbitEntry&) {}, OrbitStatus::kOk},
      {"comet e just below 1", [](OrbitEntry& e) { e.eccentricity = 0.9999999; }, OrbitStatus::kOk},
      {"hyperbolic comet", [](OrbitEntry& e) { e.eccentricity = 2.0; }, OrbitStatus::kOk},
      {"q zero", [](OrbitEntry& e) { e.distance = 0.0; }, OrbitStatus::kInvalidElements},
      {"q negative", [](OrbitEntry& e) { e.distance = -1.0; }, OrbitStatus::kInvalidElements},
      {"e negative", [](OrbitEntry& e) { e.eccentricity = -0.1; }, OrbitStatus::kInvalidElements},
      {"asteroid", [](OrbitEntry& e) { e.isAsteroid = 1; e.eccentricity = 0.2; e.distance = 2.5; },
       OrbitStatus::kOk},
      {"asteroid e = 1", [](OrbitEntry& e) { e.isAsteroid = 1; }, OrbitStatus::kInvalidElements},
      {"asteroid a negative",
       [](OrbitEntry& e) { e.isAsteroid = 1; e.eccentricity = 0.2; e.distance = -2.5; },
       OrbitStatus::kInvalidElements},
      {"NaN inclination", [](OrbitEntry& e) { e.inclination = std::numeric_limits<double>::quiet_NaN(); },
       OrbitStatus::kInvalidElements},
      {"infinite year", [](OrbitEntry& e) { e.year = std::numeric_limits<double>::infinity(); },
       OrbitStatus::kInvalidElements},
      {"huge year", [](OrbitEntry& e) { e.year = 1e300; }, OrbitStatus::kOk},
      {"month out of range", [](OrbitEntry& e) { e.month = -300; }, OrbitStatus::kOk},
      {"absurd day", [](OrbitEntry& e) { e.day = 1e300; }, OrbitStatus::kInvalidElements},
  };
  for (const Case& c : cases) {
    s.orbits[0] = s.orbits[1];
    c.edit(s.orbits[0]);
    for (const DateTime& when : {DateTime{2000, 1, 1, 0, 0}, DateTime{-4713, 1, 1, 12, 0},
                                 DateTime{9999, 12, 31, 23, 59}}) {
      const OrbitPlace p =
          OrbitPosition(SolarSystemOptionsFrom(s), *terms, InstantFromUt(when), s.orbits, 1);
      EXPECT_EQ(p.status, c.status) << c.what;
      if (p.status == OrbitStatus::kOk && when.year == 2000) {
        EXPECT_TRUE(std::isfinite(p.ra) && std::isfinite(p.dec) && std::isfinite(p.earthDistance))
            << c.what;
      }
    }
  }
  const SolarSystemOptions options = SolarSystemOptionsFrom(s);
  const Instant any = InstantFromUt(DateTime{});
  EXPECT_EQ(OrbitPosition(options, *terms, any, s.orbits, 0).status, OrbitStatus::kNoSuchEntry);
  EXPECT_EQ(OrbitPosition(options, *terms, any, s.orbits, 51).status, OrbitStatus::kNoSuchEntry);
  const auto empty = MakePlanetaryTerms();
  EXPECT_EQ(OrbitPosition(options, *empty, any, s.orbits, 1).status,
            OrbitStatus::kNoPlanetaryTerms);
}

TEST(Orbits, LightTimeMovesTheBodyToTheEarlierInstant) {
  const auto terms = testing::EarthOnlyTerms();
  SolarSystemOptions options;
  const Instant when = InstantFromUt({1990, 10, 6, 0, 0});
  const OrbitPlace plain = OrbitPosition(options, *terms, when, Encke());
  options.lightTime = true;
  const OrbitPlace corrected = OrbitPosition(options, *terms, when, Encke());
  EXPECT_NE(plain.ra, corrected.ra);
  // About 0.0058 day per AU: under an arcminute for a comet moving ~1 deg/day.
  EXPECT_LT(SeparationArcsec(plain.ra * 15, plain.dec, corrected.ra * 15, corrected.dec), 60.0);
}

}  // namespace
}  // namespace cv
