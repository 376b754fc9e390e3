#include "astro/aberration.h"

#include <cmath>

#include "astro/astro_math.h"

namespace cv {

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
  ra = newRa;
  dec = newDec;
}

}  // namespace cv
