/*
 * Moves an equatorial position between two mean equinoxes. Proper motion is added first, over the
 * signed interval, and the position is then rotated by the angles zeta, z and theta. These angles
 * are cubics in the interval t, and their coefficients depend on how far the start epoch lies from
 * J2000.0.
 */
#include "astro/precession.h"

#include <cmath>

#include "astro/astro_math.h"

namespace cv {

void Precess(double& raHours, double& decDeg, double epochFrom, double epochTo,
             double properMotionRaSecondsPerYear, double properMotionDecArcsecPerYear) {
  // The interval is signed, so precessing backward also subtracts the proper motion. For example,
  // 0.1 s/yr over 50 years adds 5 seconds, which is 5/3600 hour.
  const double years = epochTo - epochFrom;
  if (properMotionRaSecondsPerYear != 0.0) raHours += properMotionRaSecondsPerYear * years / 3600.0;
  if (properMotionDecArcsecPerYear != 0.0) decDeg += properMotionDecArcsecPerYear * years / 3600.0;
  // Only an exactly equal pair of epochs skips the rotation.
  if (epochFrom == epochTo) {
    // All three angles vanish: the position stands as given.
    if (raHours < 0.0 || raHours >= 24.0) raHours = NormalizeHours(raHours);
    return;
  }

  // Both T and t are counted in Julian centuries.
  const double bigT = (epochFrom - 2000.0) / 100.0;  // from J2000.0 to the start epoch
  const double t = years / 100.0;                     // from the start to the end epoch
  const double t2 = t * t;
  const double t3 = t2 * t;
  // Arcseconds.
  const double a0 = (2306.2181 + 1.39656 * bigT - 0.000139 * bigT * bigT) * t;
  // zeta and z share their first-order term a0 and differ only in the t^2 and t^3 terms.
  const double zetaSec = a0 + (0.30188 - 0.000345 * bigT) * t2 + 0.017998 * t3;
  const double zSec = a0 + (1.09468 + 0.000066 * bigT) * t2 + 0.018203 * t3;
  const double thetaSec = (2004.3109 - 0.8533 * bigT - 0.000217 * bigT * bigT) * t -
                          (0.42665 + 0.000217 * bigT) * t2 - 0.041833 * t3;
  const double zeta = DegToRad(zetaSec / 3600.0);
  const double z = DegToRad(zSec / 3600.0);
  const double theta = DegToRad(thetaSec / 3600.0);

  const double alpha0 = DegToRad(raHours * 15.0);
  const double delta0 = DegToRad(decDeg);
  const double cosDelta0 = std::cos(delta0);
  const double sinDelta0 = std::sin(delta0);
  const double cosTheta = std::cos(theta);
  const double sinTheta = std::sin(theta);
  const double cosAz = std::cos(alpha0 + zeta);

  // a, b and q are the components cos d sin(A - z), cos d cos(A - z) and sin d of the precessed
  // position, where A and d are its right ascension and declination.
  const double a = cosDelta0 * std::sin(alpha0 + zeta);
  const double b = cosTheta * cosDelta0 * cosAz - sinTheta * sinDelta0;
  const double q = sinTheta * cosDelta0 * cosAz + cosTheta * sinDelta0;

  double alphaMinusZ;
  // When b is 0, atan(a / b) cannot be formed, so the angle is set directly to +-90 degrees, or 0
  // when a is also 0.
  if (b == 0.0) {
    alphaMinusZ = a > 0.0 ? kHalfPi : (a < 0.0 ? -kHalfPi : 0.0);
  } else {
    alphaMinusZ = std::atan(a / b);
    // A negative b puts the angle in the opposite half-plane, so pi is added. NormalizeHours then
    // folds the sum into [0, 24).
    if (b < 0.0) alphaMinusZ += kPi;
  }
  raHours = NormalizeHours(RadToDeg(alphaMinusZ + z) / 15.0);
  // At a pole a = b = 0 and q / 0 is +-infinity: the arctangent gives +-90.
  decDeg = RadToDeg(std::atan(q / std::sqrt(a * a + b * b)));
}

}  // namespace cv
