/*
 * Routes each rise/set question of the information windows to the engine and turns the results
 * into display lines. ObjectRiseSet picks the engine entry point by target: the Sun is asked as a
 * body with 0.5 as the extra argument, and the three twilight targets map to one Twilight kind.
 * The formatters read the result's computed flag and status. RiseSetLinesOf serves objects,
 * TwilightLinesOf serves twilight, and MoonEveningLinesOf combines two days' Moon results.
 */
#include "objinfo/object_riseset.h"

#include <cmath>

#include "astro/observer.h"
#include "settings/engine_options.h"
#include "clock/site_clock.h"
#include "text/angle_format.h"

namespace cv {

RiseSetResult ObjectRiseSet(const Settings& s, const PlanetaryTerms* terms, EpochCaches* caches,
                            const DateTime& localDate, const RiseSetQuestion& q) {
  // Planet, Sun and twilight questions need both pointers; fixed positions and the Moon are
  // answered without them.
  const bool engine = terms != nullptr && caches != nullptr;
  const RiseSetOptions options = RiseSetOptionsFrom(s);
  const Observer observer = SiteObserver(s);
  RiseSetResult none;
  none.computed = false;
  switch (q.target) {
    case RiseSetTarget::kFixed:
      return FixedObjectRiseSet(options, q.raHours, q.decDeg, localDate, observer, 0.0);
    case RiseSetTarget::kMoon:
      return MoonRiseSet(localDate, observer);
    case RiseSetTarget::kBody:
      if (!engine) return none;
      return BodyRiseSet(options, *terms, *caches, s.orbits, localDate, observer, q.bodyCode, 0.0);
    case RiseSetTarget::kSun:
      if (!engine) return none;
      return BodyRiseSet(options, *terms, *caches, s.orbits, localDate, observer, kRiseSetSun, 0.5);
    case RiseSetTarget::kCivilTwilight:
    case RiseSetTarget::kNauticalTwilight:
    case RiseSetTarget::kAstronomicalTwilight: {
      if (!engine) return none;
      const Twilight kind = q.target == RiseSetTarget::kCivilTwilight      ? Twilight::kCivil
                            : q.target == RiseSetTarget::kNauticalTwilight ? Twilight::kNautical
                                                                           : Twilight::kAstronomical;
      return TwilightRiseSet(options, *terms, *caches, localDate, observer, kind);
    }
  }
  // Reached only for a target value outside the listed cases, which then reports computed = false.
  return none;
}

std::string ClockTimeText(const Settings& s, double hours) {
  // A non-finite hour value is shown as midnight rather than passed on to the formatters.
  if (!std::isfinite(hours)) hours = 0.0;
  // Only the value 1 selects the 24-hour clock; any other setting gives the 12-hour form.
  return s.clock24h == 1 ? FormatTime24(hours) : FormatTime12(hours);
}

RiseSetLines RiseSetLinesOf(const Settings& s, const RiseSetResult& r) {
  RiseSetLines lines;
  if (!r.computed) return lines;
  // Both lines are built up front. A missing time falls back to 0.0, and statuses that do not use
  // that line discard it in the switch.
  const std::string rise = "Rises at " + ClockTimeText(s, r.rise.value_or(0.0));
  const std::string set = "Sets at " + ClockTimeText(s, r.set.value_or(0.0));
  switch (r.status) {
    case kRisesAndSets: lines = {rise, set}; break;
    case kNeverSets: lines.rise = "Object Never Sets"; break;
    case kNeverRises: lines.rise = "Object Never Rises"; break;
    case kMoonSetsOnly: lines = {"Moon Does Not Rise", set}; break;
    case kMoonRisesOnly: lines = {rise, "Moon Does Not Set"}; break;
    default: break;
  }
  return lines;
}

RiseSetLines MoonEveningLinesOf(const Settings& s, const RiseSetResult& today,
                                const RiseSetResult& tomorrow, double nowHours) {
  RiseSetLines lines = RiseSetLinesOf(s, today);
  if (!today.computed || !tomorrow.computed) return lines;
  auto add = [&](std::string& line, const std::optional<double>& event, const std::optional<double>& next) {
    // An event still ahead of nowHours keeps its line unchanged. With nowHours 22.0, a set at 0.32
    // counts as past, so tomorrow's set time is appended.
    if (event && *event >= nowHours) return;  // still to come tonight
    if (!next) return;
    line += "; next " + ClockTimeText(s, *next) + " tomorrow";
  };
  add(lines.rise, today.rise, tomorrow.rise);
  add(lines.set, today.set, tomorrow.set);
  return lines;
}

RiseSetLines TwilightLinesOf(const Settings& s, const RiseSetResult& r) {
  RiseSetLines lines;
  if (!r.computed) return lines;
  switch (r.status) {
    case kRisesAndSets:
      lines = {"Begins at " + ClockTimeText(s, r.rise.value_or(0.0)),
               "Ends at " + ClockTimeText(s, r.set.value_or(0.0))};
      break;
    case kNeverSets: lines.rise = "Always in Twilight"; break;
    case kNeverRises: lines.rise = "Never in Twilight"; break;
    default: break;
  }
  return lines;
}

}  // namespace cv
