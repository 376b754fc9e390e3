// What an observing plan is made of: the objects of a list or of "tonight"
// as plain records, and their places of date at any instant.
//
// A target is a fixed position (star, deep-sky object: J2000.0), the Sun,
// the Moon, a planet, or a comet/asteroid by its orbital elements. Places are
// referred to the equator and equinox of date (the frame the Earth's rotation
// is measured in): fixed positions are precessed, the bodies come from the
// apparent-place chain without the precession to J2000.0, the Sun and the
// Moon topocentric, orbits from their J2000.0 place precessed to the date.
#pragma once

#include <cmath>
#include <string>

#include "astro/epoch_cache.h"
#include "astro/observer.h"
#include "astro/planet_terms.h"
#include "astro/time_scales.h"
#include "settings/settings.h"

namespace cv {

enum class TargetKind { kFixed, kSun, kMoon, kPlanet, kOrbit };

struct SkyTarget {
  TargetKind kind = TargetKind::kFixed;
  std::string name;              // as shown (UTF-8)
  std::string type;              // "star", "galaxy", "planet", "comet", ...
  double raHours = 0;            // kFixed: J2000.0, hours [0, 24)
  double decDeg = 0;             // kFixed: J2000.0, degrees
  double magnitude = std::nan("");  // kFixed: catalogue magnitude; NaN when unknown
  int planet = 0;                // kPlanet: 0 Mercury .. 7 Pluto
  OrbitEntry orbit{};            // kOrbit
};

// What places are computed from: the planetary series (may be empty: the
// bodies then take the low-accuracy methods, orbits have no place), the
// options of the apparent-place chain, and the observer.
struct PlanningSky {
  const PlanetaryTerms* terms = nullptr;
  SolarSystemOptions options;  // precessToDisplay is ignored
  Observer observer;
  bool refraction = true;      // rise and set on the horizon lowered 34'
};

// A place of date. valid is false when no place can be computed (an orbit
// with unusable elements, orbits without the planetary series).
struct TargetPlace {
  double raHours = 0;      // equator and equinox of date, hours [0, 24)
  double decDeg = 0;       // degrees
  double magnitude = std::nan("");  // visual; NaN when unknown
  double semidiameterDeg = 0;       // the Sun and the Moon; 0 otherwise
  double illuminatedFraction = std::nan("");  // the Moon and planets
  bool valid = false;
};

TargetPlace PlaceOfDate(const PlanningSky& sky, const SkyTarget& target, const Instant& instant);

// The Moon's illuminated fraction, 0..1, from the excess of its longitude
// over the Sun's (degrees, 0 new, 180 full: MoonPhaseAngle).
double MoonIlluminatedFraction(double phaseAngleDeg);

}  // namespace cv
