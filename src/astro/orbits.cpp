#include "astro/orbits.h"

#include <cmath>

#include "astro/apparent_place.h"  // PrecessEcliptic
#include "astro/astro_math.h"
#include "astro/epoch_cache.h"
#include "astro/heliocentric.h"
#include "astro/planet_physical.h"
#include "astro/time_scales.h"

namespace cv {
namespace {

constexpr double kGaussK = 0.01720209895;          // radians per day
constexpr double kBarkerFactor = 0.03649116245;    // 3 k / sqrt(2)
constexpr double kLightCenturiesPerAu = 1.58125073238e-07;

// The Newton loops stop on their tolerance; these limits only guard against
// input for which they would not (rounding near a huge root, NaN).
constexpr int kKeplerIterationLimit = 100;
constexpr int kParabolicIterationLimit = 200;
constexpr int kBisectionSteps = 200;

bool Finite(double v) { return std::isfinite(v); }

double Frac(double x) { return x - std::trunc(x); }

// E - e sin E = M on [-pi, pi] by bisection (the function is monotonic there).
double EccentricAnomalyByBisection(double m, double e) {
  double lo = -kPi, hi = kPi;
  for (int k = 0; k < kBisectionSteps && hi - lo > 1e-15; ++k) {
    const double mid = 0.5 * (lo + hi);
    if (mid - e * std::sin(mid) - m < 0.0)
      lo = mid;
    else
      hi = mid;
  }
  return 0.5 * (lo + hi);
}

// s = tan(nu/2) of the parabola: the real root of s^3 + 3 s = W (Cardano; the
// two cube roots multiply to -1).
double BarkerClosedForm(double w) {
  const double u = std::cbrt(std::fabs(w) / 2.0 + std::hypot(w / 2.0, 1.0));
  const double s = u - 1.0 / u;
  return w < 0 ? -s : s;
}

// True anomaly from the hyperbolic Kepler equation e sinh H - H = M (e > 1),
// H by bisection on [0, asinh(|M|/(e - 1))], where the root lies.
double HyperbolicAnomaly(double m, double e) {
  const double target = std::fabs(m);
  double lo = 0.0, hi = std::asinh(target / (e - 1.0));
  for (int k = 0; k < kBisectionSteps && hi - lo > 1e-15 * (1.0 + hi); ++k) {
    const double mid = 0.5 * (lo + hi);
    if (e * std::sinh(mid) - mid < target)
      lo = mid;
    else
      hi = mid;
  }
  double h = 0.5 * (lo + hi);
  if (m < 0) h = -h;
  return 2.0 * std::atan(std::sqrt((e + 1.0) / (e - 1.0)) * std::tanh(h / 2.0));
}

}  // namespace

OrbitElements ElementsFromEntry(const OrbitRecord& entry) {
  OrbitElements el;
  const int wholeYear = static_cast<int>(TruncClamped(entry.year, -1000000, 1000000));
  int year = wholeYear, month = entry.month;
  double day = entry.day;
  if (entry.month == 0) {
    const CalendarDate date =
        CalendarFromJulianDay(JulianDay(wholeYear, 1, 1.0) + Frac(entry.year) * 365.0);
    year = date.year;
    month = date.month;
    day = date.day;
  }
  el.t0 = CenturiesSinceJ2000(JulianDay(year, month, day));
  el.e = entry.eccentricity;
  el.isAsteroid = entry.isAsteroid;
  if (!el.isAsteroid) {
    el.m0 = 0.0;
    el.q = entry.distance;
    if (el.e < 1.0) {
      el.a = el.q / (1.0 - el.e);
      el.n = kGaussK / (el.a * std::sqrt(el.a));
    }
  } else {
    el.m0 = DegToRad(entry.meanAnomaly);
    el.a = entry.distance;
    el.n = kGaussK / (el.a * std::sqrt(el.a));
  }
  el.omega = DegToRad(entry.argPerihelion);
  el.node = DegToRad(entry.ascendingNode);
  el.i = DegToRad(entry.inclination);
  if (entry.epochB1950) ReduceElementsB1950(el);
  el.mag1 = entry.magH;
  el.mag2 = entry.magG;
  return el;
}

bool OrbitEntryUsable(const OrbitRecord& e) {
  if (!Finite(e.year) || !Finite(e.day) || !Finite(e.distance) || !Finite(e.eccentricity) ||
      !Finite(e.argPerihelion) || !Finite(e.ascendingNode) || !Finite(e.inclination) ||
      !Finite(e.magH) || !Finite(e.magG))
    return false;
  if (!(e.distance > 0.0) || !(e.eccentricity >= 0.0)) return false;
  if (e.isAsteroid) return Finite(e.meanAnomaly) && e.eccentricity < 1.0;
  return true;
}

void ReduceElementsB1950(OrbitElements& el) {
  constexpr double kL = 0.09073202483985779;        // 5.19856209 degrees
  constexpr double kNodeShift = 0.07854011095132257; // 4.50001688 degrees
  constexpr double kSinJ = 0.0001137895329;
  constexpr double kCosJ = 0.9999999936;
  const double w = el.node + kL;
  const double si = std::sin(el.i), ci = std::cos(el.i);
  const double sw = std::sin(w), cw = std::cos(w);
  const double omega = NormalizeRadians(el.omega + ArcTan2Rad(sw * kSinJ, si * kCosJ + ci * kSinJ * cw));
  const double e1 = si * sw;
  const double e2 = ci * kSinJ + si * kCosJ * cw;
  double i = ArcSinRad(std::sqrt(e1 * e1 + e2 * e2));
  double node = ArcTan2Rad(e1, e2) - kNodeShift;
  if (ci * kCosJ - si * kSinJ * cw < 0.0) {
    i = kPi - i;
    node = NormalizeRadians(node + kPi);
  }
  el.omega = omega;
  el.i = i;
  el.node = node;
}

GaussVectors GaussConstants(double node, double i, double obliquity) {
  const double sn = std::sin(node), cn = std::cos(node);
  const double si = std::sin(i), ci = std::cos(i);
  const double se = std::sin(obliquity), ce = std::cos(obliquity);
  const double f = cn, g = sn * ce, h = sn * se;
  const double p = -sn * ci;
  const double q = cn * ci * ce - si * se;
  const double r = cn * ci * se + si * ce;
  GaussVectors v;
  v.A = ArcTan2Rad(f, p);
  v.B = ArcTan2Rad(g, q);
  v.C = ArcTan2Rad(h, r);
  v.Ka = std::sqrt(f * f + p * p);
  v.Kb = std::sqrt(g * g + q * q);
  v.Kc = std::sqrt(h * h + r * r);
  return v;
}

double KeplerElliptic(double m, double e) {
  m = NormalizeSignedRadians(m);
  if (!Finite(m) || !Finite(e)) return std::nan("");
  double ecc = e;
  if (std::fabs(m) < 0.6 && e > 0.97) {
    const double alpha = (1.0 - e) / (4.0 * e + 0.5);
    const double beta = m / (8.0 * e + 1.0);
    const double root = std::sqrt(alpha * alpha + beta * beta);
    const double z = beta < 0 ? -std::cbrt(-beta + root) : std::cbrt(beta + root);
    double s = z - alpha / 2.0;
    s = s * (1.0 - 0.078 * s * s * s * s / (1.0 + e));
    ecc = m + e * s * (3.0 - 4.0 * s * s);
  } else {
    ecc = m;
  }
  bool converged = false;
  for (int k = 0; k < kKeplerIterationLimit; ++k) {
    const double delta = (m + e * std::sin(ecc) - ecc) / (1.0 - e * std::cos(ecc));
    ecc += delta;
    if (!Finite(ecc)) break;
    if (std::fabs(delta) < 1e-6) {
      converged = true;
      break;
    }
  }
  if (!converged) ecc = EccentricAnomalyByBisection(m, e);
  return 2.0 * std::atan(std::sqrt((1.0 + e) / (1.0 - e)) * std::tan(ecc / 2.0));
}

double ParabolicAnomaly(double dt, double q) {
  const double t = dt * kDaysPerJulianCentury;
  const double w = kBarkerFactor * t / (q * std::sqrt(q));
  if (!Finite(w)) return std::nan("");
  double s = w / 3.0;
  bool converged = false;
  for (int k = 0; k < kParabolicIterationLimit; ++k) {
    const double delta = (w - s * (s * s + 3.0)) / (3.0 * s * s + 3.0);
    s += delta;
    if (!Finite(s)) break;
    if (std::fabs(delta) < 1e-6) {
      converged = true;
      break;
    }
  }
  if (!converged) s = BarkerClosedForm(w);
  return 2.0 * std::atan(s);
}

double NearParabolicAnomaly(double dt, double q, double e) {
  const double nuParabolic = ParabolicAnomaly(dt, q);
  if (!Finite(nuParabolic) || !Finite(e)) return std::nan("");
  double s = std::tan(nuParabolic / 2.0);
  const double gamma = (1.0 - e) / (1.0 + e);
  const double t = dt * kDaysPerJulianCentury;
  const double bigQ = kGaussK * std::sqrt((1.0 + e) / q) / (2.0 * q) * t;
  bool converged = false;
  for (int pass = 0; pass < 50; ++pass) {
    const double s0 = s;
    double f = bigQ, d = 0.0, g = -s0 * s0;
    for (int z = 1; z <= 50; ++z) {
      const double cz = z - (z + 1) * gamma;
      f += cz * g * s0 / (2 * z + 1);
      d += cz * g;
      g = -g * gamma * s0 * s0;
      if (std::fabs(g) < 1e-8) break;
    }
    const double delta = (f - s0) / (d - 1.0);
    s = s0 - delta;
    if (!Finite(s)) break;
    if (std::fabs(delta) < 0.0001) {
      converged = true;
      break;
    }
  }
  if (converged) return 2.0 * std::atan(s);
  // The series diverges where gamma s^2 is not small: solve Kepler's equation
  // of the conic itself.
  if (e == 1.0) return nuParabolic;
  const double a = q / std::fabs(1.0 - e);
  const double m = kGaussK / (a * std::sqrt(a)) * t;
  if (e > 1.0) return HyperbolicAnomaly(m, e);
  return KeplerElliptic(m, e);
}

RectangularVector HeliocentricFromElements(double t, const OrbitElements& el, const GaussVectors& g) {
  const double dt = t - el.t0;
  double nu = 0.0, r = 0.0;
  if (el.e < 1.0) {
    const double m = el.m0 + dt * kDaysPerJulianCentury * el.n;
    nu = KeplerElliptic(m, el.e);
    r = el.a * (1.0 - el.e * el.e) / (1.0 + el.e * std::cos(nu));
  } else {
    nu = el.e == 1.0 ? ParabolicAnomaly(dt, el.q) : NearParabolicAnomaly(dt, el.q, el.e);
    r = el.q * (1.0 + el.e) / (1.0 + el.e * std::cos(nu));
  }
  const double u = el.omega + nu;
  return {r * g.Ka * std::sin(g.A + u), r * g.Kb * std::sin(g.B + u), r * g.Kc * std::sin(g.C + u)};
}

RectangularVector SunRectangularJ2000(const PlanetaryTerms& terms, double t) {
  const SphericalPosition earth = BodyHeliocentric(terms, kBodyEarth, t);
  double l = earth.longitude + kPi;
  double b = -earth.latitude;
  // The series give the ecliptic of date; the rotation below expects that of
  // J2000.0.
  PrecessEcliptic(t, 0.0, l, b);
  const double r = earth.distance;
  const double x = r * std::cos(b) * std::cos(l);
  const double y = r * std::cos(b) * std::sin(l);
  const double z = r * std::sin(b);
  return {x + 0.00000044036 * y - 0.000000190919 * z,
          -0.000000479966 * x + 0.917482137087 * y - 0.397776982902 * z,
          0.397776982902 * y + 0.917482137087 * z};
}

GeocentricPlace GeocentricFromRectangular(const RectangularVector& body, const RectangularVector& sun) {
  const double xi = body.x + sun.x, eta = body.y + sun.y, zeta = body.z + sun.z;
  GeocentricPlace p;
  p.distance = std::sqrt(xi * xi + eta * eta + zeta * zeta);
  p.ra = NormalizeRadians(ArcTan2Rad(eta, xi));
  p.dec = p.distance > 0.0 ? ArcSinRad(zeta / p.distance) : 0.0;
  return p;
}

double AsteroidMagnitude(double delta, double r, double beta, double h, double g) {
  const double tanHalf = std::tan(beta / 2.0);
  const double phi1 = std::exp(-3.33 * std::pow(tanHalf, 0.63));
  const double phi2 = std::exp(-1.87 * std::pow(tanHalf, 1.22));
  return h + 5.0 * Log10(r * delta) - 2.5 * Log10((1.0 - g) * phi1 + g * phi2);
}

double CometMagnitude(double delta, double r, double g, double k) {
  return g + 5.0 * Log10(delta) + 2.5 * k * Log10(r);
}

OrbitPlace OrbitPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                         const Instant& instant, const OrbitTable& entries, int k) {
  if (k < 1 || k > static_cast<int>(kOrbitTableSize)) {
    OrbitPlace place;
    place.status = OrbitStatus::kNoSuchEntry;
    return place;
  }
  return OrbitPosition(options, terms, instant, entries[static_cast<std::size_t>(k - 1)]);
}

OrbitPlace OrbitPosition(const SolarSystemOptions& options, const PlanetaryTerms& terms,
                         const Instant& instant, const OrbitRecord& entry) {
  OrbitPlace place;
  if (!terms.planetaryTermsPresent) {
    place.status = OrbitStatus::kNoPlanetaryTerms;
    return place;
  }
  if (!OrbitEntryUsable(entry)) {
    place.status = OrbitStatus::kInvalidElements;
    return place;
  }
  const OrbitElements el = ElementsFromEntry(entry);
  const double t = instant.tTt;
  const GaussVectors g = GaussConstants(el.node, el.i, kObliquityJ2000);
  const RectangularVector sun = SunRectangularJ2000(terms, t);
  RectangularVector body = HeliocentricFromElements(t, el, g);
  GeocentricPlace geo = GeocentricFromRectangular(body, sun);
  if (options.lightTime) {
    body = HeliocentricFromElements(t - geo.distance * kLightCenturiesPerAu, el, g);
    geo = GeocentricFromRectangular(body, sun);
  }
  const double r = std::sqrt(body.x * body.x + body.y * body.y + body.z * body.z);
  if (el.isAsteroid) {
    const double earthR = std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
    place.magnitude = AsteroidMagnitude(geo.distance, r, PhaseAngle(r, earthR, geo.distance), el.mag1, el.mag2);
  } else {
    place.magnitude = CometMagnitude(geo.distance, r, el.mag1, el.mag2);
  }
  if (!Finite(geo.ra) || !Finite(geo.dec) || !Finite(geo.distance) || !Finite(r)) {
    // Elements far outside any real orbit (a perihelion date 1e300 days away)
    // overflow on the way: no place rather than NaN.
    place.status = OrbitStatus::kInvalidElements;
    return place;
  }
  place.ra = geo.ra * 12.0 / kPi;
  place.dec = RadToDeg(geo.dec);
  place.earthDistance = geo.distance;
  place.sunDistance = r;
  return place;
}

}  // namespace cv
