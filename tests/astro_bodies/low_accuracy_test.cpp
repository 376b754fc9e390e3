// The low-accuracy Sun, Moon and planets from mean elements of 1990 January 0.0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/astro_math.h"
#include "astro/coordinates.h"
#include "astro/epoch_cache.h"
#include "astro/moon.h"
#include "astro/planet_physical.h"
#include "astro/planets_low.h"
#include "astro/pluto.h"
#include "astro/sun.h"
#include "astro/time_scales.h"
#include "settings/engine_options.h"

namespace {

cv::SolarSystemOptions Options(bool precess, bool parallax = false) {
  cv::SolarSystemOptions o;
  o.precessToDisplay = precess;
  o.parallax = parallax;
  return o;
}

// An instant given in UT, and one given in Dynamical Time (as the books give
// their examples' dates).
cv::Instant Ut(const cv::DateTime& dt) { return cv::InstantFromUt(dt); }
cv::Instant Td(const cv::DateTime& dt) {
  return cv::InstantFromJulianDayTt(cv::DateTimeToJulianDay(dt));
}

cv::Observer At(double latitude, double longitudeWest) {
  cv::Observer o;
  o.latitude = latitude;
  o.longitudeWest = longitudeWest;
  return o;
}

TEST(LowAccuracySun, AtTheEpochOfTheElements) {
  const cv::LowAccuracySunResult sun = cv::LowAccuracySun(Td({1990, 1, 0, 0, 0}), Options(false));
  EXPECT_NEAR(sun.meanAnomaly, 356.634881, 1e-6);
  EXPECT_NEAR(sun.trueLongitude, 279.28849, 1e-5);
  // Near perihelion: r = (1 - e^2)/(1 + e cos nu), the diameter 0.533128/r.
  EXPECT_NEAR(sun.place.distance, 0.98331, 1e-5);
  EXPECT_NEAR(sun.place.diameter, 0.533128 / sun.place.distance, 1e-12);
  // Near the winter solstice: declination close to -23.4 deg, RA near 18h40m.
  EXPECT_NEAR(sun.place.dec, -23.0, 0.2);
  EXPECT_NEAR(sun.place.ra, 18.65, 0.05);
}

// Example 24.a (1992 October 13, 0h): the book's low-accuracy theory gives
// the true longitude 199.90988 deg (mean equinox of date), R = 0.99766 AU and
// the apparent place 13h13m31.4s, -7 deg 47' 06". Both theories are good to
// about 0.01 deg.
TEST(LowAccuracySun, BooksExample) {
  const cv::LowAccuracySunResult sun = cv::LowAccuracySun(Td({1992, 10, 13, 0, 0}), Options(false));
  EXPECT_NEAR(sun.trueLongitude, 199.90988, 0.01);
  EXPECT_NEAR(sun.place.distance, 0.99766, 0.0001);
  EXPECT_LT(cv::AngularSeparation(sun.place.ra, sun.place.dec, 13.0 + 13.0 / 60 + 31.4 / 3600,
                                  -(7.0 + 47.0 / 60 + 6.0 / 3600)),
            0.01);
}

TEST(LowAccuracySun, KeplerSolverConvergesAndStops) {
  EXPECT_EQ(cv::SolveKepler(0.0, 0.016713, 1e-6), 0.0);
  const struct {
    double m, e;
  } cases[] = {{0.1, 0.016713}, {3.0, 0.016713}, {6.2, 0.205633}, {1.0, 0.24624}, {0.2, 0.97}, {-2.0, 0.5}};
  for (const auto& c : cases) {
    const double e = cv::SolveKepler(c.m, c.e, 1e-9);
    EXPECT_NEAR(e - c.e * std::sin(e), c.m, 1e-9) << c.m << " " << c.e;
  }
  EXPECT_TRUE(std::isnan(cv::SolveKepler(std::nan(""), 0.1, 1e-9)));
  EXPECT_TRUE(std::isnan(cv::SolveKepler(1.0, HUGE_VAL, 1e-9)));
  // An eccentricity from a damaged table: the step limit ends the loop.
  (void)cv::SolveKepler(1.0, 0.9999999, 1e-15);
}

// The elements' mean motions are tropical, so the longitude they give is
// referred to the equinox of date: it agrees with the book's solar theory of
// date (chapter 24, good to 0.01 deg) within the drift of the fixed perigee
// (about 0.0006 deg a year from 1990), and J2000.0 places are precessed from
// the date. Precessing from 1990.0 instead would be 0.014 deg a year wrong.
TEST(LowAccuracySun, LongitudeIsOfDateAndPrecessesFromTheDate) {
  for (int year : {1960, 1975, 1990, 2005, 2020, 2030, 2050}) {
    for (int month : {1, 4, 7, 10}) {
      const cv::DateTime dt{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), 15, 12, 0};
      const double t = cv::CenturiesSinceJ2000(cv::DateTimeToJulianDay(dt));
      const double l0 = 280.46645 + 36000.76983 * t + 0.0003032 * t * t;
      const double m = 357.52910 + 35999.05030 * t - 0.0001559 * t * t;
      const double c = (1.914600 - 0.004817 * t) * cv::SinDeg(m) + 0.019993 * cv::SinDeg(2 * m) +
                       0.000290 * cv::SinDeg(3 * m);
      const double ofDate = cv::NormalizeDegrees(l0 + c);
      const double tolerance = 0.01 + 0.0006 * std::abs(year - 1990);

      const cv::LowAccuracySunResult sun = cv::LowAccuracySun(Td(dt), Options(false));
      EXPECT_NEAR(std::remainder(sun.trueLongitude - ofDate, 360.0), 0.0, tolerance) << year << "-" << month;

      // J2000.0: the general precession in longitude taken off, the ecliptic
      // of J2000.0 turned to the equator.
      const double lambda2000 = cv::DegToRad(ofDate - 1.3969713 * t);
      const cv::EquatorialCoords want = cv::EclipticToEquatorial(lambda2000, 0.0, cv::DegToRad(23.4392911));
      const cv::LowAccuracySunResult precessed = cv::LowAccuracySun(Td(dt), Options(true));
      EXPECT_LT(cv::AngularSeparation(precessed.place.ra, precessed.place.dec, cv::RadToDeg(want.ra) / 15.0,
                                      cv::RadToDeg(want.dec)),
                tolerance)
          << year << "-" << month;
    }
  }
}

TEST(LowAccuracyMoon, StaysInItsRangesAndPhasesRunRound) {
  double nearest = 1e9, farthest = 0, smallest = 9, largest = 0;
  for (int h = 0; h < 24 * 365 * 4; h += 7) {
    const cv::DateTime dt{2000, 1, static_cast<std::int16_t>(1 + h / 24), static_cast<std::int16_t>(h % 24), 0};
    const cv::MoonPlace m = cv::LowAccuracyMoon(Ut(dt), At(45.0, 63.6), Options(false));
    nearest = std::min(nearest, m.distance);
    farthest = std::max(farthest, m.distance);
    smallest = std::min(smallest, m.diameter);
    largest = std::max(largest, m.diameter);
    ASSERT_GE(m.phaseAngle, 0.0);
    ASSERT_LT(m.phaseAngle, 360.0);
  }
  EXPECT_GT(nearest, 363000.0);
  EXPECT_LT(farthest, 406000.0);
  EXPECT_GT(smallest, 0.49);
  EXPECT_LT(largest, 0.55);

  // Phases of January 2000 (UT): new 6th 18:14, first quarter 14th 13:34,
  // full 21st 04:40. The theory is good to about a degree.
  const struct {
    cv::DateTime dt;
    double phase;
  } phases[] = {{{2000, 1, 6, 18, 14}, 0.0}, {{2000, 1, 14, 13, 34}, 90.0}, {{2000, 1, 21, 4, 40}, 180.0}};
  for (const auto& p : phases)
    EXPECT_NEAR(std::remainder(cv::MoonPhaseAngle(Ut(p.dt)) - p.phase, 360.0), 0.0, 1.0) << p.phase;
  // Through new moon the angle wraps from just under 360 to just over 0.
  EXPECT_GT(cv::MoonPhaseAngle(Ut({2000, 1, 6, 17, 14})), 359.0);
  EXPECT_LT(cv::MoonPhaseAngle(Ut({2000, 1, 6, 19, 14})), 1.0);
  // The place and the phase angle come from one orbit.
  EXPECT_EQ(cv::LowAccuracyMoon(Ut({2000, 1, 21, 4, 40}), At(0, 0), Options(false)).phaseAngle,
            cv::MoonPhaseAngle(Ut({2000, 1, 21, 4, 40})));
}

// Example 45.a's instant (1992 April 12, 0h): the book's apparent place of
// the Moon is 8h58m45.2s, +13 deg 46' 06"; the mean-element theory (no
// perturbations beyond evection, variation and the annual equation) is good
// to about 0.1 deg.
TEST(LowAccuracyMoon, AgreesWithTheFullTheoryToItsPrecision) {
  const cv::MoonPlace m = cv::LowAccuracyMoon(Td({1992, 4, 12, 0, 0}), At(0, 0), Options(false));
  EXPECT_LT(cv::AngularSeparation(m.ra, m.dec, 8.979231, 13.768368), 0.1);
  EXPECT_NEAR(m.distance, 368409.7, 6000.0);
  EXPECT_NEAR(m.parallax, 0.9507 * 384401.0 / m.distance, 1e-9);
  // Observer's parallax moves the Moon by up to about a degree.
  const cv::MoonPlace topo =
      cv::LowAccuracyMoon(Td({1992, 4, 12, 0, 0}), At(45.0, 0.0), Options(false, true));
  const double shift = cv::AngularSeparation(m.ra, m.dec, topo.ra, topo.dec);
  EXPECT_GT(shift, 0.1);
  EXPECT_LT(shift, 1.0);
}

// Ecliptic longitude and latitude (degrees) of a place given in the fixed
// obliquity the low-accuracy methods turn their ecliptic places with.
struct Ecliptic {
  double lambda, beta;
};
Ecliptic EclipticOfFixed(double raHours, double decDeg) {
  const double e = cv::DegToRad(cv::kFixedObliquityDeg);
  const double a = cv::DegToRad(15.0 * raHours), d = cv::DegToRad(decDeg);
  const double beta = std::asin(std::sin(d) * std::cos(e) - std::cos(d) * std::sin(e) * std::sin(a));
  const double lambda = std::atan2(std::sin(a) * std::cos(e) + std::tan(d) * std::sin(e), std::cos(a));
  return {cv::NormalizeDegrees(cv::RadToDeg(lambda)), cv::RadToDeg(beta)};
}

// The worked example of the Moon's position in Practical Astronomy with your
// Calculator (3rd ed., section 65): 1979 February 26, 16h UT. Its printed
// Sun longitude 337.444194 deg follows from 16h 00m 50s, the UT plus the
// 50 s of Delta T then (16h 00m 00s gives 337.443612), so that instant is
// fed here as TT. The book's printed values and how ours must differ:
// - the Sun's true longitude: the book takes the first-order equation of the
//   centre, (360/pi) e sin M; our method solves Kepler's equation, which
//   adds (5/4) e^2 sin 2M + (13/12) e^3 sin 3M - (1/4) e^3 sin M (radians) =
//   +0.019251 deg at the book's M = 53.143371 deg (hand calculation);
// - the Moon's ecliptic place: from the book's corrected orbital longitude
//   l'' = 336.967472 deg, the node of its table (318.510107 deg at the epoch,
//   -0.0529539 deg a day, less 0.16 sin M) and i = 5.145396 deg:
//   lambda = 337.011208, beta = +0.991932 deg (hand calculation). Our l''
//   is 0.0013 deg smaller (it takes the Kepler Sun in its evection and
//   variation), which moves lambda by as much and beta by 0.0001 deg.
TEST(LowAccuracyBodies, AsInTheBooksWorkedExample) {
  const double jdTd = cv::JulianDay(1979, 2, 26.0 + (16.0 + 50.0 / 3600.0) / 24.0);
  const cv::Instant instant = cv::InstantFromJulianDayTt(jdTd);
  const cv::LowAccuracySunResult sun = cv::LowAccuracySun(instant, Options(false));
  const cv::MoonPlace moon = cv::LowAccuracyMoon(instant, At(0, 0), Options(false));
  const Ecliptic place = EclipticOfFixed(moon.ra, moon.dec);
  const struct {
    const char* what;
    double ours, expected, tolerance;
  } cases[] = {
      {"Sun's mean anomaly", sun.meanAnomaly, 53.143371, 2e-6},
      {"Sun's true longitude", sun.trueLongitude, 337.444194 + 0.019251, 2e-5},
      {"Moon's longitude", place.lambda, 337.011208, 0.002},
      {"Moon's latitude", place.beta, 0.991932, 0.0003},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.ours, c.expected, c.tolerance) << c.what;
}

// Example 33.a's instant (1992 December 20, 0h): the book's apparent place of
// Venus is 21h04m41.45s, -18 deg 53' 16.8". The elements give the place of
// date to 0.02 deg here (the book's aberration and nutation are 20").
TEST(LowAccuracyPlanet, VenusAgreesWithTheFullTheoryToItsPrecision) {
  const cv::PlanetPlace v = cv::LowAccuracyPlanet(Td({1992, 12, 20, 0, 0}), 2, Options(false));
  EXPECT_LT(cv::AngularSeparation(v.ra, v.dec, 21.0 + 4.0 / 60 + 41.454 / 3600, -(18.0 + 53.0 / 60 + 16.84 / 3600)),
            0.02);
  EXPECT_NEAR(v.distance, 0.910845, 0.002);
  EXPECT_NEAR(v.illuminatedFraction, 0.647, 0.005);
  EXPECT_NEAR(v.diameter, 16.92 / v.distance, 1e-9);
  EXPECT_NEAR(v.magnitude, -4.8, 0.1);
}

// Pluto's elements are of 1988 January 0.0: at 1990 January 0.0 its day
// count is 731. Checked against its periodic series (J2000.0 ecliptic, turned
// to the equinox of date) seen from the Earth of the low-accuracy Sun; the
// day offset alone is worth 2.9 deg.
TEST(LowAccuracyPlanet, PlutoCountsDaysFrom1988) {
  const cv::DateTime epoch{1990, 1, 0, 0, 0};
  const double t = cv::CenturiesSinceJ2000(cv::DateTimeToJulianDay(epoch));
  const cv::LowAccuracySunResult sun = cv::LowAccuracySun(Td(epoch), Options(false));
  const cv::SphericalPosition earth{cv::DegToRad(sun.trueLongitude + 180.0), 0.0, sun.place.distance};
  cv::SphericalPosition pluto = cv::PlutoHeliocentric(t);
  pluto.longitude += cv::DegToRad(1.3969713 * t);
  const cv::SphericalPosition geo = cv::GeocentricFromHeliocentric(pluto, earth);
  const cv::EquatorialCoords want = cv::EclipticToEquatorialFixed(cv::RadToDeg(geo.longitude), cv::RadToDeg(geo.latitude));
  const cv::PlanetPlace got = cv::LowAccuracyPlanet(Td(epoch), 9, Options(false));
  EXPECT_LT(cv::AngularSeparation(got.ra, got.dec, want.ra, want.dec), 0.3);
  EXPECT_NEAR(got.distance, geo.distance, 0.1);
}

TEST(LowAccuracyPlanet, EveryPlanetGivesAPlausiblePlace) {
  // Distances from the Earth and magnitudes each planet can have.
  const struct {
    int body;
    double minDistance, maxDistance, brightest, faintest;
  } planets[] = {{1, 0.5, 1.5, -2.5, 6.0},   {2, 0.25, 1.75, -5.3, 2.0},  {4, 0.35, 2.7, -3.0, 2.0},
                 {5, 3.9, 6.5, -3.0, -1.5},  {6, 7.9, 11.1, -0.6, 1.6},   {7, 17.2, 21.1, 5.2, 6.1},
                 {8, 28.7, 31.4, 7.6, 8.1},  {9, 28.5, 50.5, 13.5, 16.0}};
  for (const auto& p : planets) {
    for (int day = 0; day < 4000; day += 37) {
      const cv::DateTime dt{2000, 1, static_cast<std::int16_t>(1 + day), 0, 0};
      const cv::PlanetPlace place = cv::LowAccuracyPlanet(Ut(dt), p.body, Options(true));
      ASSERT_GE(place.distance, p.minDistance) << p.body << " day " << day;
      ASSERT_LE(place.distance, p.maxDistance) << p.body << " day " << day;
      ASSERT_GE(place.illuminatedFraction, 0.0) << p.body;
      ASSERT_LE(place.illuminatedFraction, 1.0) << p.body;
      // The simple law V0 + 5 log(r delta / sqrt(k)) is meant for gibbous phases.
      if (place.illuminatedFraction > 0.5) {
        ASSERT_GE(place.magnitude, p.brightest) << p.body << " day " << day;
        ASSERT_LE(place.magnitude, p.faintest) << p.body << " day " << day;
      }
      ASSERT_GE(place.ra, 0.0);
      ASSERT_LT(place.ra, 24.0);
    }
  }
  // The Earth and numbers outside 1..9 give an empty place.
  for (int b : {3, 0, 10, -5})
    EXPECT_EQ(cv::LowAccuracyPlanet(Ut({2000, 1, 1, 0, 0}), b, Options(true)).distance, 0.0);
}

TEST(LowAccuracyBodies, AnyDateOrObserverIsSafe) {
  const cv::DateTime dates[] = {{-4713, 1, 1, 12, 0},  {9999, 12, 31, 23, 59}, {-32768, -32768, -32768, -32768, -32768},
                                {32767, 32767, 32767, 32767, 32767}, {2000, 13, 0, 99, 99}, {1582, 10, 10, 0, 0}};
  const double observers[][2] = {{90.0, 0.0}, {-90.0, 180.0}, {0.0, -720.0}, {std::nan(""), std::nan("")},
                                 {1e308, -1e308}};
  cv::Settings stored{};
  stored.precessToDisplay = 0xFF;  // any stored byte but 0 counts as set
  stored.parallax = 0x7F;
  const cv::SolarSystemOptions all = cv::SolarSystemOptionsFrom(stored);
  for (const cv::DateTime& dt : dates) {
    const cv::Instant instant = Ut(dt);
    (void)cv::LowAccuracySun(instant, all);
    (void)cv::MoonPhaseAngle(instant);
    for (const auto& o : observers) (void)cv::LowAccuracyMoon(instant, At(o[0], o[1]), all);
    for (int b = 0; b <= 10; ++b) (void)cv::LowAccuracyPlanet(instant, b, all);
  }
  // The series and the physical ephemeris take any time or distance.
  for (double t : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e12}) {
    (void)cv::LunarSeries(t);
    (void)cv::PlutoHeliocentric(t);
    (void)cv::SaturnRingTilt(t, {t, t, t}, {t, t, t});
    (void)cv::PlanetMagnitude(6, t, t, t, t, t);
    (void)cv::IlluminatedFraction(t, 1.0, t);
    (void)cv::PhaseAngle(t, t, t);
  }
  // Far dates still give places in range.
  const cv::MoonPlace m = cv::LowAccuracyMoon(Ut({9999, 12, 31, 23, 59}), At(0, 0), Options(false));
  EXPECT_GT(m.distance, 363000.0);
  EXPECT_LT(m.distance, 406000.0);
  const cv::LowAccuracySunResult s = cv::LowAccuracySun(Ut({-4713, 1, 1, 12, 0}), Options(false));
  EXPECT_GE(s.trueLongitude, 0.0);
  EXPECT_LT(s.trueLongitude, 360.0);
}

}  // namespace

namespace cv {
namespace {

// The Moon's magnitude against published figures: the full Moon at mean
// distance (384400 km) is -12.74 (Allen, Astrophysical Quantities, 4th ed.,
// table 12.10); at the quarters (i = 90 deg) the phase law adds
// 0.026 x 90 + 4e-9 x 90^4 = 2.60 mag (hand calculation), so -10.14; at
// perigee (356500 km) the full Moon is 5 log10(384400/356500) = 0.16 mag
// brighter.
TEST(MoonMagnitude, FromThePhaseAngleAndDistances) {
  struct Case {
    double phaseAngle, distanceKm, sunAu, expected;
  };
  const Case cases[] = {{180.0, 384400.0, 1.0, -12.74}, {90.0, 384400.0, 1.0, -10.14},
                        {270.0, 384400.0, 1.0, -10.14}, {180.0, 356500.0, 1.0, -12.90}};
  for (const Case& c : cases)
    EXPECT_NEAR(MoonMagnitude(c.phaseAngle, c.distanceKm, c.sunAu), c.expected, 0.01) << c.phaseAngle;
  EXPECT_TRUE(std::isnan(MoonMagnitude(NAN, 384400.0)));
  EXPECT_TRUE(std::isnan(MoonMagnitude(90.0, 0.0)));
}

}  // namespace
}  // namespace cv
