// Rise and set of an identified object, and the two lines the Identify window
// and the Sun and Moon data dialog show for them. Every rise/set question of
// the object-information windows goes through ObjectRiseSet, so the engine's
// entry points are called from one place.
#pragma once

#include <string>

#include "astro/epoch_cache.h"
#include "astro/planet_terms.h"
#include "astro/riseset.h"
#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

// What to ask about: a fixed position, a planet or orbit entry by its body
// code, the Sun, the Moon, or the Sun lowered for twilight.
enum class RiseSetTarget { kFixed, kBody, kSun, kMoon, kCivilTwilight, kNauticalTwilight, kAstronomicalTwilight };

struct RiseSetQuestion {
  RiseSetTarget target = RiseSetTarget::kFixed;
  double raHours = 0, decDeg = 0;  // kFixed: catalogue position (J2000.0)
  int bodyCode = 0;                // kBody: 0..7 planets, 10..59 orbit entries
};

// Rise and set for the local date `localDate` at the place of `settings`.
// `terms` and `caches` may be null: then only fixed positions and the Moon
// are answered and the rest reports computed = false.
RiseSetResult ObjectRiseSet(const Settings& settings, const PlanetaryTerms* terms, EpochCaches* caches,
                            const DateTime& localDate, const RiseSetQuestion& question);

// A time of day (hours after local midnight) as the clock setting shows it:
// "21:15" on the 24-hour clock, else "09:15pm".
std::string ClockTimeText(const Settings& settings, double hours);

struct RiseSetLines {
  std::string rise;  // control 30 of Identify, the left text of a Sun and Moon pair
  std::string set;   // control 31, the right text
};

// The lines of a rise/set status (0..4): "Rises at 06:12" / "Sets at
// 18:40", "Object Never Sets", "Object Never Rises", "Moon Does Not Rise",
// "Moon Does Not Set". A result that could not be computed shows two empty
// lines.
RiseSetLines RiseSetLinesOf(const Settings& settings, const RiseSetResult& result);

// The Moon's lines for an evening (local time from noon on): the day's
// lines, and after a rise or set that is already past (or does not happen
// that day), the coming night's one from the next day's result:
// "Sets at 12:19am; next 01:05am tomorrow". `nowHours`: the local time shown.
RiseSetLines MoonEveningLinesOf(const Settings& settings, const RiseSetResult& today,
                                const RiseSetResult& tomorrow, double nowHours);

// Twilight lines: "Begins at" / "Ends at", "Always in Twilight", "Never in
// Twilight".
RiseSetLines TwilightLinesOf(const Settings& settings, const RiseSetResult& result);

}  // namespace cv
