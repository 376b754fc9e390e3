// Coordinate transforms: trigonometry helpers, ecliptic/equatorial/horizontal
// conversions, precession, nutation, aberration, refraction, parallax.
// Published values are from J. Meeus, Astronomical Algorithms (second
// edition numbering: chapters 11, 13, 16, 17, 21, 22, 23, 40).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/aberration.h"
#include "astro/astro_math.h"
#include "astro/coordinates.h"
#include "astro/nutation.h"
#include "astro/parallax.h"
#include "astro/precession.h"
#include "astro/refraction.h"
#include "astro/time_scales.h"
#include "settings/engine_options.h"
#include "settings/settings.h"

namespace cv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kArcsec = 1.0 / 3600.0;  // degrees

double Hms(double h, double m, double s) { return h + m / 60.0 + s / 3600.0; }
double Dms(double d, double m, double s) { return d < 0 ? d - m / 60.0 - s / 3600.0 : d + m / 60.0 + s / 3600.0; }
double RadToArcsec(double r) { return r / kRadiansPerArcsecond; }

DateTime Dt(int y, int mo, int d, int h, int mi) {
  return DateTime{static_cast<std::int16_t>(y), static_cast<std::int16_t>(mo), static_cast<std::int16_t>(d),
                  static_cast<std::int16_t>(h), static_cast<std::int16_t>(mi)};
}

// --- Helpers ----------------------------------------------------------------

TEST(AngleMathTest, ArcTangentQuadrants) {
  struct Case {
    double y, x, deg;
  };
  const Case deg[] = {{0, 0, 90}, {1, 0, 90}, {-1, 0, 270}, {-1, 1, 315}, {1, 1, 45},
                      {1, -1, 135}, {-1, -1, 225}, {0, -1, 180}, {0, 1, 0}};
  for (const Case& c : deg) EXPECT_NEAR(ArcTan2Deg(c.y, c.x), c.deg, 1e-12) << c.y << "," << c.x;
  // A tiny negative angle stays below 360.
  EXPECT_LT(ArcTan2Deg(-1e-300, 1.0), 360.0);

  const Case rad[] = {{0, 0, 0},          {1, 0, kHalfPi},        {-1, 0, -kHalfPi},
                      {0, -1, -kPi},      {1, -1, 0.75 * kPi},   {-1, -1, -0.75 * kPi},
                      {1, 1, 0.25 * kPi}, {-1, 1, -0.25 * kPi}};
  for (const Case& c : rad) EXPECT_NEAR(ArcTan2Rad(c.y, c.x), c.deg, 1e-14) << c.y << "," << c.x;
  EXPECT_TRUE(std::isnan(ArcTan2Deg(kNaN, 0.0)));
  EXPECT_TRUE(std::isnan(ArcTan2Rad(0.0, kNaN)));
}

TEST(AngleMathTest, ArcSineAndCosineAreExactAtTheEndsAndNeverNaNFromRounding) {
  EXPECT_EQ(ArcSinRad(1.0), kHalfPi);
  EXPECT_EQ(ArcSinRad(-1.0), -kHalfPi);
  EXPECT_EQ(ArcCosRad(1.0), 0.0);
  EXPECT_EQ(ArcCosRad(-1.0), kPi);
  EXPECT_EQ(ArcSinDeg(1.0), 90.0);
  EXPECT_EQ(ArcCosDeg(1.0), 0.0);
  EXPECT_EQ(ArcCosDeg(-1.0), 180.0);
  // Sums of products can overshoot 1 by a rounding step.
  EXPECT_EQ(ArcSinDeg(1.0000000000000002), 90.0);
  EXPECT_EQ(ArcCosRad(-1.0000000000000002), kPi);
  EXPECT_NEAR(ArcSinDeg(0.5), 30.0, 1e-12);
  EXPECT_NEAR(ArcCosRad(0.5), kPi / 3.0, 1e-14);
  EXPECT_TRUE(std::isnan(ArcSinRad(kNaN)));
}

TEST(AngleMathTest, ReductionsStayInRangeForAnyInput) {
  struct Case {
    double x, degrees, hours;
  };
  const Case cases[] = {{-1.0, 359.0, 23.0}, {720.0, 0.0, 0.0}, {725.5, 5.5, 5.5}, {-725.5, 354.5, 18.5}, {0.0, 0.0, 0.0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(NormalizeDegrees(c.x), c.degrees, 1e-12) << c.x;
    EXPECT_NEAR(NormalizeHours(c.x), c.hours, 1e-12) << c.x;
  }
  for (double x : {1e300, -1e300, 1e17 + 0.5, -1e-300, 359.99999999999994}) {
    const double d = NormalizeDegrees(x), h = NormalizeHours(x), r = NormalizeRadians(x), s = NormalizeSignedRadians(x);
    EXPECT_TRUE(d >= 0.0 && d < 360.0) << x;
    EXPECT_TRUE(h >= 0.0 && h < 24.0) << x;
    EXPECT_TRUE(r >= 0.0 && r < kTwoPi) << x;
    EXPECT_TRUE(s >= -kPi && s <= kPi) << x;
  }
  for (double x : {kNaN, kInf, -kInf}) {
    EXPECT_TRUE(std::isnan(NormalizeDegrees(x)));
    EXPECT_TRUE(std::isnan(NormalizeRadians(x)));
    EXPECT_TRUE(std::isnan(NormalizeSignedRadians(x)));
  }
  EXPECT_NEAR(NormalizeSignedRadians(1.5 * kPi), -0.5 * kPi, 1e-14);
  EXPECT_NEAR(NormalizeSignedRadians(-1.5 * kPi), 0.5 * kPi, 1e-14);
  EXPECT_NEAR(NormalizeRadians(-0.5 * kPi), 1.5 * kPi, 1e-14);
}

TEST(AngleMathTest, MultipleAnglesPolynomialAndLogarithm) {
  std::array<double, 6> s{}, c{};
  MultipleAngles(0.7, 5, s, c);
  for (int k = 0; k <= 5; ++k) {
    EXPECT_NEAR(s[k], std::sin(k * 0.7), 1e-14) << k;
    EXPECT_NEAR(c[k], std::cos(k * 0.7), 1e-14) << k;
  }
  std::array<double, 3> small{-1.0, -1.0, -1.0}, smallC{};
  MultipleAngles(0.7, 50, small, smallC);  // limited to the room given
  EXPECT_NEAR(small[2], std::sin(1.4), 1e-14);

  EXPECT_DOUBLE_EQ(Polynomial({1.0, 2.0, 3.0}, 2.0), 17.0);
  EXPECT_DOUBLE_EQ(Polynomial({5.0}, 100.0), 5.0);
  EXPECT_DOUBLE_EQ(Polynomial({1.0, -1.0, 0.5, 0.25, -0.125}, -2.0), 1.0 + 2.0 + 2.0 - 2.0 - 2.0);
  EXPECT_NEAR(Log10(1000.0), 3.0, 1e-9);
  EXPECT_NEAR(SinDeg(30.0), 0.5, 1e-12);
  EXPECT_NEAR(TanDeg(45.0), 1.0, 1e-12);
  EXPECT_NEAR(TanRad(kPi / 4.0), 1.0, 1e-12);
}

TEST(AngleMathTest, TruncClampedNeverCastsOutOfRange) {
  EXPECT_EQ(TruncClamped(kNaN, -5, 5), 0);
  EXPECT_EQ(TruncClamped(kNaN, 3, 5), 3);
  EXPECT_EQ(TruncClamped(1e300, 0, 65535), 65535);
  EXPECT_EQ(TruncClamped(-kInf, -32768, 32767), -32768);
  EXPECT_EQ(TruncClamped(-2.7, -10, 10), -2);
  EXPECT_EQ(TruncClamped(65519.99, 0, 65535), 65519);
}

// --- Spherical and ecliptic ---------------------------------------------------

TEST(CoordinatesTest, SphericalRectangularAndGeocentric) {
  const SphericalPosition p{4.0, -0.3, 2.5};
  const SphericalPosition back = RectangularToSpherical(SphericalToRectangular(p));
  EXPECT_NEAR(back.longitude, 4.0, 1e-13);
  EXPECT_NEAR(back.latitude, -0.3, 1e-13);
  EXPECT_NEAR(back.distance, 2.5, 1e-13);
  const SphericalPosition zero = RectangularToSpherical({0.0, 0.0, 0.0});
  EXPECT_EQ(zero.latitude, 0.0);
  EXPECT_EQ(zero.distance, 0.0);
  EXPECT_NEAR(RectangularToSpherical({0.0, 0.0, -3.0}).latitude, -kHalfPi, 1e-15);

  // A body 1 AU beyond the Earth on the same line, and one at the Sun.
  const SphericalPosition earth{1.0, 0.0, 1.0};
  const SphericalPosition outer = GeocentricFromHeliocentric({1.0, 0.0, 2.0}, earth);
  EXPECT_NEAR(outer.longitude, 1.0, 1e-13);
  EXPECT_NEAR(outer.distance, 1.0, 1e-13);
  const SphericalPosition sun = GeocentricFromHeliocentric({0.0, 0.0, 0.0}, earth);
  EXPECT_NEAR(sun.longitude, 1.0 + kPi, 1e-13);
  EXPECT_NEAR(sun.distance, 1.0, 1e-13);
}

TEST(CoordinatesTest, EclipticToEquatorialPollux) {
  // Meeus example 13.a: Pollux, lambda = 113.215630, beta = 6.684170 with
  // epsilon = 23.4392911 gives alpha = 116.328942, delta = 28.026183 deg.
  const EquatorialCoords c =
      EclipticToEquatorial(DegToRad(113.215630), DegToRad(6.684170), DegToRad(23.4392911));
  EXPECT_NEAR(RadToDeg(c.ra), 116.328942, 2e-6);
  EXPECT_NEAR(RadToDeg(c.dec), 28.026183, 2e-6);
  // The fixed-obliquity degree form agrees with the radian form.
  const EquatorialCoords f = EclipticToEquatorialFixed(113.215630, 6.684170);
  const EquatorialCoords r =
      EclipticToEquatorial(DegToRad(113.215630), DegToRad(6.684170), DegToRad(kFixedObliquityDeg));
  EXPECT_NEAR(f.ra * 15.0, RadToDeg(r.ra), 1e-9);
  EXPECT_NEAR(f.dec, RadToDeg(r.dec), 1e-9);
  // Ecliptic longitude 270 sits at alpha 18 h, delta = -epsilon; 0 at alpha 0.
  const EquatorialCoords winter = EclipticToEquatorialFixed(270.0, 0.0);
  EXPECT_NEAR(winter.ra, 18.0, 1e-9);
  EXPECT_NEAR(winter.dec, -kFixedObliquityDeg, 1e-9);
  EXPECT_NEAR(EclipticToEquatorial(0.0, 0.0, 0.4).ra, 0.0, 1e-15);
  EXPECT_LT(EclipticToEquatorial(-1e-17, 0.0, 0.4).ra, kTwoPi);
}

TEST(CoordinatesTest, AngularSeparationArcturusSpica) {
  // Meeus example 17.a: 32.7930 deg.
  EXPECT_NEAR(AngularSeparation(Hms(14, 15, 39.7), Dms(19, 10, 57), Hms(13, 25, 11.6), Dms(-11, 9, 41)), 32.7930,
              5e-5);
  // The cosine form resolves about 0.005" near zero; rounding never makes NaN.
  EXPECT_NEAR(AngularSeparation(5.5, 30.0, 5.5, 30.0), 0.0, 2e-6);
  EXPECT_NEAR(AngularSeparation(5.5, 30.0, 5.5, 30.0 + kArcsec), kArcsec, 2e-6);
  EXPECT_NEAR(AngularSeparation(0.0, 90.0, 12.0, -90.0), 180.0, 1e-9);
  EXPECT_NEAR(AngularSeparation(0.0, 0.0, 6.0, 0.0), 90.0, 1e-9);
}

// --- Horizontal -----------------------------------------------------------------

struct WashingtonVenus {
  // Meeus example 13.b: Venus from Washington, 1987 April 10 19:21 UT.
  DateTime ut = Dt(1987, 4, 10, 19, 21);
  double lat = Dms(38, 55, 17);
  double lonWest = Dms(77, 3, 56);
  double ra = Hms(23, 9, 16.641);
  double dec = Dms(-6, 43, 11.61);
};

TEST(HorizontalTest, VenusAtWashington) {
  const WashingtonVenus v;
  // Published (azimuth from the south): A = 68.0337, h = 15.1249, from the
  // hour angle H = 64.352133 of apparent sidereal time. The engine uses mean
  // sidereal time, which puts H 0.00085 deg further west: folding that
  // difference into the longitude reproduces the published digits...
  const double meanHourAngle = HourAngleHours(v.ra, v.ut, v.lonWest) * 15.0;
  EXPECT_NEAR(meanHourAngle - 64.352133, 0.00085, 0.00005);
  const HorizontalCoords folded = EquatorialToHorizontal(v.ra, v.dec, v.ut, v.lat,
                                                         v.lonWest + (meanHourAngle - 64.352133), HorizonOptions{});
  EXPECT_NEAR(folded.azimuth, 68.0337 + 180.0, 5e-5);
  EXPECT_NEAR(folded.altitude, 15.1249, 5e-5);
  // ...and the mean-time result is off by at most that 0.001 deg.
  const HorizontalCoords mean = EquatorialToHorizontal(v.ra, v.dec, v.ut, v.lat, v.lonWest, HorizonOptions{});
  EXPECT_NEAR(mean.azimuth, 68.0337 + 180.0, 1.2e-3);
  EXPECT_NEAR(mean.altitude, 15.1249, 1.2e-3);
  // Back to the equator without options returns the input.
  const EquatorialCoords back = HorizontalToEquatorial(mean.azimuth, mean.altitude, v.ut, v.lat, v.lonWest, {});
  EXPECT_NEAR(back.ra, v.ra, 1e-9);
  EXPECT_NEAR(back.dec, v.dec, 1e-9);
}

TEST(HorizontalTest, CelestialPoles) {
  const DateTime ut = Dt(2001, 3, 4, 5, 6);
  for (double lat : {-90.0, -45.0, 0.0, 38.9, 90.0}) {
    const HorizontalCoords north = EquatorialToHorizontal(3.0, 90.0, ut, lat, 10.0, {});
    EXPECT_EQ(north.azimuth, 0.0) << lat;
    EXPECT_NEAR(north.altitude, lat, 1e-9) << lat;
    const HorizontalCoords south = EquatorialToHorizontal(3.0, -90.0, ut, lat, 10.0, {});
    EXPECT_EQ(south.azimuth, 180.0) << lat;
    EXPECT_NEAR(south.altitude, -lat, 1e-9) << lat;
  }
  HorizonOptions refr;
  refr.refraction = true;
  const HorizontalCoords lifted = EquatorialToHorizontal(0.0, 90.0, ut, 20.0, 0.0, refr);
  EXPECT_NEAR(lifted.altitude, 20.0 + Refraction(20.0), 1e-9);
}

TEST(HorizontalTest, RefractionIsAddedGoingUpAndRemovedComingDown) {
  const WashingtonVenus v;
  HorizonOptions refr;
  refr.refraction = true;
  const HorizontalCoords plain = EquatorialToHorizontal(v.ra, v.dec, v.ut, v.lat, v.lonWest, {});
  const HorizontalCoords seen = EquatorialToHorizontal(v.ra, v.dec, v.ut, v.lat, v.lonWest, refr);
  EXPECT_DOUBLE_EQ(seen.azimuth, plain.azimuth);
  EXPECT_DOUBLE_EQ(seen.altitude, plain.altitude + Refraction(plain.altitude));
  // The inverse removes the refraction of the observed altitude, not of the
  // true one, so the round trip misses by the small difference of the two.
  const EquatorialCoords back = HorizontalToEquatorial(seen.azimuth, seen.altitude, v.ut, v.lat, v.lonWest, refr);
  const HorizontalCoords again = EquatorialToHorizontal(back.ra, back.dec, v.ut, v.lat, v.lonWest, refr);
  const double miss = std::fabs(again.altitude - seen.altitude);
  EXPECT_GT(miss, 1e-7);
  EXPECT_LT(miss, 0.01);
}

TEST(HorizontalTest, PrecessionToDisplayRoundTripsToJ2000) {
  const DateTime ut = Dt(2030, 6, 1, 22, 0);
  HorizonOptions both;
  both.precessToDisplay = true;
  both.refraction = true;
  double ra = Hms(5, 55, 10.3), dec = Dms(7, 24, 25);  // Betelgeuse, J2000.0
  const HorizontalCoords h = EquatorialToHorizontal(ra, dec, ut, 45.0, -7.0, both);
  // The same as precessing by hand to the decimal year and converting.
  double raDate = ra, decDate = dec;
  Precess(raDate, decDate, 2000.0, DecimalYear(ut));
  HorizonOptions refrOnly;
  refrOnly.refraction = true;
  const HorizontalCoords manual = EquatorialToHorizontal(raDate, decDate, ut, 45.0, -7.0, refrOnly);
  EXPECT_DOUBLE_EQ(h.azimuth, manual.azimuth);
  EXPECT_DOUBLE_EQ(h.altitude, manual.altitude);
  HorizonOptions precessOnly;
  precessOnly.precessToDisplay = true;
  const HorizontalCoords p = EquatorialToHorizontal(ra, dec, ut, 45.0, -7.0, precessOnly);
  const EquatorialCoords back = HorizontalToEquatorial(p.azimuth, p.altitude, ut, 45.0, -7.0, precessOnly);
  EXPECT_NEAR(back.ra, ra, 1e-9);
  EXPECT_NEAR(back.dec, dec, 1e-9);

  Settings s{};
  s.precessToDisplay = 7;  // any non-zero byte means set
  s.refraction = 0;
  EXPECT_TRUE(HorizonOptionsFrom(s).precessToDisplay);
  EXPECT_FALSE(HorizonOptionsFrom(s).refraction);
}

TEST(HorizontalTest, ZenithAndNadirInverse) {
  const DateTime ut = Dt(2010, 1, 1, 0, 0);
  const EquatorialCoords zenith = HorizontalToEquatorial(123.0, 90.0, ut, 50.0, 0.0, {});
  EXPECT_NEAR(zenith.dec, 50.0, 1e-9);
  EXPECT_NEAR(zenith.ra, LocalSiderealHours(GreenwichSiderealHours(ut), 0.0), 1e-9);
  const EquatorialCoords nadir = HorizontalToEquatorial(0.0, -90.0, ut, 50.0, 0.0, {});
  EXPECT_NEAR(nadir.dec, -50.0, 1e-9);
}

TEST(HorizontalTest, BadInputNeverCrashes) {
  const DateTime ut = Dt(9999, 12, 31, 23, 59);
  HorizonOptions both{true, true};
  for (double bad : {kNaN, kInf, 1e300, -1e300}) {
    // Results may be NaN, but nothing traps or loops.
    (void)EquatorialToHorizontal(bad, bad, ut, bad, bad, both);
    (void)HorizontalToEquatorial(bad, bad, ut, bad, bad, both);
    const HorizontalCoords h = EquatorialToHorizontal(1.0, 2.0, Dt(-4713, 1, 1, 0, 0), 90.0, bad, both);
    EXPECT_TRUE(std::isnan(h.azimuth) || (h.azimuth >= 0.0 && h.azimuth < 360.0));
  }
}

TEST(HorizonCircleTest, PointsOfTheHorizon) {
  const DateTime ut = Dt(1995, 8, 20, 3, 0);
  std::array<std::uint16_t, kHorizonCirclePoints> ra{};
  std::array<std::int32_t, kHorizonCirclePoints> dec{};

  // On the equator the north point of the horizon is the north pole.
  HorizonCircle(ut, 0.0, 0.0, {}, ra, dec);
  EXPECT_EQ(dec[0], 32760);
  EXPECT_EQ(dec[36], -32760);
  EXPECT_EQ(ra[0], ra[72]);
  EXPECT_EQ(dec[0], dec[72]);

  // Every point is 90 deg from the zenith (within the code steps).
  const double lat = 41.5, lon = 73.25;
  HorizonCircle(ut, lat, lon, {}, ra, dec);
  const double zenithRa = LocalSiderealHours(GreenwichSiderealHours(ut), lon);
  for (std::size_t i = 0; i < kHorizonCirclePoints; ++i) {
    EXPECT_NEAR(AngularSeparation(ra[i] / 2730.0, dec[i] / 364.0, zenithRa, lat), 90.0, 0.01) << i;
  }
  EXPECT_EQ(ra[0], ra[72]);
  EXPECT_EQ(dec[0], dec[72]);

  // With refraction the circle lies where objects appear on the horizon: the
  // true altitude -Refraction(0). At the pole that is a declination.
  HorizonCircle(ut, 90.0, 0.0, {false, true}, ra, dec);
  for (std::size_t i = 0; i < kHorizonCirclePoints; ++i) {
    EXPECT_NEAR(dec[i], -Refraction(0.0) * 364.0, 1.0) << i;
  }

  // Settings supply latitude, longitude and options.
  Settings s{};
  s.latitude = lat;
  s.longitude = lon;
  s.precessToDisplay = 1;
  std::array<std::uint16_t, kHorizonCirclePoints> ra2{};
  std::array<std::int32_t, kHorizonCirclePoints> dec2{};
  HorizonCircle(ut, s, ra2, dec2);
  HorizonCircle(ut, lat, lon, {true, false}, ra, dec);
  EXPECT_EQ(ra, ra2);
  EXPECT_EQ(dec, dec2);

  // Damaged settings: codes stay in range.
  for (double bad : {kNaN, 1e300, -1e300}) {
    s.latitude = bad;
    s.longitude = bad;
    HorizonCircle(ut, s, ra2, dec2);
    for (std::size_t i = 0; i < kHorizonCirclePoints; ++i) {
      EXPECT_LT(ra2[i], 65520);
      EXPECT_LE(std::abs(dec2[i]), 32760);
    }
  }
}

// --- Refraction -----------------------------------------------------------------

TEST(RefractionTest, StandardValues) {
  EXPECT_NEAR(Refraction(0.0), 0.56081, 5e-6);
  EXPECT_EQ(Refraction(-5.0), Refraction(0.0));
  EXPECT_EQ(Refraction(-1e300), Refraction(0.0));
  EXPECT_NEAR(Refraction(90.0), 0.0100, 5e-5);
  EXPECT_TRUE(std::isnan(Refraction(kNaN)));
  for (double h = 0.0; h < 90.0; h += 0.5) EXPECT_GT(Refraction(h), Refraction(h + 0.5)) << h;
}

TEST(RefractionTest, FollowsTheBookWithinItsFit) {
  // The engine's refraction is a rational fit. Near the horizon it tracks
  // Bennett's formula (Meeus 16.3; example 16.a: 28.754' at 0.5 deg) taken
  // at 1013.25 mbar and 288 K, within 0.35' up to 30 deg; the fit cannot
  // reach the published digits, and above 30 deg it runs high (0.6' at the
  // zenith, where Bennett gives 0).
  const double scale = (1013.25 / 1010.0) * (283.0 / 288.0);
  EXPECT_NEAR(Refraction(0.5) * 60.0, 28.754 * scale, 0.35);
  for (double h : {0.0, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 30.0}) {
    const double bennett = 1.0 / std::tan(DegToRad(h + 7.31 / (h + 4.4))) * scale;  // arcminutes
    EXPECT_NEAR(Refraction(h) * 60.0, bennett, 0.35) << h;
  }
}

// --- Precession ----------------------------------------------------------------

TEST(PrecessionTest, ThetaPersei) {
  // Meeus example 21.b: J2000.0 2h44m11.986s +49 13'42.48", proper motion
  // +0.03425 s/yr, -0.0895"/yr, to 2028 Nov 13.19 TD (JD 2462088.69):
  // 2h46m11.331s +49 20'54.54".
  double ra = Hms(2, 44, 11.986), dec = Dms(49, 13, 42.48);
  const double epoch = 2000.0 + (2462088.69 - kJulianDayJ2000) / 365.25;
  Precess(ra, dec, 2000.0, epoch, 0.03425, -0.0895);
  EXPECT_NEAR(ra, Hms(2, 46, 11.331), 0.0006 / 3600.0);
  EXPECT_NEAR(dec, Dms(49, 20, 54.54), 0.006 * kArcsec);
}

TEST(PrecessionTest, IdentityRoundTripAndPoles) {
  double ra = 13.5, dec = -47.25;
  Precess(ra, dec, 1987.3, 1987.3);
  EXPECT_EQ(ra, 13.5);
  EXPECT_EQ(dec, -47.25);

  Precess(ra, dec, 2000.0, 2150.0);
  EXPECT_GT(std::fabs(ra - 13.5), 1e-3);
  Precess(ra, dec, 2150.0, 2000.0);
  EXPECT_NEAR(ra, 13.5, 1e-9);
  EXPECT_NEAR(dec, -47.25, 1e-9);

  // Backwards across 0 h stays in [0, 24).
  double ra0 = 0.001, dec0 = 10.0;
  Precess(ra0, dec0, 2000.0, 1900.0);
  EXPECT_TRUE(ra0 >= 0.0 && ra0 < 24.0);
  EXPECT_NEAR(ra0, 24.0 - 0.0853, 0.002);  // about -3.07 s/yr * 100 yr

  // The pole of 2000 moves by theta (about 20.04" a year).
  double raP = 0.0, decP = 90.0;
  Precess(raP, decP, 2000.0, 2100.0);
  EXPECT_NEAR(90.0 - decP, 2004.3109 * kArcsec, 0.5 * kArcsec);
}

TEST(PrecessionTest, BadInputNeverCrashes) {
  for (double bad : {kNaN, kInf, 1e300, -1e300}) {
    double ra = bad, dec = bad;
    Precess(ra, dec, 2000.0, 2100.0);
    double ra2 = 5.0, dec2 = 5.0;
    Precess(ra2, dec2, bad, 2000.0);
    double ra3 = 5.0, dec3 = 95.0;  // beyond the pole
    Precess(ra3, dec3, 1900.0, bad);
  }
  double ra = 5.0, dec = 95.0;
  Precess(ra, dec, 2000.0, 2001.0);
  EXPECT_TRUE(ra >= 0.0 && ra < 24.0);
  EXPECT_TRUE(dec >= -90.0 && dec <= 90.0);
}

// --- Obliquity and nutation ----------------------------------------------------

TEST(NutationTest, AtJ2000) {
  EXPECT_NEAR(RadToArcsec(MeanObliquity(0.0)), 84381.448, 1e-6);
  EXPECT_NEAR(RadToDeg(MeanObliquity(0.0)), 23.4392911, 1e-7);
  const NutationAngles n = Nutation(0.0);
  EXPECT_NEAR(RadToArcsec(n.deltaPsi), -13.92, 0.005);
  EXPECT_NEAR(RadToArcsec(n.deltaEpsilon), -5.77, 0.005);
}

TEST(NutationTest, MeeusExamples) {
  struct Case {
    double jd, psi, eps, meanObliquity, trueObliquity;  // arcseconds, degrees
  };
  const Case cases[] = {
      // Example 22.a: 1987 April 10 0h TD.
      {2446895.5, -3.788, 9.443, Dms(23, 26, 27.407), Dms(23, 26, 36.850)},
      // Example 23.a: 2028 November 13.19 TD.
      {2462088.69, 14.861, 2.705, kNaN, kNaN},
  };
  for (const Case& c : cases) {
    const double t = CenturiesSinceJ2000(c.jd);
    const NutationAngles n = Nutation(t);
    EXPECT_NEAR(RadToArcsec(n.deltaPsi), c.psi, 0.0006) << c.jd;
    EXPECT_NEAR(RadToArcsec(n.deltaEpsilon), c.eps, 0.0006) << c.jd;
    if (!std::isnan(c.meanObliquity)) {
      EXPECT_NEAR(RadToDeg(MeanObliquity(t)), c.meanObliquity, 0.0006 * kArcsec);
      // The sum of two values each published to 0.001".
      EXPECT_NEAR(RadToDeg(MeanObliquity(t) + n.deltaEpsilon), c.trueObliquity, 0.001 * kArcsec);
    }
  }
  for (double bad : {kNaN, kInf, 1e300}) (void)Nutation(bad);
}

// --- Aberration ------------------------------------------------------------------

TEST(AberrationTest, ThetaPersei2028) {
  // Meeus example 23.a: mean place of date 2h46m11.331s +49 20'54.54";
  // Sun's longitude 231.328 deg; aberration +30.045" in alpha and +6.697" in
  // delta. The engine's eccentricity (0.016696471 against the published
  // 0.01669649) and perihelion longitude (rate 0.71954 deg per century
  // against 1.71946, 0.29 deg smaller here) are the older values; they move
  // the e-terms by 0.0022" in alpha.
  const double t = CenturiesSinceJ2000(2462088.69);
  const SunAberrationTerms sun = SunLongitudeForAberration(t);
  EXPECT_NEAR(NormalizeDegrees(RadToDeg(sun.longitude)), 231.328, 0.0005);
  EXPECT_NEAR(sun.eccentricity, 0.01669649, 3e-8);
  const double epsilon = MeanObliquity(t) + Nutation(t).deltaEpsilon;
  const double ra0 = DegToRad(Hms(2, 46, 11.331) * 15.0), dec0 = DegToRad(Dms(49, 20, 54.54));
  double ra = ra0, dec = dec0;
  Aberration(t, epsilon, 2, ra, dec);
  EXPECT_NEAR(RadToArcsec(ra - ra0), 30.045, 0.003);
  EXPECT_NEAR(RadToArcsec(dec - dec0), 6.697, 0.001);
  // Without the e-terms the shift differs by a fraction of an arcsecond.
  double raNoE = ra0, decNoE = dec0;
  Aberration(t, epsilon, 0, raNoE, decNoE);
  EXPECT_GT(std::fabs(RadToArcsec(raNoE - ra)), 0.01);
  EXPECT_LT(std::fabs(RadToArcsec(raNoE - ra)), 0.6);
}

// --- Parallax ------------------------------------------------------------------

TEST(ParallaxTest, ObserverAtPalomar) {
  // Meeus example 11.a: 33 21'22" N, 1706 m: 0.546861 and 0.836339.
  const double lat = Dms(33, 21, 22);
  const ObserverPosition deg = ObserverGeocentricDeg(lat, 1706.0);
  EXPECT_NEAR(deg.rhoSinPhi, 0.546861, 1e-6);
  EXPECT_NEAR(deg.rhoCosPhi, 0.836339, 1e-6);
  const ObserverPosition rad = ObserverGeocentric(DegToRad(lat), 1706.0);
  EXPECT_NEAR(rad.rhoSinPhi, 0.546861, 1e-6);
  EXPECT_NEAR(rad.rhoCosPhi, 0.836339, 1e-6);
  const ObserverPosition pole = ObserverGeocentricDeg(90.0, 0.0);
  EXPECT_NEAR(pole.rhoSinPhi, 0.996647, 1e-12);
  EXPECT_NEAR(pole.rhoCosPhi, 0.0, 1e-12);
  EXPECT_NEAR(ObserverGeocentricDeg(-90.0, 0.0).rhoSinPhi, -0.996647, 1e-12);
}

TEST(ParallaxTest, MarsFromPalomar) {
  // Meeus example 40.a: Mars 2003 Aug 28 3:17 UT, alpha = 339.530208,
  // delta = -15.771083 deg, parallax 23.592"; from Palomar (116.8625 W):
  // delta alpha = +1.29 s, delta' = -15 46'30.0". The engine puts the
  // observer at sea level and uses mean sidereal time; both change the
  // result by less than 0.01".
  const DateTime ut = Dt(2003, 8, 28, 3, 17);
  const double lat = Dms(33, 21, 22), lonWest = 116.8625, parallax = 23.592 * kArcsec;
  double ra = 339.530208 / 15.0, dec = -15.771083;
  const Observer palomar{lat, lonWest, 0.0, false};
  TopocentricPlace(InstantFromUt(ut), palomar, parallax, ra, dec);
  EXPECT_NEAR((ra - 339.530208 / 15.0) * 3600.0, 1.29, 0.005);
  EXPECT_NEAR(dec, Dms(-15, 46, 30.0), 0.05 * kArcsec);

  // The first-order form agrees for a planet's small parallax.
  const ObserverPosition observer = ObserverGeocentric(DegToRad(lat), 0.0);
  const double sidereal = DegToRad(LocalSiderealHours(GreenwichSiderealHours(ut), lonWest) * 15.0);
  double raRad = DegToRad(339.530208), decRad = DegToRad(-15.771083);
  ParallaxCorrection(std::sin(DegToRad(parallax)), sidereal, observer.rhoSinPhi, observer.rhoCosPhi, raRad,
                     decRad);
  EXPECT_NEAR(RadToDeg(raRad) / 15.0, ra, 0.001 / 3600.0);
  EXPECT_NEAR(RadToDeg(decRad), dec, 0.01 * kArcsec);

  // A body at infinity has no parallax.
  double raInf = 3.0, decInf = 20.0;
  TopocentricPlace(InstantFromUt(ut), palomar, 0.0, raInf, decInf);
  EXPECT_NEAR(raInf, 3.0, 1e-9);
  EXPECT_NEAR(decInf, 20.0, 1e-9);
}

TEST(ParallaxTest, MoonNearTheHorizonIsLoweredByAboutItsParallax) {
  // Moon rising for an observer on the equator: the topocentric place is
  // displaced by close to the full horizontal parallax (about 57').
  const DateTime ut = Dt(2000, 1, 1, 0, 0);
  const double lst = LocalSiderealHours(GreenwichSiderealHours(ut), 0.0);
  double ra = NormalizeHours(lst + 6.0), dec = 0.0;  // hour angle -6 h: on the eastern horizon
  const double parallax = 0.95;
  TopocentricPlace(InstantFromUt(ut), Observer{}, parallax, ra, dec);
  const double shift = AngularSeparation(ra, dec, NormalizeHours(lst + 6.0), 0.0);
  EXPECT_NEAR(shift, parallax, 0.01);
  for (double bad : {kNaN, 1e300}) {
    double r = 1.0, d = 1.0;
    TopocentricPlace(InstantFromUt(ut), Observer{bad, bad, bad, false}, bad, r, d);
  }
}

}  // namespace
}  // namespace cv
