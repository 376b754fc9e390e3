/*
 * Converts a star's place between the mean equator and equinox of J2000.0 and the true equator and
 * equinox of a given instant, in place. The forward direction precesses the RA/Dec pair with
 * Precess from epoch 2000.0 to the instant's Julian epoch, then turns it into a unit vector and
 * rotates it through the nutation. The inverse takes the same steps in reverse order: it removes
 * the nutation first, then precesses back to 2000.0. Non-finite input returns unchanged in both
 * directions.
 */
#include "astro/true_of_date.h"

#include <cmath>

#include "astro/astro_math.h"
#include "astro/nutation.h"
#include "astro/precession.h"

namespace cv {

namespace {

constexpr double kJ2000Epoch = 2000.0;
constexpr double kDaysPerJulianYear = 365.25;

struct Vec {
  double x, y, z;
};

Vec FromRaDec(double raHours, double decDeg) {
  const double a = DegToRad(raHours * 15.0), d = DegToRad(decDeg);
  return {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
}

void ToRaDec(const Vec& v, double& raHours, double& decDeg) {
  double ra = std::atan2(v.y, v.x) * kDegreesPerRadian / 15.0;
  // atan2 gives hours in (-12, 12]. A tiny negative result such as -1e-17 becomes 24.0 after
  // adding 24 in double precision, which is why the second check exists.
  if (ra < 0) ra += 24.0;
  if (ra >= 24.0) ra -= 24.0;
  raHours = ra;
  // Using atan2 against the equatorial length keeps the declination accurate near the poles, where
  // asin(z) loses precision, and does not need a unit vector.
  decDeg = std::atan2(v.z, std::hypot(v.x, v.y)) * kDegreesPerRadian;
}

// Rotation about the x axis taking the equator of obliquity eps to the
// ecliptic (sign +1), or back (sign -1).
Vec AboutX(const Vec& v, double eps, int sign) {
  const double c = std::cos(eps), s = sign * std::sin(eps);
  return {v.x, v.y * c + v.z * s, -v.y * s + v.z * c};
}

Vec AboutZ(const Vec& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Mean equator of date <-> true equator of date; forward adds the nutation.
Vec Nutate(const Vec& v, double tTt, bool forward) {
  const NutationAngles n = Nutation(tTt);
  const double eps0 = MeanObliquity(tTt), eps = eps0 + n.deltaEpsilon;
  // AboutX and AboutZ pass their angles to cos and sin, so the obliquities and deltaPsi must be in
  // radians. The inverse swaps the two obliquities and negates deltaPsi, so each rotation undoes
  // its forward counterpart.
  if (forward) return AboutX(AboutZ(AboutX(v, eps0, +1), n.deltaPsi), eps, -1);
  return AboutX(AboutZ(AboutX(v, eps, +1), -n.deltaPsi), eps0, -1);
}

}  // namespace

// For example, an instant 3652.5 TT days after kJulianDayJ2000 gives epoch 2010.0.
double JulianEpochOf(const Instant& when) { return kJ2000Epoch + (when.jdTt - kJulianDayJ2000) / kDaysPerJulianYear; }

void J2000ToTrueOfDate(double& raHours, double& decDeg, const Instant& when) {
  if (!std::isfinite(raHours) || !std::isfinite(decDeg)) return;
  // Precess works in place on copies, and the final ToRaDec writes the results back through the
  // references.
  double ra = raHours, dec = decDeg;
  Precess(ra, dec, kJ2000Epoch, JulianEpochOf(when));
  ToRaDec(Nutate(FromRaDec(ra, dec), when.tTt, true), raHours, decDeg);
}

void TrueOfDateToJ2000(double& raHours, double& decDeg, const Instant& when) {
  if (!std::isfinite(raHours) || !std::isfinite(decDeg)) return;
  double ra = 0, dec = 0;
  ToRaDec(Nutate(FromRaDec(raHours, decDeg), when.tTt, false), ra, dec);
  Precess(ra, dec, JulianEpochOf(when), kJ2000Epoch);
  raHours = ra;
  decDeg = dec;
}

}  // namespace cv
