/*
 * Finds the events of an observing night and what one object does in it, all from altitudes worked
 * out on places of date. PlaceTrack samples a target's place at fixed steps, and InterpolateTrack
 * fits a four-point cubic between the samples, so an altitude can be evaluated cheaply many times.
 * Crossings scans such an altitude every ten minutes and Bisect narrows each sign change to a
 * tenth of a second, while Highest finds a maximum by a scan and then golden-section steps.
 * PlanNight fills in the Sun, darkness and Moon events and keeps an hourly Moon track that
 * MoonPlaceAt and PlanObject read, so PlanObject needs the NightPlan that PlanNight returned.
 * Fixed targets get their transit, rise and set in closed form instead of by scanning.
 */
#include "planning/night_plan.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "astro/astro_math.h"
#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/time_scales.h"

namespace cv {
namespace {

constexpr double kMinuteDays = 1.0 / 1440.0;
constexpr double kScanStepDays = 10.0 * kMinuteDays;  // brackets every crossing of a day
constexpr double kSettleDays = 0.1 / 86400.0;         // bisection stops at a tenth of a second
// 34 arcminutes, about 0.567 degrees.
constexpr double kHorizonRefractionDeg = 34.0 / 60.0;
constexpr double kDarknessSunAltitudeDeg = -18.0;
// Half-width in days of the window about the transit in which PlanObject looks for rise and set;
// 0.55 either side is a little more than one full day.
constexpr double kReachDays = 0.55;
constexpr double kSiderealDaysPerDay = 1.00273790935;  // turns of the sky per day of UT  // rise and set are looked for this far from the transit

// A place between the points of a track taken every `step` days from
// `start` (at least four points): four-point Lagrange interpolation about the
// two nodes around `jd`, RA carried across 0 h; `first` is the first node used.
struct TrackPoint {
  int first = 0;
  double raHours = 0, decDeg = 0, semidiameterDeg = 0, illuminatedFraction = 0;
};
// x is jd as a fractional node index. For an interior jd the first node is floor(x)-1, so two
// nodes lie on each side of jd: with start 0, step 1 and jd 5.3, x = 5.3, first = 4, u = 1.3, and
// nodes 4 to 7 are used. Near either end the clamp keeps all four nodes inside the track, so u
// leaves [1, 2) and the cubic extrapolates. The track needs at least four points so that last-3 is
// not negative.
TrackPoint InterpolateTrack(const std::vector<TargetPlace>& track, double start, double step, double jd) {
  const int last = static_cast<int>(track.size()) - 1;
  const double x = (jd - start) / step;
  TrackPoint out;
  out.first = std::clamp(static_cast<int>(std::floor(x)) - 1, 0, last - 3);
  const double u = x - out.first;
  double ra[4], dec[4], sd[4], lit[4];
  for (int k = 0; k < 4; ++k) {
    const TargetPlace& p = track[static_cast<std::size_t>(out.first + k)];
    ra[k] = p.raHours;
    if (k > 0) {
      while (ra[k] - ra[k - 1] > 12.0) ra[k] -= 24.0;
      while (ra[k] - ra[k - 1] < -12.0) ra[k] += 24.0;
    }
    dec[k] = p.decDeg;
    sd[k] = p.semidiameterDeg;
    lit[k] = p.illuminatedFraction;
  }
  // Lagrange weights for nodes 0..3. At u equal to a node index the weight of that node is 1 and
  // the others are 0, so the cubic passes through every sample.
  const auto cubic = [u](const double y[4]) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
      double w = 1;
      for (int j = 0; j < 4; ++j)
        if (j != i) w *= (u - j) / (i - j);
      sum += w * y[i];
    }
    return sum;
  };
  out.raHours = NormalizeHours(cubic(ra));
  // A cubic can overshoot its samples, so declination and lit fraction are clamped to their valid
  // ranges.
  out.decDeg = std::clamp(cubic(dec), -90.0, 90.0);
  out.semidiameterDeg = cubic(sd);
  out.illuminatedFraction = std::clamp(cubic(lit), 0.0, 1.0);
  return out;
}

// Places of a target at evenly spaced instants, interpolated between them
// by a cubic through the four nearest (right ascensions unwrapped). A fixed
// position has one place, taken at the first instant.
class PlaceTrack {
 public:
  PlaceTrack(const PlanningSky& sky, const SkyTarget& target, double fromJd, double toJd, double stepDays)
      : from_(fromJd), step_(stepDays), fixed_(target.kind == TargetKind::kFixed) {
    if (fixed_) {
      places_.push_back(PlaceOfDate(sky, target, InstantFromJulianDayUt(0.5 * (fromJd + toJd))));
      return;
    }
    // At least four places so InterpolateTrack always has its nodes. The +1 makes the last node
    // reach toJd: a 1.4-day window at 4-hour steps gives ceil(8.4) + 1 = 10 places.
    const int count = std::max(4, static_cast<int>(std::ceil((toJd - fromJd) / stepDays)) + 1);
    places_.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
      places_.push_back(PlaceOfDate(sky, target, InstantFromJulianDayUt(fromJd + k * stepDays)));
  }

  bool Valid() const {
    return std::all_of(places_.begin(), places_.end(), [](const TargetPlace& p) { return p.valid; });
  }

  // Fields that are not interpolated (magnitude, validity, illuminated fraction and the rest) come
  // from node first+1, which is the node at or just before jd when jd is interior.
  TargetPlace At(double jd) const {
    if (fixed_) return places_.front();
    const TrackPoint p = InterpolateTrack(places_, from_, step_, jd);
    TargetPlace out = places_[static_cast<std::size_t>(p.first + 1)];
    out.raHours = p.raHours;
    out.decDeg = p.decDeg;
    out.semidiameterDeg = p.semidiameterDeg;
    return out;
  }

 private:
  double from_, step_;
  bool fixed_;
  std::vector<TargetPlace> places_;
};

// Greenwich sidereal angle minus the west longitude, wrapped into one turn.
double LocalSiderealRadians(const Observer& o, double jdUt) {
  return NormalizeRadians(GreenwichSiderealRadians(CenturiesSinceJ2000(jdUt)) - DegToRad(o.longitudeWest));
}

// A zero of f between a and b (f(a) = fa and f(b) of opposite signs).
template <typename F>
double Bisect(F&& f, double a, double fa, double b) {
  // Keeps f(a) = fa opposite in sign to f(b), treating zero as positive. It stops once the bracket
  // is under a tenth of a second, or after 60 halvings, and returns the middle of the bracket.
  for (int k = 0; k < 60 && b - a > kSettleDays; ++k) {
    const double m = 0.5 * (a + b);
    const double fm = f(m);
    if ((fm < 0) == (fa < 0)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  return 0.5 * (a + b);
}

struct Crossing {
  double jd = 0;
  bool upward = false;
};

// Every sign change of f on [from, to], in time order.
template <typename F>
std::vector<Crossing> Crossings(F&& f, double from, double to) {
  std::vector<Crossing> out;
  // The interval is split evenly into steps of at most ten minutes. Two sign changes inside one
  // step cancel and are not seen. A step with a non-finite end is skipped.
  const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / kScanStepDays)));
  const double step = (to - from) / steps;
  double a = from, fa = f(a);
  for (int k = 1; k <= steps; ++k) {
    const double b = from + k * step, fb = f(b);
    if (std::isfinite(fa) && std::isfinite(fb) && (fa < 0) != (fb < 0))
      out.push_back({Bisect(f, a, fa, b), fa < 0});
    a = b;
    fa = fb;
  }
  return out;
}

// The local noon of the date as a UT Julian Day.
double LocalNoonJd(const DateTime& localDate, const Observer& o) {
  // The addition implies the zone is counted in hours west of Greenwich. Daylight saving puts
  // clocks an hour ahead, so it is subtracted. Example: zone 5 with DST gives clockWest 4, so
  // local noon is 16:00 UT. A non-finite zone counts as 0.
  const double zone = std::isfinite(o.timeZone) ? o.timeZone : 0.0;
  const double clockWest = zone - (o.daylightSaving ? 1.0 : 0.0);
  return JulianDay(localDate.year, localDate.month, localDate.day + 0.5) + clockWest / 24.0;
}

double RefractionAtHorizon(const PlanningSky& sky) { return sky.refraction ? kHorizonRefractionDeg : 0.0; }

// A target with only its kind set, enough for the Sun and the Moon.
SkyTarget Body(TargetKind kind) {
  SkyTarget t;
  t.kind = kind;
  return t;
}

// The highest value of f on [a, b]: a scan, then golden-section steps
// around the best sample.
template <typename F>
std::pair<double, double> Highest(F&& f, double a, double b) {
  // The best sample is bracketed one step either way and refined by golden-section steps, which
  // assumes a single peak in that bracket. The refined point is kept only if it beats the best
  // sample, so the result is never lower than the scan.
  const int steps = std::max(1, static_cast<int>(std::ceil((b - a) / kScanStepDays)));
  const double step = (b - a) / steps;
  double bestT = a, bestF = f(a);
  for (int k = 1; k <= steps; ++k) {
    const double t = a + k * step, v = f(t);
    if (v > bestF) {
      bestF = v;
      bestT = t;
    }
  }
  double lo = std::max(a, bestT - step), hi = std::min(b, bestT + step);
  constexpr double kGolden = 0.6180339887498949;
  for (int k = 0; k < 40 && hi - lo > kSettleDays; ++k) {
    const double m1 = hi - kGolden * (hi - lo), m2 = lo + kGolden * (hi - lo);
    if (f(m1) < f(m2))
      lo = m1;
    else
      hi = m2;
  }
  const double t = 0.5 * (lo + hi), v = f(t);
  if (v > bestF) return {t, v};
  return {bestT, bestF};
}

}  // namespace

double AltitudeOfDate(const Observer& observer, double raHours, double decDeg, double jdUt) {
  const double hourAngle = LocalSiderealRadians(observer, jdUt) - raHours * kPi / 12.0;
  const double phi = DegToRad(observer.latitude), dec = DegToRad(decDeg);
  // sin h = sin φ sin δ + cos φ cos δ cos H, where H is the local sidereal angle minus RA.
  return RadToDeg(ArcSinRad(std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos(hourAngle)));
}

AltitudeCurve NightAltitudes(const PlanningSky& sky, const SkyTarget& target, double fromJd, double toJd,
                             double stepMinutes) {
  AltitudeCurve curve;
  // Refuses empty, inverted or non-finite windows, windows longer than ten days, and non-positive
  // steps. A NaN toJd fails the first test.
  if (!(toJd > fromJd) || !(stepMinutes > 0) || !std::isfinite(fromJd) || toJd - fromJd > 10.0) return curve;
  // Hourly places for the Moon, which moves about half a degree an hour; 4-hourly places for
  // anything else.
  const double stepDays = target.kind == TargetKind::kMoon ? 1.0 / 24.0 : 4.0 / 24.0;
  // The track is padded 0.2 days on each side so the ends of the curve still have nodes on both
  // sides.
  const PlaceTrack track(sky, target, fromJd - 0.2, toJd + 0.2, stepDays);
  if (!track.Valid()) return curve;
  // Example: a 0.5-day window at 10 minutes gives 72 steps, so 73 samples. The min keeps the last
  // sample at exactly toJd.
  const int samples = static_cast<int>(std::ceil((toJd - fromJd) / (stepMinutes * kMinuteDays)));
  for (int k = 0; k <= samples; ++k) {
    const double jd = std::min(toJd, fromJd + k * stepMinutes * kMinuteDays);
    const TargetPlace p = track.At(jd);
    curve.jd.push_back(jd);
    curve.altitudeDeg.push_back(AltitudeOfDate(sky.observer, p.raHours, p.decDeg, jd));
  }
  return curve;
}

double TargetAltitude(const PlanningSky& sky, const SkyTarget& target, double jdUt) {
  // Takes the place directly rather than from a track, so each call costs one PlaceOfDate.
  const TargetPlace p = PlaceOfDate(sky, target, InstantFromJulianDayUt(jdUt));
  if (!p.valid) return std::nan("");
  return AltitudeOfDate(sky.observer, p.raHours, p.decDeg, jdUt);
}

NightPlan PlanNight(const PlanningSky& sky, const DateTime& localDate) {
  NightPlan n;
  n.localDate = localDate;
  n.startJd = LocalNoonJd(localDate, sky.observer);
  n.endJd = n.startJd + 1.0;
  n.midnightJd = n.startJd + 0.5;
  const Observer& o = sky.observer;
  // On non-finite inputs the window times are still set, but no events are.
  if (!std::isfinite(n.startJd) || !std::isfinite(o.latitude) || !std::isfinite(o.longitudeWest)) return n;

  const PlaceTrack sun(sky, Body(TargetKind::kSun), n.startJd - 0.1, n.endJd + 0.1, 2.0 / 24.0);
  // Zero when the upper limb sits at minus (refraction + semidiameter). With refraction on and a
  // 0.27-degree semidiameter that is an altitude of -0.837 degrees.
  const auto sunAbove = [&](double lowered) {
    return [&sun, &o, lowered](double jd) {
      const TargetPlace p = sun.At(jd);
      return AltitudeOfDate(o, p.raHours, p.decDeg, jd) + lowered + p.semidiameterDeg;
    };
  };
  // Only the first downward crossing (sunset) and the first upward crossing (sunrise) in the
  // noon-to-noon window are kept.
  for (const Crossing& c : Crossings(sunAbove(RefractionAtHorizon(sky)), n.startJd, n.endJd)) {
    if (!c.upward && !n.sunset) n.sunset = c.jd;
    if (c.upward && !n.sunrise) n.sunrise = c.jd;
  }

  // Astronomical darkness: the Sun's centre 18 degrees down, no refraction.
  const auto sunDepth = [&](double jd) {
    const TargetPlace p = sun.At(jd);
    return AltitudeOfDate(o, p.raHours, p.decDeg, jd) - kDarknessSunAltitudeDeg;
  };
  // sunDepth is negative while the Sun's centre is more than 18 degrees down.
  const std::vector<Crossing> dark = Crossings(sunDepth, n.startJd, n.endJd);
  for (const Crossing& c : dark) {
    if (!c.upward && !n.dusk) n.dusk = c.jd;
    if (c.upward && !n.dawn) n.dawn = c.jd;
  }
  // The longest stretch below -18 degrees within the window.
  {
    // from and below describe the stretch in progress; close records it if it was dark and longer
    // than the best so far. With dusk at d and dawn at w, only the close at w records anything,
    // giving [d, w]. In polar night there are no crossings, so the final close records the whole
    // window. If the Sun never gets 18 degrees down, darkStart stays empty.
    double from = n.startJd;
    bool below = sunDepth(n.startJd) < 0;
    double bestLength = -1;
    const auto close = [&](double to) {
      if (below && to - from > bestLength) {
        bestLength = to - from;
        n.darkStart = from;
        n.darkEnd = to;
      }
    };
    for (const Crossing& c : dark) {
      close(c.jd);
      below = !c.upward;
      from = c.jd;
    }
    close(n.endJd);
  }

  // The Moon.
  n.moonTrackStart = n.startJd - 1.0;
  // Hour k runs from 0 to 72, so the 73 places cover from a day before startJd to a day after
  // endJd.
  n.moonTrackStep = 1.0 / 24.0;
  for (int k = 0; k <= 72; ++k)
    n.moonTrack.push_back(PlaceOfDate(sky, Body(TargetKind::kMoon),
                                      InstantFromJulianDayUt(n.moonTrackStart + k * n.moonTrackStep)));
  const double lowered = RefractionAtHorizon(sky);
  // Reads the stored track through MoonPlaceAt, so the track must be filled before this runs.
  const auto moonAbove = [&](double jd) {
    const TargetPlace p = MoonPlaceAt(n, jd);
    return AltitudeOfDate(o, p.raHours, p.decDeg, jd) + lowered + p.semidiameterDeg;
  };
  for (const Crossing& c : Crossings(moonAbove, n.startJd, n.endJd)) {
    if (c.upward && !n.moonrise) n.moonrise = c.jd;
    if (!c.upward && !n.moonset) n.moonset = c.jd;
  }
  n.moonPhaseAngleDeg = MoonPhaseAngle(InstantFromJulianDayUt(n.midnightJd));
  n.moonIllumination = MoonIlluminatedFraction(n.moonPhaseAngleDeg);
  // Waxing while the phase angle is under 180 degrees.
  n.moonWaxing = n.moonPhaseAngleDeg < 180.0;
  return n;
}

TargetPlace MoonPlaceAt(const NightPlan& night, double jd) {
  // With fewer than four places the result is a default TargetPlace.
  if (night.moonTrack.size() < 4) return {};
  const TrackPoint p = InterpolateTrack(night.moonTrack, night.moonTrackStart, night.moonTrackStep, jd);
  TargetPlace out;
  out.raHours = p.raHours;
  out.decDeg = p.decDeg;
  out.semidiameterDeg = p.semidiameterDeg;
  out.illuminatedFraction = p.illuminatedFraction;
  // Validity is taken from the first place of the track alone.
  out.valid = night.moonTrack.front().valid;
  return out;
}

ObjectPlan PlanObject(const PlanningSky& sky, const NightPlan& night, const SkyTarget& target,
                      double minAltitudeDeg, double nowJd) {
  ObjectPlan plan;
  // Set first, so every early return reports an unknown magnitude.
  plan.magnitude = std::nan("");
  const Observer& o = sky.observer;
  if (!std::isfinite(night.startJd) || !std::isfinite(o.latitude) || !std::isfinite(o.longitudeWest))
    return plan;
  const double stepDays = target.kind == TargetKind::kMoon ? 1.0 / 24.0 : 4.0 / 24.0;
  // The padding of 1.2 days covers the ±0.55-day searches around a transit up to 0.55 days from
  // midnight, and the ±1-day range used for "now" below.
  const PlaceTrack track(sky, target, night.startJd - 1.2, night.endJd + 1.2, stepDays);
  if (!track.Valid()) return plan;
  plan.computed = true;

  const auto altitude = [&](double jd) {
    const TargetPlace p = track.At(jd);
    return AltitudeOfDate(o, p.raHours, p.decDeg, jd);
  };
  const TargetPlace atMidnight = track.At(night.midnightJd);
  // The horizon for the centre, lowered by refraction and the semidiameter at midnight, so for a
  // body with a disc the upper limb is what touches the horizon.
  const double h0 = -RefractionAtHorizon(sky) - atMidnight.semidiameterDeg;

  if (target.kind == TargetKind::kFixed) {
    // A fixed place: the hour angle runs at the sidereal rate, so the
    // transit, rise and set follow in closed form.
    const double ra = atMidnight.raHours * kPi / 12.0, dec = DegToRad(atMidnight.decDeg);
    const double phi = DegToRad(o.latitude);
    // Radians of hour angle gained per UT day.
    const double turnsPerDay = kTwoPi * kSiderealDaysPerDay;
    const double haAtMidnight = NormalizeSignedRadians(LocalSiderealRadians(o, night.midnightJd) - ra);
    // The signed hour angle puts the transit within half a sidereal day of midnight. Example: an
    // hour angle of +π/2 gives a transit about 0.249 days before midnight.
    const double transit = night.midnightJd - haAtMidnight / turnsPerDay;
    plan.transit = transit;
    plan.transitAltitudeDeg = altitude(transit);
    // cos H0 = (sin h0 − sin φ sin δ) / (cos φ cos δ). Below -1 the target never sets, above 1 it
    // never rises. It is not finite when cos φ cos δ is 0, and then the transit altitude decides.
    const double cosH0 = (std::sin(DegToRad(h0)) - std::sin(phi) * std::sin(dec)) / (std::cos(phi) * std::cos(dec));
    if (cosH0 < -1.0 || !std::isfinite(cosH0)) {
      plan.alwaysUp = plan.transitAltitudeDeg > h0;
      plan.neverUp = !plan.alwaysUp;
    } else if (cosH0 > 1.0) {
      plan.neverUp = true;
    } else {
      // The half-arc is converted to days: cos H0 = 0 gives π/2 of hour angle, about 0.249 days.
      const double halfArc = std::acos(cosH0) / turnsPerDay;
      plan.rise = transit - halfArc;
      plan.set = transit + halfArc;
    }
  } else {
    // The upper transit nearest local midnight: the hour angle passing 0
    // going from east to west.
    const auto hourAngle = [&](double jd) {
      const TargetPlace p = track.At(jd);
      return NormalizeSignedRadians(LocalSiderealRadians(o, jd) - p.raHours * kPi / 12.0);
    };
    // A true meridian passage bisects to an hour angle near 0, while the wrap bisects to one near
    // ±π, so the 0.1-radian test tells them apart.
    for (const Crossing& c : Crossings(hourAngle, night.midnightJd - 0.55, night.midnightJd + 0.55)) {
      // The jump from +pi to -pi (lower transit) is a sign change too.
      if (!c.upward || std::fabs(hourAngle(c.jd)) > 0.1) continue;
      if (!plan.transit || std::fabs(c.jd - night.midnightJd) < std::fabs(*plan.transit - night.midnightJd))
        plan.transit = c.jd;
    }
    // Without a transit found, midnight serves as the centre.
    const double centre = plan.transit.value_or(night.midnightJd);
    plan.transitAltitudeDeg = altitude(centre);

    const auto aboveHorizon = [&](double jd) { return altitude(jd) - h0; };
    const std::vector<Crossing> crossings = Crossings(aboveHorizon, centre - kReachDays, centre + kReachDays);
    for (const Crossing& c : crossings) {
      // rise is overwritten by each later upward crossing, so the last one before the centre
      // remains; set keeps the first downward crossing after it.
      if (c.upward && c.jd <= centre) plan.rise = c.jd;               // the last rise before
      if (!c.upward && c.jd >= centre && !plan.set) plan.set = c.jd;  // the first set after
    }
    // Only when there is no crossing at all within ±0.55 days. A rise without a set sets neither
    // flag.
    if (crossings.empty()) {
      plan.alwaysUp = plan.transitAltitudeDeg > h0;
      plan.neverUp = !plan.alwaysUp;
    }
  }

  double when = night.midnightJd;
  if (night.HasDarkness()) {
    double t = 0, v = 0;
    if (target.kind == TargetKind::kFixed) {
      // Highest at an upper transit within the dark hours, else at one of
      // their ends (the altitude has no other maximum).
      const double a = *night.darkStart, b = *night.darkEnd;
      // A fixed place's altitude depends on hour angle alone, so within darkness it peaks at a
      // transit or at an end. Transits repeat every 1/1.0027379 days (about 23 h 56 m), so the
      // transit found and those one day either side of it are checked.
      t = altitude(a) >= altitude(b) ? a : b;
      for (int k = -1; k <= 1; ++k) {
        const double tk = *plan.transit + k / kSiderealDaysPerDay;
        if (tk >= a && tk <= b && altitude(tk) > altitude(t)) t = tk;
      }
      v = altitude(t);
    } else {
      // Moving targets take the general search over the dark stretch.
      std::tie(t, v) = Highest(altitude, *night.darkStart, *night.darkEnd);
    }
    plan.bestJd = t;
    plan.bestAltitudeDeg = v;
    plan.observable = v >= minAltitudeDeg;
    when = t;
  }

  // Position, magnitude and Moon data are reported at the best time, or at midnight when the night
  // has no darkness.
  const TargetPlace at = track.At(when);
  plan.raHours = at.raHours;
  plan.decDeg = at.decDeg;
  plan.magnitude = at.magnitude;
  const TargetPlace moon = MoonPlaceAt(night, when);
  plan.moonSeparationDeg = AngularSeparation(at.raHours, at.decDeg, moon.raHours, moon.decDeg);
  plan.moonIllumination = moon.illuminatedFraction;

  if (std::isfinite(nowJd)) {
    const bool onTrack = nowJd >= night.startJd - 1.0 && nowJd <= night.endJd + 1.0;
    // More than a day outside the window, "now" is off the track and its place is computed
    // directly.
    const TargetPlace now = onTrack ? track.At(nowJd) : PlaceOfDate(sky, target, InstantFromJulianDayUt(nowJd));
    const double ha = LocalSiderealRadians(o, nowJd) - now.raHours * kPi / 12.0;
    const double phi = DegToRad(o.latitude), dec = DegToRad(now.decDeg);
    plan.altitudeNowDeg = AltitudeOfDate(o, now.raHours, now.decDeg, nowJd);
    // Azimuth from north through east.
    plan.azimuthNowDeg = NormalizeDegrees(
        RadToDeg(std::atan2(-std::cos(dec) * std::sin(ha),
                            std::sin(dec) * std::cos(phi) - std::cos(dec) * std::cos(ha) * std::sin(phi))));
  }
  return plan;
}

}  // namespace cv
