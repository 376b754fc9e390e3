#include "astro/apparent_place.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/coordinates.h"
#include "astro/heliocentric.h"
#include "astro/pluto.h"
#include "astro/nutation.h"
#include "astro/time_scales.h"
#include "astro_orbits/earth_series_fixture.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

double SeparationArcsec(double ra1Hours, double dec1Deg, double ra2Hours, double dec2Deg) {
  return AngularSeparation(ra1Hours, dec1Deg, ra2Hours, dec2Deg) * 3600.0;
}

SolarSystemOptions Options(bool nutation, bool aberration, bool lightTime, bool parallax,
                           bool precess) {
  SolarSystemOptions o;
  o.highAccuracy = true;
  o.nutation = nutation;
  o.aberration = aberration;
  o.lightTime = lightTime;
  o.parallax = parallax;
  o.precessToDisplay = precess;
  return o;
}

Observer At(double latitude, double longitudeWest) {
  Observer o;
  o.latitude = latitude;
  o.longitudeWest = longitudeWest;
  return o;
}

// An instant given in Dynamical Time, as the book's examples give it.
Instant Td(const DateTime& dt) { return InstantFromJulianDayTt(DateTimeToJulianDay(dt)); }

TEST(ApparentPlace, SunMatchesMeeusExample) {
  // 1992 October 13.0: apparent alpha = 13h13m30.749s, delta = -7d47m01.74s
  // (Astronomical Algorithms (1991) with the full VSOP87). Tolerance 2": the
  // fixture's truncated Earth series (0.2") and the aberration of the
  // equatorial coordinates instead of the book's -20.4898"/R in longitude.
  const auto terms = testing::EarthOnlyTerms();
  EpochCaches caches;
  const SolarSystemOptions s = Options(true, true, false, false, false);
  const SunPlace sun = SunPosition(s, *terms, caches, Td({1992, 10, 13, 0, 0}), At(0.0, 0.0));
  EXPECT_LT(SeparationArcsec(sun.ra, sun.dec, 13 + 13 / 60.0 + 30.749 / 3600, -(7 + 47 / 60.0 + 1.74 / 3600)),
            2.0);
  EXPECT_NEAR(sun.distance, 0.99760775, 1e-6);
  EXPECT_NEAR(sun.diameter, 2 * 959.63 / 0.99760775 / 3600, 1e-9);

  // All options off: the geometric place on the mean equator of date.
  InvalidateEpochCaches(caches);
  const SolarSystemOptions plain = Options(false, false, false, false, false);
  const SunPlace geometric =
      SunPosition(plain, *terms, caches, Td({1992, 10, 13, 0, 0}), At(0.0, 0.0));
  const double t = CenturiesSinceJ2000(JulianDay(1992, 10, 13.0));
  const SphericalPosition g = SunGeometric(*terms, t);
  const EquatorialCoords eq = EclipticToEquatorial(g.longitude, g.latitude, MeanObliquity(t));
  EXPECT_NEAR(geometric.ra, eq.ra * 12 / 3.14159265358979, 1e-12);
}

TEST(ApparentPlace, PlutoJoinsTheEarthInOneFrame) {
  // Pluto's series is referred to J2000.0, the Earth's to the date. The
  // chain's place (ecliptic of date, then equatorial precession to J2000.0)
  // must agree with the same place formed wholly in the J2000.0 frame; mixing
  // the frames would put Pluto about 6' off in 1992.
  const auto terms = testing::EarthOnlyTerms();
  EpochCaches caches;
  const SolarSystemOptions s = Options(false, false, false, false, true);
  const Instant when = Td({1992, 7, 1, 0, 0});
  const PlanetPlace pluto = PlanetPosition(s, *terms, caches, when, 7, At(0.0, 0.0));

  const double t = when.tTt;
  SphericalPosition earth = HeliocentricSeries(*terms, 3, t);
  PrecessEcliptic(t, 0.0, earth.longitude, earth.latitude);
  const SphericalPosition geo = GeocentricFromHeliocentric(PlutoHeliocentric(t), earth);
  const EquatorialCoords eq = EclipticToEquatorial(geo.longitude, geo.latitude, MeanObliquity(0.0));
  EXPECT_LT(SeparationArcsec(pluto.ra, pluto.dec, eq.ra * 12 / 3.14159265358979, eq.dec * 57.29577951308232),
            1.0);
  EXPECT_NEAR(pluto.distance, geo.distance, 1e-6);
}

TEST(ApparentPlace, CachesKeepTheFirstInstantsValues) {
  const auto terms = testing::EarthOnlyTerms();
  const SolarSystemOptions s = Options(true, false, false, false, false);
  const Instant first = InstantFromUt({2000, 1, 1, 0, 0}),
                second = InstantFromUt({2009, 4, 1, 0, 0});
  EpochCaches caches;
  SunPosition(s, *terms, caches, first, At(0.0, 0.0));
  const SunPlace stale = SunPosition(s, *terms, caches, second, At(0.0, 0.0));
  InvalidateEpochCaches(caches);
  const SunPlace fresh = SunPosition(s, *terms, caches, second, At(0.0, 0.0));
  // Same Earth position, the nutation of nine years earlier: some arcseconds.
  const double apart = SeparationArcsec(stale.ra, stale.dec, fresh.ra, fresh.dec);
  EXPECT_GT(apart, 1.0);
  EXPECT_LT(apart, 60.0);
  EXPECT_EQ(stale.distance, fresh.distance);
}

TEST(ApparentPlace, ParallaxSizes) {
  const auto terms = testing::EarthOnlyTerms();
  const Instant when = InstantFromUt({2024, 3, 1, 18, 0});
  const Observer observer = At(45.0, 0.0);
  for (bool high : {true, false}) {
    SolarSystemOptions off = Options(true, true, true, false, true),
                       on = Options(true, true, true, true, true);
    off.highAccuracy = on.highAccuracy = high;
    EpochCaches caches;
    const MoonPlace moon0 = MoonPosition(off, *terms, caches, when, observer);
    const MoonPlace moon1 = MoonPosition(on, *terms, caches, when, observer);
    const double moonShift = SeparationArcsec(moon0.ra, moon0.dec, moon1.ra, moon1.dec);
    EXPECT_GT(moonShift, 600.0) << high;
    EXPECT_LT(moonShift, 3700.0) << high;
    const SunPlace sun0 = SunPosition(off, *terms, caches, when, observer);
    const SunPlace sun1 = SunPosition(on, *terms, caches, when, observer);
    if (high) {
      EXPECT_LE(SeparationArcsec(sun0.ra, sun0.dec, sun1.ra, sun1.dec), 8.9);
    } else {  // the low-accuracy Sun takes no parallax
      EXPECT_EQ(sun0.ra, sun1.ra);
      EXPECT_EQ(sun0.dec, sun1.dec);
    }
  }
}

TEST(ApparentPlace, HighAccuracyWithoutSeriesFallsBackToLowAccuracy) {
  const auto empty = MakePlanetaryTerms();
  const SolarSystemOptions s = Options(true, true, true, true, true);
  EpochCaches caches;
  const Instant when = InstantFromUt({1995, 6, 1, 12, 0});
  const Observer observer = At(10.0, 20.0);
  EXPECT_FALSE(UsesHighAccuracy(s, *empty));
  const SunPlace sun = SunPosition(s, *empty, caches, when, observer);
  EXPECT_EQ(sun.ra, LowAccuracySun(when, s).place.ra);
  const MoonPlace moon = MoonPosition(s, *empty, caches, when, observer);
  EXPECT_EQ(moon.dec, LowAccuracyMoon(when, observer, s).dec);
  for (int planet = 0; planet < 8; ++planet) {
    const PlanetPlace p = PlanetPosition(s, *empty, caches, when, planet, observer);
    EXPECT_TRUE(std::isfinite(p.ra) && p.ra >= 0 && p.ra < 24) << planet;
    EXPECT_GT(p.distance, 0.0) << planet;
  }
  const PlanetPlace none = PlanetPosition(s, *empty, caches, when, 8, observer);
  EXPECT_EQ(none.distance, 0.0);
}

}  // namespace
}  // namespace cv
