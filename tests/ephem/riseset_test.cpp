#include "astro/riseset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/apparent_place.h"
#include "astro/time_scales.h"
#include "astro_orbits/earth_series_fixture.h"
#include "settings/engine_options.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

constexpr double kRad = 3.14159265358979 / 180.0;

Settings Defaults() {
  Settings s = DefaultSettings();
  s.refraction = 1;
  s.daylightSaving = 0;
  return s;
}

// The observer at latitude, longitude west, zone, with the settings'
// daylight-saving flag.
Observer Obs(const Settings& s, double latitude, double longitudeWest, double timeZone) {
  return Observer{latitude, longitudeWest, timeZone, s.daylightSaving != 0};
}

double DayHours(double h) { return std::fmod(h + 48.0, 24.0); }

TEST(RiseSet, VenusAtBostonMatchesMeeusExample) {
  // Astronomical Algorithms (1991) example 14.a (15.a later): Venus from
  // Boston (71.0833 W, 42.3333 N) on 1988 March 20, Delta T = 56 s,
  // h0 = -0.5667 deg: rise 12h25m26s, transit 19h40m31s, set 2h54m40s UT.
  // Tolerance 3 s (0.5 s found): this method uses the mean sidereal time,
  // the book the apparent one (about 1 s apart), and corrects once.
  const double ra[3] = {40.68021 * kRad, 41.73129 * kRad, 42.78204 * kRad};
  const double dec[3] = {18.04761 * kRad, 18.44092 * kRad, 18.82742 * kRad};
  const double t0 = CenturiesSinceJ2000(JulianDay(1988, 3, 20.0));
  const RiseTransitSetAngles r =
      RiseTransitSet(t0, 56.0, ra, dec, -0.5667 * kRad, 71.0833 * kRad, 42.3333 * kRad);
  ASSERT_EQ(r.status, kRisesAndSets);
  const double toHours = 12.0 / 3.14159265358979;
  EXPECT_NEAR(r.rise * toHours, 12 + 25 / 60.0 + 26 / 3600.0, 3 / 3600.0);
  EXPECT_NEAR(r.transit * toHours, 19 + 40 / 60.0 + 31 / 3600.0, 3 / 3600.0);
  EXPECT_NEAR(r.set * toHours, 2 + 54 / 60.0 + 40 / 3600.0, 3 / 3600.0);
}

TEST(RiseSet, FixedObjectStatuses) {
  const Settings s = Defaults();
  const DateTime day{2024, 5, 10, 0, 0};
  struct Case {
    double ra, dec, lat;
    int status;
  } cases[] = {{6.0, 0.0, 0.0, kRisesAndSets},  {3.0, 80.0, 45.0, kNeverSets},
               {3.0, -80.0, 45.0, kNeverRises}, {3.0, 10.0, 90.0, kNeverSets},
               {3.0, 10.0, -90.0, kNeverRises}, {3.0, -10.0, -90.0, kNeverSets},
               {3.0, 90.0, 0.0, kNeverSets}};  // on the horizon, lifted by refraction
  for (const Case& c : cases) {
    const RiseSetResult r =
        FixedObjectRiseSet(RiseSetOptionsFrom(s), c.ra, c.dec, day, Obs(s, c.lat, 0.0, 0.0), 0.0);
    EXPECT_EQ(r.status, c.status) << c.dec << " at " << c.lat;
    EXPECT_EQ(r.rise.has_value(), c.status == kRisesAndSets);
    EXPECT_EQ(r.set.has_value(), c.status == kRisesAndSets);
    if (r.rise) {
      EXPECT_GE(*r.rise, 0.0);
      EXPECT_LE(*r.rise, 24.0);
    }
  }
  // On the equator an equatorial star is up for half a sidereal day and the
  // time refraction adds (about 4.5 minutes).
  const RiseSetResult r =
      FixedObjectRiseSet(RiseSetOptionsFrom(s), 6.0, 0.0, day, Obs(s, 0.0, 0.0, 0.0), 0.0);
  EXPECT_NEAR(DayHours(*r.set - *r.rise), 11.967 + 0.075, 0.01);
}

TEST(RiseSet, DaylightSavingShiftsTheClockTimes) {
  Settings s = Defaults();
  const DateTime day{2024, 7, 1, 0, 0};
  const RiseSetResult standard =
      FixedObjectRiseSet(RiseSetOptionsFrom(s), 14.0, 20.0, day, Obs(s, 40.0, 75.0, 5.0), 0.0);
  const auto terms = MakePlanetaryTerms();
  EpochCaches caches;
  const RiseSetResult sunStandard = BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits,
                                                day, Obs(s, 40.0, 75.0, 5.0), kRiseSetSun, 0.5);
  const RiseSetResult moonStandard = MoonRiseSet(day, Obs(s, 40.0, 75.0, 5.0));
  s.daylightSaving = 1;
  const RiseSetResult summer =
      FixedObjectRiseSet(RiseSetOptionsFrom(s), 14.0, 20.0, day, Obs(s, 40.0, 75.0, 5.0), 0.0);
  const RiseSetResult sunSummer = BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, day,
                                              Obs(s, 40.0, 75.0, 5.0), kRiseSetSun, 0.5);
  const RiseSetResult moonSummer = MoonRiseSet(day, Obs(s, 40.0, 75.0, 5.0));
  // The same instants (to the few seconds a star gains in an hour, and the
  // Sun's and Moon's motion in that hour), one hour later on the clock.
  EXPECT_NEAR(DayHours(*summer.rise - *standard.rise), 1.0, 0.01);
  EXPECT_NEAR(DayHours(*summer.set - *standard.set), 1.0, 0.01);
  EXPECT_NEAR(DayHours(*sunSummer.rise - *sunStandard.rise), 1.0, 0.01);
  EXPECT_NEAR(DayHours(*sunSummer.set - *sunStandard.set), 1.0, 0.01);
  ASSERT_EQ(moonStandard.status, moonSummer.status);
  if (moonStandard.rise && moonSummer.rise) {
    EXPECT_NEAR(*moonSummer.rise - *moonStandard.rise, 1.0, 0.05);
  }
  if (moonStandard.set && moonSummer.set) {
    EXPECT_NEAR(*moonSummer.set - *moonStandard.set, 1.0, 0.05);
  }
}

TEST(RiseSet, SunAcrossTheEquinoxAndTwilight) {
  const Settings s = Defaults();
  const auto terms = testing::EarthOnlyTerms();
  EpochCaches caches;
  // 2000 March 20 on the equator at Greenwich: the Sun's right ascension
  // passes 0h that day. Sunrise about 6h04m, sunset about 18h11m UT
  // (equation of time -7.5 min, day length 12h07m with refraction).
  const RiseSetResult sun =
      BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, DateTime{2000, 3, 20, 0, 0},
                  Obs(s, 0.0, 0.0, 0.0), kRiseSetSun, 0.5);
  ASSERT_EQ(sun.status, kRisesAndSets);
  EXPECT_NEAR(*sun.rise, 6.07, 0.05);
  EXPECT_NEAR(*sun.set, 18.19, 0.05);

  // Latitude 58 N at the June solstice: the Sun never gets 18 degrees below
  // the horizon, but civil twilight begins and ends.
  const DateTime june{2024, 6, 21, 0, 0};
  EXPECT_EQ(TwilightRiseSet(RiseSetOptionsFrom(s), *terms, caches, june, Obs(s, 58.0, -10.0, -1.0),
                            Twilight::kAstronomical)
                .status,
            kNeverSets);
  EXPECT_EQ(TwilightRiseSet(RiseSetOptionsFrom(s), *terms, caches, june, Obs(s, 58.0, -10.0, -1.0),
                            Twilight::kCivil)
                .status,
            kRisesAndSets);
  // Polar day and night.
  EXPECT_EQ(BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, june,
                        Obs(s, 80.0, 0.0, 0.0), kRiseSetSun, 0.5)
                .status,
            kNeverSets);
  EXPECT_EQ(BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, june,
                        Obs(s, -80.0, 0.0, 0.0), kRiseSetSun, 0.5)
                .status,
            kNeverRises);
  EXPECT_EQ(BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, june,
                        Obs(s, 90.0, 0.0, 0.0), kRiseSetSun, 0.5)
                .status,
            kNeverSets);
  EXPECT_EQ(BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, june,
                        Obs(s, -90.0, 0.0, 0.0), kRiseSetSun, 0.5)
                .status,
            kNeverRises);
}

TEST(RiseSet, MoonScanStatusesAgreeWithTheInterpolatedSearch) {
  const Settings s = Defaults();
  const auto terms = MakePlanetaryTerms();  // low-accuracy Moon for the cross-check
  EpochCaches caches;
  bool sawSetsOnly = false, sawRisesOnly = false;
  for (int day = 1; day <= 31; ++day) {
    const DateTime date{2024, 1, static_cast<std::int16_t>(day), 0, 0};
    const RiseSetResult scan = MoonRiseSet(date, Obs(s, 51.5, 0.0, 0.0));
    ASSERT_TRUE(scan.status >= 0 && scan.status <= 4);
    EXPECT_EQ(scan.rise.has_value(), scan.status == kRisesAndSets || scan.status == kMoonRisesOnly);
    EXPECT_EQ(scan.set.has_value(), scan.status == kRisesAndSets || scan.status == kMoonSetsOnly);
    sawSetsOnly |= scan.status == kMoonSetsOnly;
    sawRisesOnly |= scan.status == kMoonRisesOnly;
    const RiseSetResult body = BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, date,
                                           Obs(s, 51.5, 0.0, 0.0), kRiseSetMoon, 0.0);
    // Away from midnight both searches see the same events; the scan's
    // horizon has the Moon's size and parallax built in, the interpolated one
    // takes a topocentric place: about 10 minutes apart at most.
    if (scan.rise && body.rise && *scan.rise > 1 && *scan.rise < 23) {
      EXPECT_NEAR(*scan.rise, *body.rise, 0.2) << "rise on day " << day;
    }
    if (scan.set && body.set && *scan.set > 1 && *scan.set < 23) {
      EXPECT_NEAR(*scan.set, *body.set, 0.2) << "set on day " << day;
    }
  }
  EXPECT_TRUE(sawSetsOnly);
  EXPECT_TRUE(sawRisesOnly);
}

TEST(RiseSet, BadInputGivesAStatus) {
  Settings s = Defaults();
  const auto terms = testing::EarthOnlyTerms();
  EpochCaches caches;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(
      FixedObjectRiseSet(RiseSetOptionsFrom(s), nan, 10.0, DateTime{}, Obs(s, 45.0, 0.0, 0.0), 0.0)
          .computed);
  EXPECT_FALSE(BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, DateTime{},
                           Obs(s, nan, 0.0, 0.0), kRiseSetSun, 0.5)
                   .computed);
  EXPECT_FALSE(MoonRiseSet(DateTime{}, Obs(s, 45.0, nan, 0.0)).computed);
  EXPECT_FALSE(BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, DateTime{},
                           Obs(s, 45.0, 0.0, 0.0), 60, 0.0)
                   .computed);
  EXPECT_FALSE(BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, DateTime{},
                           Obs(s, 45.0, 0.0, 0.0), -1, 0.0)
                   .computed);
  s.orbits[0].distance = -1;  // an unusable orbit entry
  EXPECT_FALSE(BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, DateTime{},
                           Obs(s, 45.0, 0.0, 0.0), 10, 0.0)
                   .computed);
  s.orbits[0].distance = 1;  // the default parabola is usable
  EXPECT_TRUE(BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, DateTime{},
                          Obs(s, 45.0, 0.0, 0.0), 10, 0.0)
                  .computed);

  // Extreme dates, latitudes and longitudes: every search ends with a status.
  for (const DateTime& date : {DateTime{-4713, 1, 1, 0, 0}, DateTime{9999, 12, 31, 0, 0}}) {
    for (double lat : {-90.0, 0.0, 90.0}) {
      for (double lon : {0.0, 1e6, -1e300}) {
        for (int code : {0, 4, 7, kRiseSetMoon, kRiseSetSun, 10}) {
          const RiseSetResult r = BodyRiseSet(RiseSetOptionsFrom(s), *terms, caches, s.orbits, date,
                                              Obs(s, lat, lon, 0.0), code, 0.0);
          // The Moon answers with its own statuses, 0..4.
          EXPECT_TRUE(r.status >= 0 && r.status <= (code == kRiseSetMoon ? 4 : 2));
          if (r.rise) {
            EXPECT_TRUE(*r.rise >= 0.0 && *r.rise <= 24.0) << *r.rise;
          }
          if (r.set) {
            EXPECT_TRUE(*r.set >= 0.0 && *r.set <= 24.0) << *r.set;
          }
        }
        const RiseSetResult m = MoonRiseSet(date, Obs(s, lat, lon, 0.0));
        EXPECT_TRUE(m.status >= 0 && m.status <= 4);
        // A star precessed over thousands of years to the date.
        const RiseSetResult star = FixedObjectRiseSet(RiseSetOptionsFrom(s), 6.75, -16.7, date,
                                                      Obs(s, lat, lon, 0.0), 0.0);
        EXPECT_TRUE(star.status >= 0 && star.status <= 2);
        if (star.rise) {
          EXPECT_TRUE(*star.rise >= 0.0 && *star.rise <= 24.0) << *star.rise;
        }
      }
    }
  }
}

}  // namespace
}  // namespace cv
