// Apparent size, phase, magnitude and Saturn's ring.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/astro_math.h"
#include "astro/moon.h"
#include "astro/planet_physical.h"

namespace {

TEST(PlanetPhase, IlluminatedFractionAndPhaseAngle) {
  const double inner = 0.723, elongationDelta = std::sqrt(1.0 - inner * inner);
  const struct {
    const char* what;
    double r, earthR, delta, k, i;
  } cases[] = {
      {"outer planet at opposition", 5.2, 1.0, 4.2, 1.0, 0.0},
      {"inner planet at superior conjunction", 0.723, 1.0, 1.723, 1.0, 0.0},
      {"inner planet at greatest elongation", inner, 1.0, elongationDelta, 0.5, cv::kHalfPi},
      {"inner planet at inferior conjunction", 0.723, 1.0, 0.277, 0.0, cv::kPi},
      {"distances that make no triangle", 1.0, 10.0, 1.0, 0.0, cv::kPi},
      {"zero distance", 0.0, 1.0, 1.0, 1.0, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(cv::IlluminatedFraction(c.r, c.earthR, c.delta), c.k, 1e-9) << c.what;
    EXPECT_NEAR(cv::PhaseAngle(c.r, c.earthR, c.delta), c.i, 1e-6) << c.what;
  }
  // The high-accuracy chain forms i from k: ArcCosRad(2k - 1).
  const double k = cv::IlluminatedFraction(1.5, 1.0, 0.8);
  EXPECT_NEAR(cv::ArcCosRad(2 * k - 1), cv::PhaseAngle(1.5, 1.0, 0.8), 1e-12);
}

TEST(PlanetSize, SemidiametersAt1AuAndAtDistance) {
  const struct {
    int body;
    double equatorial, polar;
  } table[] = {{0, 959.63, 959.63}, {1, 3.36, 3.36},   {2, 8.34, 8.34},   {3, 0.0, 0.0},     {4, 4.68, 4.68},
               {5, 98.44, 92.06},   {6, 82.73, 73.82}, {7, 35.02, 35.02}, {8, 33.50, 33.50}, {9, 2.07, 2.07}};
  for (const auto& row : table) {
    const cv::Semidiameter s = cv::BodySemidiameter(row.body, 2.0);
    EXPECT_DOUBLE_EQ(s.equatorial, row.equatorial / 2.0) << row.body;
    EXPECT_DOUBLE_EQ(s.polar, row.polar / 2.0) << row.body;
  }
  for (double delta : {0.0, -1.0, std::nan(""), HUGE_VAL})
    EXPECT_EQ(cv::BodySemidiameter(6, delta).equatorial, 0.0) << delta;
  for (int body : {-1, 10, 99}) EXPECT_EQ(cv::BodySemidiameter(body, 1.0).equatorial, 0.0) << body;
  // The Moon at its mean distance: 932.5".
  EXPECT_NEAR(cv::MoonSemidiameter(384400.0), 932.55, 0.01);
}

TEST(PlanetMagnitude, PhaseLawsAndSaturnsRing) {
  const double r = 1.2, delta = 0.9, base = 5.0 * std::log10(r * delta);
  const double i = cv::DegToRad(30.0);
  const struct {
    int body;
    double expected;  // at i = 30 deg
  } cases[] = {
      {1, -0.42 + 0.038 * 30 - 0.000273 * 900 + 0.000002 * 27000},
      {2, -4.40 + 0.0009 * 30 + 0.000239 * 900 - 0.00000065 * 27000},
      {4, -1.52 + 0.016 * 30},
      {5, -9.40 + 0.0005 * 30},
      {7, -7.19},
      {8, -6.87},
      {9, -1.00},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(cv::PlanetMagnitude(c.body, r, delta, i, 0.0, 0.0), c.expected + base, 1e-6) << c.body;

  // Saturn: the open ring brightens it, whichever face we see; the difference
  // of the Sun's and the Earth's saturnicentric longitudes dims it.
  const double edgeOn = cv::PlanetMagnitude(6, 9.5, 8.6, 0.0, 0.0, 0.0);
  const double north = cv::PlanetMagnitude(6, 9.5, 8.6, 0.0, 0.0, cv::DegToRad(20.0));
  const double south = cv::PlanetMagnitude(6, 9.5, 8.6, 0.0, 0.0, cv::DegToRad(-20.0));
  EXPECT_NEAR(edgeOn, -8.88 + 5.0 * std::log10(9.5 * 8.6), 1e-9);
  EXPECT_LT(north, edgeOn - 0.7);
  EXPECT_DOUBLE_EQ(north, south);
  EXPECT_NEAR(cv::PlanetMagnitude(6, 9.5, 8.6, 0.0, cv::DegToRad(5.0), 0.0) - edgeOn, 0.22, 1e-9);
}

TEST(SaturnRing, LongitudeDifferenceAcrossTheSeam) {
  // Saturn seen from the Earth and from the Sun on either side of the
  // direction where the saturnicentric longitudes pass +-180 deg: the
  // difference stays a few degrees.
  const double node = cv::DegToRad(169.50847);
  const cv::SphericalPosition helio{node + cv::kPi - cv::DegToRad(1.0), 0.0, 9.5};
  const cv::SphericalPosition geo{node + cv::kPi + cv::DegToRad(1.0), 0.0, 8.6};
  const cv::SaturnRing ring = cv::SaturnRingTilt(0.0, helio, geo);
  EXPECT_NEAR(cv::RadToDeg(ring.deltaU), 2.0, 0.5);  // not 358
  // On the ring's node line (beta = 0, lambda = node) the ring is edge-on.
  EXPECT_NEAR(cv::SaturnRingTilt(0.0, helio, {node, 0.0, 8.6}).b, 0.0, 1e-12);
}

}  // namespace
