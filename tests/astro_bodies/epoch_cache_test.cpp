// The epoch caches: filled once per instant, reused until invalidated.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/astro_math.h"
#include "astro/epoch_cache.h"
#include "astro/heliocentric.h"
#include "astro/nutation.h"
#include "astro/time_scales.h"
#include "astro_bodies/term_files.h"
#include "settings/engine_options.h"

namespace {

cv::Observer At(double latitude, double longitudeWest) {
  cv::Observer o;
  o.latitude = latitude;
  o.longitudeWest = longitudeWest;
  return o;
}

TEST(EpochValues, OfJ2000) {
  // J2000.0 itself is 2000 January 1.5 TT: the theories' quantities are
  // those of T = 0, the sidereal angle that of the UT Delta T earlier.
  const cv::Instant j2000 = cv::InstantFromJulianDayTt(2451545.0);
  const cv::EpochValues v = cv::ComputeEpochValues(j2000, At(0.0, 90.0), nullptr);
  EXPECT_DOUBLE_EQ(v.jdTt, 2451545.0);
  EXPECT_EQ(v.tTt, 0.0);
  EXPECT_NEAR(v.jdUt, 2451545.0 - v.deltaT / 86400.0, 1e-9);
  EXPECT_NEAR(v.tUt, -v.deltaT / (86400.0 * 36525.0), 1e-13);  // JD rounding: ~1e-10 day
  EXPECT_NEAR(v.meanObliquity, 84381.448 * cv::kRadiansPerArcsecond, 1e-12);
  EXPECT_NEAR(v.nutationLongitude / cv::kRadiansPerArcsecond, -13.92, 0.01);
  EXPECT_NEAR(v.nutationObliquity / cv::kRadiansPerArcsecond, -5.77, 0.01);
  // Apparent sidereal angle at longitude 90 deg west: a quarter turn behind
  // Greenwich.
  EXPECT_NEAR(v.siderealAngle,
              cv::GreenwichSiderealRadians(v.tUt) +
                  v.nutationLongitude * std::cos(v.meanObliquity) - cv::kHalfPi,
              1e-12);
  EXPECT_NEAR(v.rhoSinPhi, 0.0, 1e-12);
  EXPECT_NEAR(v.rhoCosPhi, 1.0, 1e-12);
  EXPECT_FALSE(v.hasEarth);
}

TEST(EpochCaches, ReusedUntilInvalidated) {
  const fixture::FixtureTerm earth[] = {{0, 0, 1.75, 0.0, 0.0}, {0, 1, 6283.0758, 0.0, 0.0}, {2, 0, 1.0, 0.0, 0.0}};
  const auto dir = fixture::WriteTermFiles("cache", {{3, earth}});
  auto terms = cv::MakePlanetaryTerms();
  ASSERT_TRUE(cv::LoadPlanetaryTerms(*terms, dir.string()));

  cv::EpochCaches caches;
  const cv::DateTime first{2024, 3, 1, 0, 0}, second{2024, 9, 1, 6, 30};
  const cv::Instant i1 = cv::InstantFromUt(first), i2 = cv::InstantFromUt(second);
  const double t1 = i1.tTt, t2 = i2.tTt;
  const cv::Observer here = At(45.0, 63.6), there = At(-30.0, 0.0);

  // Filled by the first call, with that call's instant and observer...
  EXPECT_DOUBLE_EQ(cv::SunMoonEpoch(caches, i1, here).tTt, t1);
  const cv::EpochValues& planets = cv::PlanetEpoch(caches, i1, here, *terms);
  EXPECT_DOUBLE_EQ(planets.tTt, t1);
  ASSERT_TRUE(planets.hasEarth);
  EXPECT_DOUBLE_EQ(planets.earth.longitude, cv::HeliocentricSeries(*terms, 3, t1).longitude);
  // ...kept whatever later calls pass...
  EXPECT_DOUBLE_EQ(cv::SunMoonEpoch(caches, i2, there).tTt, t1);
  EXPECT_DOUBLE_EQ(cv::SunMoonEpoch(caches, i2, there).rhoCosPhi,
                   cv::ComputeEpochValues(i1, here, nullptr).rhoCosPhi);
  EXPECT_DOUBLE_EQ(cv::PlanetEpoch(caches, i2, there, *terms).tTt, t1);
  // ...until invalidated: both caches then take the next instant.
  cv::InvalidateEpochCaches(caches);
  EXPECT_FALSE(caches.sunMoon.valid);
  EXPECT_FALSE(caches.planets.valid);
  EXPECT_DOUBLE_EQ(cv::SunMoonEpoch(caches, i2, there).tTt, t2);
  EXPECT_DOUBLE_EQ(cv::PlanetEpoch(caches, i2, there, *terms).earth.longitude,
                   cv::HeliocentricSeries(*terms, 3, t2).longitude);
}

TEST(SolarSystemOptions, AnyNonZeroByteIsSet) {
  cv::Settings s{};
  EXPECT_FALSE(cv::SolarSystemOptionsFrom(s).highAccuracy);
  s.highAccuracy = 0xFF;
  s.precessToDisplay = 2;
  s.nutation = 1;
  s.aberration = 0x80;
  s.lightTime = 7;
  s.parallax = 1;
  const cv::SolarSystemOptions o = cv::SolarSystemOptionsFrom(s);
  EXPECT_TRUE(o.highAccuracy && o.precessToDisplay && o.nutation && o.aberration && o.lightTime && o.parallax);
}

}  // namespace
