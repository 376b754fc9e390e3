// The site's clock: the offset of the observer's local time from UTC at any
// instant, and the system clock read as that local time.
//
// A place chosen from the city list (locationByCity = 1) keeps the time zone
// derived from its name and position (zone_table.h); its daylight saving
// follows the zone's rules for the date shown, past or future, and the
// settings' daylightSaving flag is kept equal to it. A place entered by hand
// (or a city no zone can be derived for) keeps its fixed standard offset
// (timeZone) and, for a hand-entered place, the user's daylight-saving
// switch; a city without a zone never gets daylight saving.
//
// The stored time of the settings is local civil time, as ever; only the
// offset between it and UTC comes from here.
#pragma once

#include <optional>
#include <string>

#include "astro/observer.h"
#include "clock/zone_table.h"
#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

struct SiteZone {
  enum class Kind {
    kManual,  // a place entered by hand: timeZone and the daylight-saving switch
    kZone,    // a listed city with its time zone
    kFixed,   // a listed city without a zone: timeZone all year
  } kind = Kind::kManual;
  std::string zone;    // kZone: "America/Halifax"
  std::string how;     // kZone: how it was derived; kFixed: why none was
  std::shared_ptr<const ZoneRules> rules;  // kZone
};

// The zone of the settings' place.
SiteZone SiteZoneOf(const Settings& s, ZoneDirectory& directory = ZoneDirectory::System());

// The local clock's offset at an instant: hours WEST of Greenwich (the total,
// daylight saving included) and whether daylight saving is in force (for a
// zone: as its file marks the local time type).
struct SiteOffset {
  double hoursWest = 0;
  bool daylightSaving = false;
  std::string abbreviation;  // kZone only ("ADT")
};
SiteOffset SiteOffsetAtUniversal(const SiteZone& zone, const Settings& s, const DateTime& ut);
SiteOffset SiteOffsetAtLocal(const SiteZone& zone, const Settings& s, const DateTime& local);

// Local time <-> UT at the site (to the minute; a local time that occurs
// twice is the first, one skipped by a change is read on the earlier clock).
DateTime SiteLocalToUniversal(const Settings& s, const DateTime& local);
DateTime SiteUniversalToLocal(const Settings& s, const DateTime& ut);

// For a city with a zone: daylightSaving := daylight saving in force at the
// stored time; for a city without one: daylightSaving := 0. A hand-entered
// place is left alone. True when the flag changed.
bool SyncDaylightSaving(Settings& s, ZoneDirectory& directory = ZoneDirectory::System());

// The observer of the settings (astro/observer.h) at the stored time: for a
// listed city its zone's standard offset and daylight saving then, so that
// rise and set times come out on the site's clock (timeZone is set so that
// timeZone - daylight saving is the clock's offset, whatever the zone calls
// standard); otherwise as stored.
Observer SiteObserver(const Settings& s);

// The system clock as UTC, to the minute.
DateTime SystemUniversalTime();

// The message when the system clock is outside those years; the chart keeps
// its stored time.
std::string ClockOutOfRangeText(const DateTime& ut);

// Seconds since 1970-01-01 UTC of a DateTime on the program's calendar
// (Julian before 1582 October 15), and back.
std::int64_t DateTimeToUnixSeconds(const DateTime& t);
DateTime UnixSecondsToDateTime(std::int64_t seconds);

}  // namespace cv
