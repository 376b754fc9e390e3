// Physical ephemeris of the planets: size, phase, magnitude, Saturn's ring.
#include "astro/planet_physical.h"

#include <array>
#include <cmath>

#include "astro/astro_math.h"

namespace cv {
namespace {

struct SizeAt1Au {
  double equatorial;  // arcseconds
  double polar;
};

// Semidiameters at 1 AU by body number (0 Sun .. 9 Pluto).
constexpr std::array<SizeAt1Au, 10> kSemidiameterAt1Au = {{
    {959.63, 959.63},  // 0 Sun
    {3.36, 3.36},      // 1 Mercury
    {8.34, 8.34},      // 2 Venus
    {0.0, 0.0},        // 3 Earth
    {4.68, 4.68},      // 4 Mars
    {98.44, 92.06},    // 5 Jupiter
    {82.73, 73.82},    // 6 Saturn
    {35.02, 35.02},    // 7 Uranus
    {33.50, 33.50},    // 8 Neptune
    {2.07, 2.07},      // 9 Pluto
}};

// Magnitude at unit distances and zero phase, by body number.
constexpr std::array<double, 10> kMagnitudeAt1Au = {
    0.0, -0.42, -4.40, 0.0, -1.52, -9.40, -8.88, -7.19, -6.87, -1.00};

// The cosine of the phase angle, clamped into [-1, 1] against rounding.
double CosPhaseAngle(double r, double earthR, double delta) {
  const double c = (r * r + delta * delta - earthR * earthR) / (2.0 * r * delta);
  return c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
}

}  // namespace

Semidiameter BodySemidiameter(int body, double delta) {
  if (body < 0 || body > 9 || !(delta > 0.0) || !std::isfinite(delta)) return {};
  const SizeAt1Au& s = kSemidiameterAt1Au[static_cast<std::size_t>(body)];
  return {s.equatorial / delta, s.polar / delta};
}

double IlluminatedFraction(double r, double earthR, double delta) {
  if (!(r > 0.0) || !(delta > 0.0)) return 1.0;
  return (CosPhaseAngle(r, earthR, delta) + 1.0) / 2.0;
}

double PhaseAngle(double r, double earthR, double delta) {
  if (!(r > 0.0) || !(delta > 0.0)) return 0.0;
  return ArcCosRad(CosPhaseAngle(r, earthR, delta));
}

double PlanetMagnitude(int body, double r, double delta, double phaseAngle, double deltaU,
                       double ringTilt) {
  const double v0 = (body >= 0 && body <= 9) ? kMagnitudeAt1Au[static_cast<std::size_t>(body)] : 0.0;
  const double i = RadToDeg(phaseAngle);
  double m = v0 + 5.0 * Log10(r * delta);
  switch (body) {
    case 1: m += 0.038 * i - 0.000273 * i * i + 0.000002 * i * i * i; break;
    case 2: m += 0.0009 * i + 0.000239 * i * i - 0.00000065 * i * i * i; break;
    case 4: m += 0.016 * i; break;
    case 5: m += 0.0005 * i; break;
    case 6: {
      const double sinB = std::sin(ringTilt);
      m += 0.044 * RadToDeg(deltaU) + 1.25 * sinB * sinB - 2.6 * std::fabs(sinB);
      break;
    }
    default: break;
  }
  return m;
}

SaturnRing SaturnRingTilt(double t, const SphericalPosition& heliocentric,
                          const SphericalPosition& geocentric) {
  // Inclination and ascending node of the ring plane on the ecliptic of date.
  const double incl = DegToRad(28.075216 - 0.012998 * t + 0.000004 * t * t);
  const double node = DegToRad(169.50847 + 1.394681 * t + 0.000412 * t * t);
  const double sinI = std::sin(incl), cosI = std::cos(incl);

  const double lambda = geocentric.longitude, beta = geocentric.latitude;
  SaturnRing ring;
  ring.b = ArcSinRad(sinI * std::cos(beta) * std::sin(lambda - node) - cosI * std::sin(beta));

  // Saturn's heliocentric place corrected for the aberration of the Sun's
  // light as seen from Saturn (0.01759 deg / r, 0.000764 deg cos(l - N) / r).
  const double n = DegToRad(113.6655 + 0.8771 * t);
  const double r = heliocentric.distance;
  const double l = heliocentric.longitude - 0.000307003415426 / r;
  const double b = heliocentric.latitude - 1.33343154852e-5 * std::cos(heliocentric.longitude - n) / r;

  const double u1 = ArcTan2Rad(sinI * std::sin(b) + cosI * std::cos(b) * std::sin(l - node),
                               std::cos(b) * std::cos(l - node));
  const double u2 = ArcTan2Rad(sinI * std::sin(beta) + cosI * std::cos(beta) * std::sin(lambda - node),
                               std::cos(beta) * std::cos(lambda - node));
  // The two longitudes differ by a few degrees; taken across the +-pi seam
  // their plain difference would be near 2 pi, so it is reduced first.
  ring.deltaU = std::fabs(NormalizeSignedRadians(u1 - u2));
  return ring;
}

}  // namespace cv
