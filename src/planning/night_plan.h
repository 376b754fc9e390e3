// The observing night at a site and what each object does in it.
//
// A night runs from local noon of the date to local noon of the next day.
// Events are found on the altitudes of the places of date (sky_target.h)
// against the local mean sidereal time of UT: a scan brackets every
// crossing, bisection finds it to a fraction of a second.
//
// Definitions, as almanacs give them:
//  - sunset and sunrise: the Sun's upper limb on the horizon lowered 34' by
//    refraction (refraction off: on the true horizon);
//  - astronomical darkness: the Sun's centre more than 18 degrees below the
//    true horizon (no refraction at that depth); dusk is its start, dawn its
//    end;
//  - moonrise and moonset: the upper limb of the topocentric Moon on the
//    horizon lowered 34';
//  - stars, deep-sky objects, planets, comets and asteroids rise and set
//    with their centre on that horizon; their transit is the upper meridian
//    crossing nearest local midnight, and their rise and set are the ones
//    before and after that transit (possibly outside the noon-to-noon day).
// Altitudes reported are true (geometric) altitudes.
//
// All times are Julian Days of UT.
#pragma once

#include <optional>
#include <vector>

#include "common/datetime.h"
#include "planning/sky_target.h"

namespace cv {

struct NightPlan {
  DateTime localDate{};          // the evening's date (hour and minute unused)
  double startJd = 0, endJd = 0; // local noon to the next local noon
  double midnightJd = 0;         // local midnight between them
  std::optional<double> sunset, sunrise;
  // Astronomical darkness: [darkStart, darkEnd] when the Sun gets 18 degrees
  // below the horizon (in polar night the whole window); empty when it does
  // not (high latitudes in summer).
  std::optional<double> dusk, dawn;          // end and start of astronomical twilight
  std::optional<double> darkStart, darkEnd;
  std::optional<double> moonrise, moonset;   // the first of each in the window
  double moonIllumination = 0;   // illuminated fraction at local midnight, 0..1
  double moonPhaseAngleDeg = 0;  // excess of the Moon's longitude over the Sun's, 0..360 (MoonPhaseName names it)
  bool moonWaxing = false;
  // The topocentric Moon every hour from a day before the window to a day
  // after it (MoonPlaceAt interpolates).
  std::vector<TargetPlace> moonTrack;
  double moonTrackStart = 0, moonTrackStep = 1.0 / 24.0;
  bool HasDarkness() const { return darkStart.has_value() && darkEnd.has_value(); }
};

// The night of the local date at the site.
NightPlan PlanNight(const PlanningSky& sky, const DateTime& localDate);

// The Moon's place of date at the UT Julian Day, from the night's track.
TargetPlace MoonPlaceAt(const NightPlan& night, double jd);

struct ObjectPlan {
  bool computed = false;  // false: no place (an orbit without its series)
  std::optional<double> rise, transit, set;
  bool alwaysUp = false;   // circumpolar: above the horizon all day
  bool neverUp = false;    // below the horizon all day
  double transitAltitudeDeg = 0;
  // Highest altitude during astronomical darkness and when; empty without
  // darkness.
  std::optional<double> bestJd;
  double bestAltitudeDeg = 0;
  // At the instant `nowJd` given to PlanObject.
  double altitudeNowDeg = 0, azimuthNowDeg = 0;  // azimuth from north through east
  double raHours = 0, decDeg = 0;                // place of date at the best time (or midnight)
  double magnitude = 0;                          // NaN when unknown
  double moonSeparationDeg = 0;                  // at the best time (or midnight)
  double moonIllumination = 0;                   // likewise
  // Above minAltitudeDeg at some moment of astronomical darkness.
  bool observable = false;
};

// Plans one object for the night; nowJd: the instant of "now" (UT JD).
ObjectPlan PlanObject(const PlanningSky& sky, const NightPlan& night, const SkyTarget& target,
                      double minAltitudeDeg, double nowJd);

// True altitude (degrees) of a place of date for the observer at the UT
// Julian Day, on the local mean sidereal time.
double AltitudeOfDate(const Observer& observer, double raHours, double decDeg, double jdUt);

// A target's true altitude over the night, from `fromJd` to `toJd` every
// stepMinutes (the last sample at toJd): the curve of an altitude plot.
// Empty when the target has no place.
struct AltitudeCurve {
  std::vector<double> jd;           // UT Julian Days
  std::vector<double> altitudeDeg;  // degrees
};
AltitudeCurve NightAltitudes(const PlanningSky& sky, const SkyTarget& target, double fromJd, double toJd,
                             double stepMinutes);

// Altitude (degrees) of a target at the UT Julian Day, for a curve of the
// night; NaN when it has no place.
double TargetAltitude(const PlanningSky& sky, const SkyTarget& target, double jdUt);

}  // namespace cv
