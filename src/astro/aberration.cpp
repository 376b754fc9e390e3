/*
 * Computes the small corrections that turn a geometric place into an apparent one: annual
 * aberration, the Sun's bending of light, diurnal aberration and the shift from the VSOP87 frame
 * to FK5. Aberration takes its two solar factors from SunLongitudeForAberration; the other
 * functions stand alone. All of them work in radians with T in Julian centuries, and most of them
 * change the caller's angles in place.
 */
#include "astro/aberration.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "astro/astro_math.h"

namespace cv {

// The mean longitude l0 and the mean anomaly m are quadratics in T converted to radians. The sum
// is never reduced to one turn, which is harmless because Aberration only takes its sine and
// cosine.
SunAberrationTerms SunLongitudeForAberration(double t) {
  const double l0 = DegToRad(280.46646 + 36000.76983 * t + 0.0003032 * t * t);
  const double m = DegToRad(357.5291 + 35999.05028 * t - 0.0001561 * t * t);
  const double e = 0.016708617 - 0.00004204 * t - 0.0000001236 * t * t;
  // Equation of the centre from the eccentricity, radians.
  const double centre = e * (2.0 - e * e / 4.0) * std::sin(m) + 1.25 * e * e * std::sin(2.0 * m) +
                        (13.0 / 12.0) * e * e * e * std::sin(3.0 * m);
  return {l0 + centre, e};
}

void Aberration(double t, double epsilon, int mode, double& ra, double& dec) {
  const SunAberrationTerms sun = SunLongitudeForAberration(t);
  double kc = std::cos(sun.longitude);
  double ks = std::sin(sun.longitude);
  // Mode 2 subtracts e times the cosine and sine of the perihelion from kc and ks, so the e-terms
  // enter through the same two factors as the Sun's longitude. Any other mode leaves those factors
  // as they are.
  if (mode == 2) {
    // e-terms: longitude of the perihelion of the Earth's orbit.
    const double perihelion = DegToRad(102.93735 + 0.71954 * t + 0.00046 * t * t);
    kc -= sun.eccentricity * std::cos(perihelion);
    ks -= sun.eccentricity * std::sin(perihelion);
  }
  const double cosA = std::cos(ra);
  const double sinA = std::sin(ra);
  const double cosD = std::cos(dec);
  const double sinD = std::sin(dec);
  const double cosE = std::cos(epsilon);
  const double sinE = std::sin(epsilon);
  const double newRa = ra - kAberrationConstant * (cosA * kc * cosE + sinA * ks) / cosD;
  const double newDec =
      dec - kAberrationConstant * (kc * (sinE * cosD - sinA * sinD * cosE) + cosA * sinD * ks);
  // Both new values are computed from the old ra and dec before either is written back, so the dec
  // formula sees the unaberrated ra.
  ra = newRa;
  dec = newDec;
}

SphericalPosition DeflectByTheSun(const SphericalPosition& geo, const SphericalPosition& helio,
                                  const SphericalPosition& earth) {
  // Twice the Sun's gravitational parameter over c^2, AU (its Schwarzschild radius).
  constexpr double kSunSchwarzschildAu = 1.97412574336e-8;
  const auto unit = [](const SphericalPosition& s) {
    const double cb = std::cos(s.latitude);
    return std::array<double, 3>{cb * std::cos(s.longitude), cb * std::sin(s.longitude),
                                 std::sin(s.latitude)};
  };
  const auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  // The negated comparisons also catch NaN distances, so a zero, negative or NaN distance returns
  // geo unchanged.
  if (!(earth.distance > 0.0) || !(helio.distance > 0.0)) return geo;
  const std::array<double, 3> p = unit(geo), q = unit(helio), e = unit(earth);
  // Behind the Sun's disc (1 + q.e near 0) the formula is held at its limit.
  const double qe = std::max(1.0 + dot(q, e), 1e-6);
  // For a body opposite the Sun with the Earth at 1 AU, q and e point the same way, qe is 2 and w
  // is about 9.87e-9 radians.
  const double w = kSunSchwarzschildAu / earth.distance / qe;
  const double pq = dot(p, q), ep = dot(e, p);
  std::array<double, 3> d{};
  // d is not renormalised, because atan2 needs only its direction. The distance comes from the
  // copy of geo.
  for (std::size_t i = 0; i < 3; ++i) d[i] = p[i] + w * (pq * e[i] - ep * q[i]);
  SphericalPosition out = geo;
  out.longitude = NormalizeRadians(std::atan2(d[1], d[0]));
  out.latitude = std::atan2(d[2], std::hypot(d[0], d[1]));
  return out;
}

void DiurnalAberration(double siderealAngle, double rhoCosPhi, double& ra, double& dec) {
  constexpr double kDiurnalAberration = 0.3200 * kRadiansPerArcsecond;
  // The 0.32" shrinks with rhoCosPhi: at latitude 60 degrees it is roughly half.
  const double k = kDiurnalAberration * rhoCosPhi;
  const double hourAngle = siderealAngle - ra;
  const double cd = std::cos(dec);
  // At a celestial pole cos dec vanishes and ra has no meaning, so only dec is moved there.
  if (std::fabs(cd) > 1e-12) ra += k * std::cos(hourAngle) / cd;
  dec += k * std::sin(hourAngle) * std::sin(dec);
}

void Vsop87ToFk5(double t, double& longitude, double& latitude) {
  const double lp = longitude - DegToRad(1.397 * t + 0.00031 * t * t);
  const double c = std::cos(lp), s = std::sin(lp);
  const double dl = -0.09033 + 0.03916 * (c + s) * std::tan(latitude);
  const double db = 0.03916 * (c - s);
  // dl and db are in arcseconds and are converted to radians here.
  longitude = NormalizeRadians(longitude + dl * kRadiansPerArcsecond);
  latitude += db * kRadiansPerArcsecond;
}

}  // namespace cv
