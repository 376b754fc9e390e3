// Rise, set and transit times for one local calendar day, and twilight.
//
// Fixed objects and solar-system bodies: the method of J. Meeus, Astronomical
// Algorithms (1991), chapter 14 (15 in later editions): positions for the day
// before, the day and the day after, interpolated, each time corrected by one
// Newton step. The Moon: an hour-by-hour scan of its altitude, quadratic
// within each hour, with a short lunar series, brackets each crossing, which
// is then found on the full lunar theory (topocentric apparent place, the
// Moon's upper limb on the horizon lowered 34' by refraction). Twilight: the
// Sun's rise and set for a lowered horizon.
//
// The searches run on places of date: each body's place belongs to the UT
// instant it was asked for (its theory evaluated at that instant's TT),
// without the precession to the display; fixed objects and comet/asteroid
// places (J2000.0) are precessed to the date first. Sidereal time is that of UT.
//
// Times are hours after local midnight, local clock time (standard time, or
// daylight-saving time when the observer's daylightSaving flag is set).
// The observer's latitude in degrees north positive, longitude in degrees
// WEST positive, time zone in hours WEST of Greenwich (standard time).
#pragma once

#include <optional>

#include "astro/epoch_cache.h"
#include "astro/observer.h"
#include "astro/orbits.h"  // OrbitTable
#include "astro/planet_terms.h"
#include "common/datetime.h"

namespace cv {

enum RiseSetStatus : int {
  kRisesAndSets = 0,     // both times filled
  kNeverSets = 1,        // above the horizon altitude all day
  kNeverRises = 2,       // below the horizon altitude all day
  kMoonSetsOnly = 3,     // (Moon) sets but does not rise that day
  kMoonRisesOnly = 4,    // (Moon) rises but does not set that day
};

struct RiseSetResult {
  int status = kNeverRises;
  std::optional<double> rise;  // hours after local midnight; empty when there is no rise
  std::optional<double> set;   // likewise
  // False when no position could be computed (an unknown body code, an
  // unusable orbit entry, orbits without the planetary series, or values
  // that are not numbers); status is then kNeverRises with no times.
  bool computed = true;
};

// The options the searches use, resolved once by the caller: the places'
// options (precessToDisplay is not used: the searches take places of date)
// and whether the horizon is lowered by refraction.
struct RiseSetOptions {
  SolarSystemOptions bodies;
  bool refraction = false;
};

// Result of RiseTransitSet: fractions of a day (from the reference instant)
// times 2 pi.
struct RiseTransitSetAngles {
  double rise = 0, transit = 0, set = 0;
  int status = kNeverRises;  // 0..2
};

// Meeus' method for one day. t0: Julian centuries (UT) of the reference
// instant; placesLateSeconds: how much later than the UT instants t0 - 1 day,
// t0, t0 + 1 day the three places are tabulated (Delta T for places given at
// 0h TD as in the book; 0 for places of those UT instants, as the searches
// below give them); ra[0..2], dec[0..2]: the places (radians, equator and
// equinox of date) one day before, at and one day after; h0: altitude of the
// horizon (radians); longitudeWest, latitude: radians. Right ascensions are
// unwrapped around the middle one before interpolating (a day that crosses
// 0h interpolates correctly). Inputs that are not numbers give kNeverRises.
RiseTransitSetAngles RiseTransitSet(double t0, double placesLateSeconds, const double ra[3],
                                    const double dec[3], double h0, double longitudeWest,
                                    double latitude);

// A star or deep-sky object at its catalogue place (raHours, decDeg, J2000.0)
// on the local date (year, month, day of `localDate`; hour and minute
// ignored), precessed to the date. diameterDeg: apparent diameter (0 for
// stars; it lowers the horizon by its half), with 0.5667 deg of refraction
// more when options.refraction is set.
RiseSetResult FixedObjectRiseSet(const RiseSetOptions& options, double raHours, double decDeg,
                                 const DateTime& localDate, const Observer& observer,
                                 double diameterDeg);

// Body codes of BodyRiseSet.
inline constexpr int kRiseSetMoon = 8;
inline constexpr int kRiseSetSun = 9;
inline constexpr int kRiseSetFirstOrbit = 10;  // orbit entry k has code k + 9

// A solar-system body on the local date: code 0..7 the planets Mercury..Pluto,
// 8 the Moon, 9 the Sun, 10..59 orbit entries 1..50 of `orbits`. The places
// come from the apparent-place chain (and OrbitPosition), one per instant,
// the matching epoch cache invalidated before each. diameterDeg as for fixed
// objects (0.5 for the Sun). The Moon (code 8) is found as MoonRiseSet finds
// it, statuses 0..4, on the engine's own topocentric place (the options'
// accuracy) with its semidiameter of the instant, diameterDeg lowering the
// horizon further.
RiseSetResult BodyRiseSet(const RiseSetOptions& options, const PlanetaryTerms& terms,
                          EpochCaches& caches, const OrbitTable& orbits, const DateTime& localDate,
                          const Observer& observer, int code, double diameterDeg);

enum class Twilight { kCivil, kNautical, kAstronomical };

// Beginning (rise) and end (set) of twilight: the Sun's rise and set with the
// horizon lowered by 6, 12 or 18 degrees (plus refraction when on). Status 1:
// the Sun stays above that altitude all day; 2: below it all day.
RiseSetResult TwilightRiseSet(const RiseSetOptions& options, const PlanetaryTerms& terms,
                              EpochCaches& caches, const DateTime& localDate,
                              const Observer& observer, Twilight kind);

// Place of the Moon by a short series, for rise and set: `days` of TT from
// J2000.0. ra, dec in radians (ra not reduced, equinox of date), distance in
// Earth radii.
struct MoonRiseSetPlace {
  double ra = 0, dec = 0, distance = 0;
};
MoonRiseSetPlace MoonForRiseSet(double days);

// The Moon on the local date: statuses 0..4. An hour-by-hour scan with the
// short series above (on TT; sidereal time on UT) brackets each crossing, from
// an hour before local midnight to an hour after the next; each is then
// found by secant steps on the lunar theory of moon.h, which needs no series
// files: the Moon's centre at the topocentric altitude -34' less its
// semidiameter of that instant, against the apparent sidereal time. Events
// are kept when they fall within the day [0, 24) hours, to the second (the
// display rounds them to the minute).
RiseSetResult MoonRiseSet(const DateTime& localDate, const Observer& observer);

}  // namespace cv
