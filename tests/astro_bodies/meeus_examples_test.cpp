// The worked examples of Astronomical Algorithms (J. Meeus, 1991), each with
// the tolerance the methods here allow.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/astro_math.h"
#include "astro/coordinates.h"
#include "astro/heliocentric.h"
#include "astro/moon.h"
#include "astro/nutation.h"
#include "astro/planet_physical.h"
#include "astro/pluto.h"
#include "astro/sun.h"
#include "astro/time_scales.h"
#include "astro_bodies/term_files.h"

namespace {

constexpr double kArcsec = 1.0 / 3600.0;  // degrees

double CenturiesOf(double jd) { return (jd - 2451545.0) / 36525.0; }

// The planetary series of Venus, the Earth and Saturn from the fixture.
const cv::PlanetaryTerms& FixtureTerms() {
  static const std::unique_ptr<cv::PlanetaryTerms> terms = [] {
    auto t = cv::MakePlanetaryTerms();
    const auto dir = fixture::WriteTermFiles(
        "meeus", {{2, fixture::kVenusTerms}, {3, fixture::kEarthTerms}, {6, fixture::kSaturnTerms}});
    EXPECT_TRUE(cv::LoadPlanetaryTerms(*t, dir.string()));
    return t;
  }();
  return *terms;
}

// Example 45.a: the Moon on 1992 April 12 at 0h TD.
TEST(MeeusExamples, MoonFromTheLunarSeries) {
  const cv::SphericalPosition moon = cv::LunarSeries(-0.077221081451);
  // The fundamental arguments' T^3 and T^4 coefficients differ slightly from
  // the book's: below 0.1" here. The book prints 6 decimals of a degree.
  EXPECT_NEAR(cv::RadToDeg(moon.longitude), 133.162655, 0.00001);
  EXPECT_NEAR(cv::RadToDeg(moon.latitude), -3.229126, 0.00001);
  EXPECT_NEAR(moon.distance, 368409.7, 0.05);
  EXPECT_NEAR(cv::RadToDeg(cv::ArcSinRad(6378.14 / moon.distance)), 0.991990, 0.000001);
  EXPECT_NEAR(2.0 * cv::MoonSemidiameter(moon.distance), 1946.0, 0.5);  // 973" semidiameter
}

// Example 32.a: Venus on 1992 December 20 at 0h TD, heliocentric.
TEST(MeeusExamples, VenusFromItsSeries) {
  const cv::SphericalPosition venus = cv::HeliocentricSeries(FixtureTerms(), 2, CenturiesOf(2448976.5));
  // The book sums its own abridged series, 0.5" from the full one; the
  // fixture is 0.05" from it. So 1" (0.0003 deg) in L and B, 2e-6 AU in R.
  EXPECT_NEAR(cv::RadToDeg(venus.longitude), 26.11428, 0.0003);
  EXPECT_NEAR(cv::RadToDeg(venus.latitude), -2.62070, 0.0003);
  EXPECT_NEAR(venus.distance, 0.724603, 0.000002);
}

// Example 24.b: the Sun on 1992 October 13 at 0h TD from the Earth's series.
TEST(MeeusExamples, SunFromTheEarthsSeries) {
  const double t = CenturiesOf(2448908.5);
  const cv::SphericalPosition earth = cv::HeliocentricSeries(FixtureTerms(), 3, t);
  // The book's abridged series is 0.26" from the full one in L, the fixture
  // 0.33": 1" in L, 0.2" in B, 2e-6 AU in R.
  EXPECT_NEAR(cv::RadToDeg(earth.longitude), 19.907372, 1.0 * kArcsec);
  EXPECT_NEAR(cv::RadToDeg(earth.latitude), -0.000179, 0.2 * kArcsec);
  EXPECT_NEAR(earth.distance, 0.99760775, 0.000002);

  const cv::SphericalPosition sun = cv::SunGeometric(FixtureTerms(), t);
  EXPECT_NEAR(cv::RadToDeg(sun.longitude), 199.907372, 1.0 * kArcsec);
  EXPECT_NEAR(cv::RadToDeg(sun.latitude), 0.000179, 0.2 * kArcsec);
  EXPECT_NEAR(sun.distance, 0.99760775, 0.000002);
  // Apparent longitude 199 deg 54' 21.818": nutation in longitude and the
  // aberration -20.4898"/R added; the book's FK5 correction (-0.09") is not
  // made here, so 1".
  const double apparent = cv::RadToDeg(sun.longitude + cv::Nutation(t).deltaPsi) - 20.4898 * kArcsec / sun.distance;
  EXPECT_NEAR(apparent, 199.0 + 54.0 / 60.0 + 21.818 / 3600.0, 1.0 * kArcsec);
}

// Example 37.a: Pluto on 1992 October 13 at 0h TD.
TEST(MeeusExamples, PlutoFromItsSeries) {
  const cv::SphericalPosition pluto = cv::PlutoHeliocentric(CenturiesOf(2448908.5));
  EXPECT_NEAR(cv::RadToDeg(pluto.longitude), 232.74009, 0.000005);
  EXPECT_NEAR(pluto.distance, 29.711383, 0.0000005);
  // These coefficients give 14.58769 deg; the 14.58782 deg quoted with the
  // example comes with the revised coefficients of the book's later edition
  // (0.47" apart).
  EXPECT_NEAR(cv::RadToDeg(pluto.latitude), 14.58782, 0.0002);
}

// Example 44.a: Saturn's ring on 1992 December 16 at 0h TD.
TEST(MeeusExamples, SaturnsRing) {
  const double t = CenturiesOf(2448972.5);
  const cv::SphericalPosition earth = cv::HeliocentricSeries(FixtureTerms(), 3, t);
  // Saturn where it was when the light left it (the book iterates the light
  // time; two passes settle it to far below the book's precision).
  cv::SphericalPosition saturn = cv::HeliocentricSeries(FixtureTerms(), 6, t);
  cv::SphericalPosition geocentric = cv::GeocentricFromHeliocentric(saturn, earth);
  for (int pass = 0; pass < 2; ++pass) {
    saturn = cv::HeliocentricSeries(FixtureTerms(), 6, t - 0.0057755183 * geocentric.distance / 36525.0);
    geocentric = cv::GeocentricFromHeliocentric(saturn, earth);
  }
  const cv::SaturnRing ring = cv::SaturnRingTilt(t, saturn, geocentric);
  // The book prints 3 decimals; the fixture's Saturn is 1.2" from the full
  // series, which moves B and dU by under 0.0005 deg.
  EXPECT_NEAR(cv::RadToDeg(ring.b), 16.442, 0.001);
  EXPECT_NEAR(cv::RadToDeg(ring.deltaU), 4.198, 0.001);
}

}  // namespace
