/*
 * Computes a target's right ascension and declination on the equator and equinox of date for one
 * instant, choosing the method by the target kind. Fixed J2000.0 positions and orbit places are
 * precessed to the instant's Julian epoch. The Sun, the Moon and the planets come from the
 * apparent-place routines with precession to the display frame switched off. Each call starts from
 * empty epoch caches, and valid reports whether finite coordinates came out.
 */
#include "planning/sky_target.h"

#include "astro/apparent_place.h"
#include "astro/moon.h"
#include "astro/orbits.h"
#include "astro/precession.h"
#include "settings/engine_options.h"

namespace cv {
namespace {

// Julian epoch in Julian years of 365.25 days from J2000.0: 3652.5 days after it gives 2010.0.
double JulianEpoch(double jd) { return 2000.0 + (jd - kJulianDayJ2000) / 365.25; }

}  // namespace

double MoonIlluminatedFraction(double phaseAngleDeg) {
  // (1 - cos angle) / 2 gives 0 at 0 degrees (new), 0.5 at 90 and 1 at 180 (full).
  return (1.0 - std::cos(phaseAngleDeg * 3.14159265358979323846 / 180.0)) / 2.0;
}

TargetPlace PlaceOfDate(const PlanningSky& sky, const SkyTarget& target, const Instant& instant) {
  TargetPlace out;
  // Built once per process and used when the sky carries no planetary series.
  static const auto kNoTerms = MakePlanetaryTerms();
  const PlanetaryTerms& terms = sky.terms ? *sky.terms : *kNoTerms;
  SolarSystemOptions ofDate = sky.options;
  ofDate.precessToDisplay = false;
  EpochCaches caches;
  // Caches start empty on every call, so nothing computed for another instant is reused.
  InvalidateEpochCaches(caches);
  switch (target.kind) {
    case TargetKind::kFixed: {
      out.raHours = target.raHours;
      out.decDeg = target.decDeg;
      Precess(out.raHours, out.decDeg, 2000.0, JulianEpoch(instant.jdTt));
      out.magnitude = target.magnitude;
      break;
    }
    case TargetKind::kSun: {
      SolarSystemOptions topocentric = ofDate;
      topocentric.parallax = true;
      const SunPlace p = SunPosition(topocentric, terms, caches, instant, sky.observer);
      out.raHours = p.ra;
      out.decDeg = p.dec;
      out.semidiameterDeg = p.diameter / 2.0;
      out.magnitude = -26.7;
      break;
    }
    case TargetKind::kMoon: {
      // The lunar theory needs no series files: the accurate place always.
      SolarSystemOptions topocentric = ofDate;
      topocentric.highAccuracy = true;
      topocentric.nutation = true;
      topocentric.parallax = true;
      const MoonPlace p = HighAccuracyMoon(topocentric, caches, instant, sky.observer);
      out.raHours = p.ra;
      out.decDeg = p.dec;
      out.semidiameterDeg = p.diameter / 2.0;
      out.illuminatedFraction = MoonIlluminatedFraction(MoonPhaseAngle(instant));
      out.magnitude = std::nan("");
      break;
    }
    case TargetKind::kPlanet: {
      // An index outside 0..7 returns the default place with valid false.
      if (target.planet < 0 || target.planet > 7) return out;
      const PlanetPlace p = PlanetPosition(ofDate, terms, caches, instant, target.planet, sky.observer);
      out.raHours = p.ra;
      out.decDeg = p.dec;
      out.magnitude = p.magnitude;
      out.illuminatedFraction = p.illuminatedFraction;
      break;
    }
    case TargetKind::kOrbit: {
      // Without the planetary series an orbit has no place, and valid stays false.
      if (!terms.planetaryTermsPresent) return out;
      const OrbitPlace p = OrbitPosition(ofDate, terms, instant, target.orbit);
      if (p.status != OrbitStatus::kOk) return out;
      out.raHours = p.ra;
      out.decDeg = p.dec;
      Precess(out.raHours, out.decDeg, 2000.0, JulianEpoch(instant.jdTt));
      out.magnitude = p.magnitude;
      break;
    }
  }
  // NaN from any branch, for example a failed body computation, marks the place as unusable.
  out.valid = std::isfinite(out.raHours) && std::isfinite(out.decDeg);
  return out;
}

}  // namespace cv
