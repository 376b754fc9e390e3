#include "astro/riseset.h"

#include <cmath>
#include <optional>

#include "astro/apparent_place.h"
#include "astro/astro_math.h"
#include "astro/coordinates.h"
#include "astro/orbits.h"
#include "astro/precession.h"
#include "astro/time_scales.h"

namespace cv {
namespace {

constexpr double kSiderealPerDay = 6.30038809259199;  // 360.985647 degrees per day, radians
constexpr double kRefractionAtHorizonDeg = 0.5667;
constexpr int kCorrectionPasses = 6;
constexpr double kCorrectionDoneDays = 1e-6;  // 0.09 s

bool Finite(double v) { return std::isfinite(v); }

// Horizon altitude (radians) for an object of apparent diameter d (degrees).
double HorizonAltitude(const RiseSetOptions& options, double diameterDeg) {
  const double h0 = (options.refraction ? -kRefractionAtHorizonDeg : 0.0) - diameterDeg / 2.0;
  return DegToRad(h0);
}

// The UT instant of local midnight of the date.
Instant LocalMidnight(const DateTime& localDate, const Observer& observer) {
  const DateTime midnight{localDate.year, localDate.month, localDate.day, 0, 0};
  const double zone = Finite(observer.timeZone) ? observer.timeZone : 0.0;
  return InstantFromUt(LocalToUniversal(midnight, zone, observer.daylightSaving));
}

// Julian epoch (years) of a Julian Day, the epoch the precession takes.
double JulianEpoch(double jd) { return 2000.0 + (jd - kJulianDayJ2000) / 365.25; }

// A J2000.0 place (hours, degrees, in place) to the mean equator and equinox
// of the date of Julian Day jd.
void PrecessToDate(double& raHours, double& decDeg, double jd) {
  Precess(raHours, decDeg, 2000.0, JulianEpoch(jd));
}

// y2 + (n/2)(ka + kb + n kc), the three-point interpolation.
double Interpolate(const double y[3], double n) {
  const double ka = y[1] - y[0], kb = y[2] - y[1], kc = kb - ka;
  return y[1] + n / 2.0 * (ka + kb + n * kc);
}

double WrapDayFraction(double m) {
  if (m < 0.0) return m + 1.0;
  if (m > 1.0) return m - 1.0;
  return m;
}

RiseSetResult FromAngles(const RiseTransitSetAngles& a) {
  RiseSetResult r;
  r.status = a.status;
  if (a.status == kRisesAndSets) {
    r.rise = a.rise * 12.0 / kPi;
    r.set = a.set * 12.0 / kPi;
  }
  return r;
}

// The horizon of the Moon's rise and set: its centre stands its
// semidiameter below the horizon lowered by refraction.
constexpr double kMoonRefractionDeg = 34.0 / 60.0;
constexpr double kSecondDays = 1.0 / 86400.0;

// A crossing of zero by f (a function of the UT Julian Day) near the estimate
// jd, by secant steps; empty when the steps do not settle within a quarter
// of an hour of the estimate (a grazing Moon) or meet a value that is not a
// number.
template <typename F>
std::optional<double> RefineCrossing(double jd, F&& f) {
  constexpr double kReachDays = 0.25 / 24.0;
  double t0 = jd, f0 = f(t0);
  double t1 = jd + 60.0 * kSecondDays, f1 = f(t1);
  for (int step = 0; step < 8; ++step) {
    if (!Finite(f0) || !Finite(f1) || f1 == f0) return std::nullopt;
    const double t2 = t1 - f1 * (t1 - t0) / (f1 - f0);
    if (!Finite(t2) || std::fabs(t2 - jd) > kReachDays) return std::nullopt;
    t0 = t1;
    f0 = f1;
    t1 = t2;
    f1 = f(t1);
    if (std::fabs(t1 - t0) < 0.2 * kSecondDays) return t1;
  }
  return std::nullopt;
}

// Altitude (degrees) of a place (hours, degrees) of date for the observer
// at the local apparent sidereal angle (radians).
double MoonAltitudeDeg(const MoonPlace& p, double siderealAngle, const Observer& observer) {
  const double hourAngle = siderealAngle - p.ra * kPi / 12.0;
  const double phi = DegToRad(observer.latitude), dec = DegToRad(p.dec);
  return RadToDeg(ArcSinRad(std::sin(phi) * std::sin(dec) +
                            std::cos(phi) * std::cos(dec) * std::cos(hourAngle)));
}

// Altitude (degrees) of the Moon's centre above its horizon (h0 degrees
// below the true horizon, less the Moon's semidiameter) at the UT Julian
// Day: the topocentric apparent place of the lunar theory (TT, nutation,
// rigorous parallax) against the apparent sidereal time of UT. Needs no
// series files.
double MoonAboveHorizon(double jdUt, const Observer& observer, double h0Deg) {
  SolarSystemOptions topocentric;
  topocentric.highAccuracy = true;
  topocentric.nutation = true;
  topocentric.parallax = true;
  EpochCaches caches;
  const Instant at = InstantFromJulianDayUt(jdUt);
  const MoonPlace p = HighAccuracyMoon(topocentric, caches, at, observer);
  return MoonAltitudeDeg(p, caches.sunMoon.values.siderealAngle, observer) -
         (h0Deg - p.diameter / 2.0);
}

template <typename F>
RiseSetResult MoonDaySearch(const DateTime& localDate, const Observer& observer, double lowerDeg,
                            F&& above);

RiseSetResult NotComputed() {
  RiseSetResult r;
  r.status = kNeverRises;
  r.computed = false;
  return r;
}

}  // namespace

RiseTransitSetAngles RiseTransitSet(double t0, double placesLateSeconds, const double raIn[3],
                                    const double decIn[3], double h0, double longitudeWest,
                                    double latitude) {
  RiseTransitSetAngles out;
  out.status = kNeverRises;
  for (int k = 0; k < 3; ++k)
    if (!Finite(raIn[k]) || !Finite(decIn[k])) return out;
  if (!Finite(t0) || !Finite(placesLateSeconds) || !Finite(h0) || !Finite(longitudeWest) ||
      !Finite(latitude))
    return out;
  // Only the angle of the longitude matters; reducing it keeps the day
  // fractions near [0, 1] for any stored value.
  const double lon = NormalizeSignedRadians(longitudeWest);
  // A pole converted from degrees can land a rounding step beyond pi/2, where
  // its cosine turns negative and the statuses would flip.
  const auto clampToPole = [](double a) { return std::fmax(-kHalfPi, std::fmin(kHalfPi, a)); };
  latitude = clampToPole(latitude);
  double ra[3] = {raIn[0], raIn[1], raIn[2]};
  const double dec[3] = {clampToPole(decIn[0]), clampToPole(decIn[1]), clampToPole(decIn[2])};
  for (int k : {0, 2}) {
    if (ra[k] - ra[1] > kPi) ra[k] -= kTwoPi;
    if (ra[k] - ra[1] < -kPi) ra[k] += kTwoPi;
  }

  const double theta0 = GreenwichSiderealRadians(t0);
  const double sinPhi = std::sin(latitude), cosPhi = std::cos(latitude);
  const double cosH0 = (std::sin(h0) - sinPhi * std::sin(dec[1])) / (cosPhi * std::cos(dec[1]));
  double m0 = (ra[1] + lon - theta0) / kTwoPi;
  // Reduced fully into [0, 1): with the object's right ascension and the
  // longitude both large the first estimate can exceed a day, and the
  // search would then find the next day's event and move it back one day
  // (about 4 minutes wrong for a slow planet or a star).
  m0 -= std::floor(m0);
  double m1 = m0, m2 = m0;
  if (std::fabs(cosH0) <= 1.0) {
    const double hourAngle = ArcCosRad(cosH0);
    m1 = m0 - hourAngle / kTwoPi;
    m2 = m0 + hourAngle / kTwoPi;
    out.status = kRisesAndSets;
  } else if (cosH0 < -1.0) {
    m1 = m0 - 0.5;
    m2 = m0 + 0.5;
    out.status = kNeverSets;
  } else if (cosH0 > 1.0) {
    out.status = kNeverRises;
  } else {
    return out;  // cos H0 is not a number (a pole with the object on its horizon)
  }
  m1 -= std::floor(m1);
  m2 -= std::floor(m2);

  if (out.status == kRisesAndSets) {
    // The interpolation runs on the instants of the places: n = m when they
    // belong to the UT instants themselves.
    const double n0 = placesLateSeconds / 86400.0;
    {  // transit
      const double theta = theta0 + kSiderealPerDay * m0;
      const double alpha = Interpolate(ra, m0 + n0);
      const double h = NormalizeSignedRadians(theta - lon - alpha);
      m0 -= h / kTwoPi;
    }
    // The book's correction, repeated while it still moves the time by more
    // than a tenth of a second (a few passes where the object crosses the
    // horizon at a shallow angle, far north or south; one elsewhere).
    for (double* m : {&m1, &m2}) {
      for (int pass = 0; pass < kCorrectionPasses; ++pass) {
        const double theta = theta0 + kSiderealPerDay * *m;
        const double n = *m + n0;
        const double alpha = Interpolate(ra, n);
        const double delta = Interpolate(dec, n);
        const double hAngle = NormalizeSignedRadians(theta - lon - alpha);
        const double h =
            ArcSinRad(sinPhi * std::sin(delta) + cosPhi * std::cos(delta) * std::cos(hAngle));
        const double step =
            std::cos(h) * (h - h0) / (kTwoPi * std::cos(delta) * cosPhi * std::sin(hAngle));
        // A grazing object (sin H = 0) has no usable step: keep the estimate.
        if (!Finite(step) || std::fabs(step) >= 0.5) break;
        *m += step;
        if (std::fabs(step) < kCorrectionDoneDays) break;
      }
    }
    m1 = WrapDayFraction(m1);
    m2 = WrapDayFraction(m2);
  }
  out.rise = m1 * kTwoPi;
  out.transit = m0 * kTwoPi;
  out.set = m2 * kTwoPi;
  return out;
}

RiseSetResult FixedObjectRiseSet(const RiseSetOptions& options, double raHours, double decDeg,
                                 const DateTime& localDate, const Observer& observer,
                                 double diameterDeg) {
  if (!Finite(raHours) || !Finite(decDeg) || !Finite(observer.latitude) ||
      !Finite(observer.longitudeWest) || !Finite(diameterDeg))
    return NotComputed();
  const Instant ref = LocalMidnight(localDate, observer);
  PrecessToDate(raHours, decDeg, ref.jdTt);
  const double alpha = raHours * kPi / 12.0, delta = DegToRad(decDeg);
  const double ra[3] = {alpha, alpha, alpha}, dec[3] = {delta, delta, delta};
  if (!Finite(alpha) || !Finite(delta)) return NotComputed();
  return FromAngles(RiseTransitSet(ref.tUt, 0.0, ra, dec, HorizonAltitude(options, diameterDeg),
                                   DegToRad(observer.longitudeWest), DegToRad(observer.latitude)));
}

RiseSetResult BodyRiseSet(const RiseSetOptions& options, const PlanetaryTerms& terms,
                          EpochCaches& caches, const OrbitTable& orbits, const DateTime& localDate,
                          const Observer& observer, int code, double diameterDeg) {
  if (code < 0 || code >= kRiseSetFirstOrbit + static_cast<int>(kOrbitTableSize)) return NotComputed();
  if (!Finite(observer.latitude) || !Finite(observer.longitudeWest) || !Finite(diameterDeg))
    return NotComputed();
  const Instant ref = LocalMidnight(localDate, observer);
  // Places of date: the search compares them with the sidereal time of date.
  SolarSystemOptions ofDate = options.bodies;
  ofDate.precessToDisplay = false;
  if (code == kRiseSetMoon) {
    // The Moon moves too fast for a day's interpolation (half an hour off
    // and more): the Moon's own search, on the engine's topocentric place.
    if (!Finite(observer.timeZone)) return NotComputed();
    SolarSystemOptions topocentric = ofDate;
    topocentric.parallax = true;
    const double lowerDeg =
        (options.refraction ? kRefractionAtHorizonDeg : 0.0) + diameterDeg / 2.0;
    return MoonDaySearch(localDate, observer, lowerDeg, [&](double jdUt) {
      const Instant at = InstantFromJulianDayUt(jdUt);
      caches.sunMoon.valid = false;
      const MoonPlace p = MoonPosition(topocentric, terms, caches, at, observer);
      const double sidereal = ComputeEpochValues(at, observer, nullptr).siderealAngle;
      return MoonAltitudeDeg(p, sidereal, observer) + lowerDeg + p.diameter / 2.0;
    });
  }
  double ra[3] = {}, dec[3] = {};
  // The day, the day before, the day after.
  for (int slot : {1, 0, 2}) {
    const Instant at = InstantFromJulianDayUt(ref.jdUt + (slot - 1));
    double raHours = 0, decDeg = 0;
    if (code <= 7) {
      caches.planets.valid = false;
      const PlanetPlace p = PlanetPosition(ofDate, terms, caches, at, code, observer);
      raHours = p.ra;
      decDeg = p.dec;
    } else if (code == kRiseSetMoon) {
      caches.sunMoon.valid = false;
      const MoonPlace p = MoonPosition(ofDate, terms, caches, at, observer);
      raHours = p.ra;
      decDeg = p.dec;
    } else if (code == kRiseSetSun) {
      caches.sunMoon.valid = false;
      const SunPlace p = SunPosition(ofDate, terms, caches, at, observer);
      raHours = p.ra;
      decDeg = p.dec;
    } else {
      const OrbitPlace p = OrbitPosition(ofDate, terms, at, orbits, code - 9);
      if (p.status != OrbitStatus::kOk) return NotComputed();
      raHours = p.ra;
      decDeg = p.dec;
      PrecessToDate(raHours, decDeg, at.jdTt);  // orbit places are J2000.0
    }
    ra[slot] = raHours * kPi / 12.0;
    dec[slot] = DegToRad(decDeg);
    if (!Finite(ra[slot]) || !Finite(dec[slot])) return NotComputed();
  }
  return FromAngles(RiseTransitSet(ref.tUt, 0.0, ra, dec, HorizonAltitude(options, diameterDeg),
                                   DegToRad(observer.longitudeWest), DegToRad(observer.latitude)));
}

RiseSetResult TwilightRiseSet(const RiseSetOptions& options, const PlanetaryTerms& terms,
                              EpochCaches& caches, const DateTime& localDate,
                              const Observer& observer, Twilight kind) {
  const double diameter = kind == Twilight::kCivil ? 12.0 : kind == Twilight::kNautical ? 24.0 : 36.0;
  static const OrbitTable kNoOrbits{};
  return BodyRiseSet(options, terms, caches, kNoOrbits, localDate, observer, kRiseSetSun, diameter);
}

MoonRiseSetPlace MoonForRiseSet(double days) {
  const auto revolutions = [](double r) { return (r - std::trunc(r)) * kTwoPi; };
  const double l = revolutions(0.606434 + 0.03660110129 * days);
  const double m = revolutions(0.374897 + 0.03629164709 * days);
  const double f = revolutions(0.259091 + 0.0367481952 * days);
  const double d = revolutions(0.827362 + 0.03386319198 * days);
  const double n = revolutions(0.347343 - 0.00014709391 * days);
  const double g = revolutions(0.993126 + 0.0027377785 * days);
  using std::cos;
  using std::sin;
  const double v = 0.39558 * sin(f + n) + 0.082 * sin(f) + 0.03257 * sin(m - f - n) +
                   0.01092 * sin(m + f + n) + 0.00666 * sin(m - f) - 0.00644 * sin(m + f - 2 * d + n) -
                   0.00331 * sin(f - 2 * d + n) - 0.00304 * sin(f - 2 * d) -
                   0.0024 * sin(m - f - 2 * d - n) + 0.00226 * sin(m + f) - 0.00108 * sin(m + f - 2 * d) -
                   0.00079 * sin(f - n) + 0.00078 * sin(f + 2 * d + n);
  const double u = 1 - 0.10828 * cos(m) - 0.0188 * cos(m - 2 * d) - 0.01479 * cos(2 * d) +
                   0.00181 * cos(2 * m - 2 * d) - 0.00147 * cos(2 * m) - 0.00105 * cos(2 * d - g) -
                   0.00075 * cos(m - 2 * d + g);
  const double w = 0.10478 * sin(m) - 0.04105 * sin(2 * f + 2 * n) - 0.0213 * sin(m - 2 * d) -
                   0.01779 * sin(2 * f + n) + 0.01774 * sin(n) + 0.00987 * sin(2 * d) -
                   0.00338 * sin(m - 2 * f - 2 * n) - 0.00309 * sin(g) - 0.0019 * sin(2 * f) -
                   0.00144 * sin(m + n) - 0.00144 * sin(m - 2 * f - n) - 0.00113 * sin(m + 2 * f + 2 * n) -
                   0.00094 * sin(m - 2 * d + g) - 0.00092 * sin(2 * m - 2 * d);
  MoonRiseSetPlace p;
  double s = w / std::sqrt(u - v * v);
  p.ra = l + std::atan(s / std::sqrt(1 - s * s));
  s = v / std::sqrt(u);
  p.dec = std::atan(s / std::sqrt(1 - s * s));
  p.distance = 60.40974 * std::sqrt(u);
  return p;
}

namespace {

// The Moon's rise and set on the local date: the hour scan with the short
// series brackets each crossing of the horizon lowered by lowerDeg (plus the
// Moon's size and parallax), and `above` (a UT Julian Day -> degrees above
// that horizon, on an accurate place) finds it.
template <typename F>
RiseSetResult MoonDaySearch(const DateTime& localDate, const Observer& observer, double lowerDeg,
                            F&& above) {
  const double latitude = observer.latitude, longitudeWest = observer.longitudeWest,
               timeZone = observer.timeZone;
  if (!Finite(latitude) || !Finite(longitudeWest) || !Finite(timeZone)) return NotComputed();
  const auto trunc = [](double x) { return std::trunc(x); };

  // Julian Day of 0h UT of the date, by the integer calendar formula.
  const double y = localDate.year, mo = localDate.month, dd = localDate.day;
  const bool gregorian = localDate.year >= 1582;
  double j = -trunc(7.0 * (trunc((mo + 9.0) / 12.0) + y) / 4.0);
  if (gregorian) {
    const double s = mo > 9 ? 1.0 : mo < 9 ? -1.0 : 0.0;
    const double a = std::fabs(mo - 9.0);
    double j3 = trunc(y + s * trunc(a / 7.0));
    j3 = -trunc((trunc(j3 / 100.0) + 1.0) * 3.0 / 4.0);
    j += j3;
  }
  j += trunc(275.0 * mo / 9.0) + dd + 1721027.0 + 2.0 * (gregorian ? 1.0 : 0.0) + 367.0 * y;
  const double f = 0.5;  // -0.5 made non-negative
  j -= 1.0;
  const double tc = (j - 2451545.0 + f) / 36525.0;

  const double z0 = (observer.daylightSaving ? timeZone - 1.0 : timeZone) / 24.0;
  const double l5 = -longitudeWest / 360.0;
  const double siderealDays = (24110.5 + 8640184.813 * tc + 86636.6 * z0 + 86400.0 * l5) / 86400.0;
  const double t0 = (siderealDays - std::trunc(siderealDays)) * kTwoPi;
  const double k1 = 15.0 * (kPi / 180.0) * 1.0027379;

  // The series runs on TT: its days are those of UT plus Delta T.
  const double d0 = j - 2451545.0 + f + z0 + DeltaT(tc) / 86400.0;
  const MoonRiseSetPlace p1 = MoonForRiseSet(d0), p2 = MoonForRiseSet(d0 + 0.5),
                         p3 = MoonForRiseSet(d0 + 1.0);
  double alpha[3] = {p1.ra, p2.ra, p3.ra};
  const double delta[3] = {p1.dec, p2.dec, p3.dec};
  if (alpha[1] < alpha[0]) alpha[1] += kTwoPi;
  if (alpha[2] < alpha[1]) alpha[2] += kTwoPi;

  const double z = std::cos((90.0 + lowerDeg - 41.685 / p2.distance) * kPi / 180.0);
  const double phi = DegToRad(latitude);
  const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
  const auto quadratic = [](const double v[3], double p) {
    const double a = v[1] - v[0], b = v[2] - v[1] - a;
    return v[0] + p * (2.0 * a + b * (2.0 * p - 1.0));
  };
  const auto altitudeFunction = [&](double hourAngle, double dec) {
    return sinPhi * std::sin(dec) + cosPhi * std::cos(dec) * std::cos(hourAngle) - z;
  };

  // The scan runs from an hour before local midnight to an hour after the
  // next: an event whose estimate falls just outside the day can belong to it.
  const double jdMidnight = j + f + z0;
  RiseSetResult result;
  bool rose = false, setting = false;
  double a0 = quadratic(alpha, -1.0 / 24.0), dec0 = quadratic(delta, -1.0 / 24.0), v0 = 0.0;
  for (int k = -1; k <= 24; ++k) {
    const double p = (k + 1) / 24.0;
    double a2 = quadratic(alpha, p);
    const double dec2 = quadratic(delta, p);
    const double l0 = t0 + k * k1, l2 = l0 + k1;
    if (a2 < a0) a2 += kTwoPi;
    const double h0 = l0 - a0, h2 = l2 - a2, h1 = (h0 + h2) / 2.0;
    const double dec1 = (dec0 + dec2) / 2.0;
    if (k == -1) v0 = altitudeFunction(h0, dec0);
    const double v2 = altitudeFunction(h2, dec2);
    const bool crosses = (v0 < 0.0 && v2 > 0.0) || (v0 > 0.0 && v2 < 0.0);
    if (crosses) {
      const double v1 = altitudeFunction(h1, dec1);
      const double a = 2.0 * v2 - 4.0 * v1 + 2.0 * v0;
      const double b = 4.0 * v1 - 3.0 * v0 - v2;
      const double disc = b * b - 4.0 * a * v0;
      if (disc >= 0.0) {
        double e;
        if (std::fabs(a) < 1e-12) {
          e = -v0 / b;  // a straight line through the hour
        } else {
          e = (-b + std::sqrt(disc)) / (2.0 * a);
          if (e > 1.0 || e < 0.0) e = (-b - std::sqrt(disc)) / (2.0 * a);
        }
        // The short series puts the crossing within a few minutes; the
        // crossing itself is then found on the full lunar theory.
        const double estimate = jdMidnight + (k + e) / 24.0;
        const double when =
            (RefineCrossing(estimate, above).value_or(estimate) - jdMidnight) * 24.0;
        if (when >= 0.0 && when < 24.0) {
          if (v0 < 0.0 && v2 > 0.0) {
            result.rise = when;
            rose = true;
          } else {
            result.set = when;
            setting = true;
          }
        }
      }
    }
    a0 = a2;
    dec0 = dec2;
    v0 = v2;
  }
  if (!rose && !setting)
    result.status = above(jdMidnight + 0.5) < 0.0 ? kNeverRises : kNeverSets;
  else if (!rose)
    result.status = kMoonSetsOnly;
  else if (!setting)
    result.status = kMoonRisesOnly;
  else
    result.status = kRisesAndSets;
  return result;
}

}  // namespace

RiseSetResult MoonRiseSet(const DateTime& localDate, const Observer& observer) {
  return MoonDaySearch(localDate, observer, kMoonRefractionDeg, [&](double jdUt) {
    return MoonAboveHorizon(jdUt, observer, -kMoonRefractionDeg);
  });
}

}  // namespace cv
