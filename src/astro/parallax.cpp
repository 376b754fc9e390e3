/*
 * Finds an observer's rho sin phi' and rho cos phi' from latitude and height, and shifts
 * geocentric equatorial places to topocentric ones. TopocentricPlace works in degrees and hours:
 * it takes the local sidereal time from the instant's UT, gets the observer's terms from
 * ObserverGeocentricDeg at height 0, and applies the rigorous formulas. ParallaxCorrection works
 * in radians, to first order, from terms the caller supplies.
 */
#include "astro/parallax.h"

#include <cmath>

#include "astro/astro_math.h"
#include "astro/time_scales.h"

namespace cv {

ObserverPosition ObserverGeocentricDeg(double latDeg, double heightM) {
  constexpr double kAxisRatio = 0.996647;
  double u;
  // tan(90 degrees) is unbounded, so at either pole u is set to the latitude itself.
  if (latDeg == 90.0) {
    u = 90.0;
  } else if (latDeg == -90.0) {
    u = -90.0;
  } else {
    u = ArcTanDeg(kAxisRatio * TanDeg(latDeg));
  }
  // Height in Earth equatorial radii: 1000 m gives about 0.000157.
  const double h = heightM / kEarthEquatorialRadiusM;
  return {kAxisRatio * SinDeg(u) + h * SinDeg(latDeg), CosDeg(u) + h * CosDeg(latDeg)};
}

ObserverPosition ObserverGeocentric(double lat, double heightM) {
  constexpr double kAxisRatio = 0.9966471868221031;
  const double u = std::atan(kAxisRatio * std::tan(lat));
  const double h = heightM / kEarthEquatorialRadiusM;
  return {kAxisRatio * std::sin(u) + h * std::sin(lat), std::cos(u) + h * std::cos(lat)};
}

void TopocentricPlace(const Instant& instant, const Observer& place, double parallaxDeg,
                      double& raHours, double& decDeg) {
  const double siderealHours =
      LocalSiderealHours(GreenwichSiderealRadians(instant.tUt) * 12.0 / kPi, place.longitudeWest);
  // Hour angle in degrees: the normalized hour difference times 15.
  const double hourAngle = NormalizeHours(siderealHours - raHours) * 15.0;
  const ObserverPosition observer = ObserverGeocentricDeg(place.latitude, 0.0);
  // The body's distance is r = 1 / sin(parallax) Earth radii; the formulas
  // are carried multiplied through by sin(parallax) so that a parallax of 0
  // (a body at infinity) leaves the place unchanged instead of dividing
  // infinity by infinity.
  const double sinPi = SinDeg(parallaxDeg);
  const double cosDec = CosDeg(decDeg);
  const double sinDec = SinDeg(decDeg);
  const double cosH = CosDeg(hourAngle);
  const double deltaAlpha =
      ArcTanDeg(observer.rhoCosPhi * sinPi * SinDeg(hourAngle) / (cosDec - observer.rhoCosPhi * sinPi * cosH));
  const double hourAngleTopo = hourAngle + deltaAlpha;
  // deltaAlpha is in degrees, so it is divided by 15 to give hours.
  raHours = NormalizeHours(raHours - deltaAlpha / 15.0);
  decDeg = ArcTanDeg(CosDeg(hourAngleTopo) * (sinDec - observer.rhoSinPhi * sinPi) /
                     (cosDec * cosH - observer.rhoCosPhi * sinPi));
}

void ParallaxCorrection(double sinParallax, double sidereal, double rhoSinPhi, double rhoCosPhi,
                        double& ra, double& dec) {
  const double hourAngle = sidereal - ra;
  const double cosDec = std::cos(dec);
  const double sinDec = std::sin(dec);
  // Both shifts use the geocentric hour angle and dec computed above; ra and dec are assigned only
  // at the end.
  const double newRa = ra - rhoCosPhi * sinParallax * std::sin(hourAngle) / cosDec;
  const double newDec =
      dec - sinParallax * (rhoSinPhi * cosDec - rhoCosPhi * std::cos(hourAngle) * sinDec);
  ra = newRa;
  dec = newDec;
}

}  // namespace cv
