#include "clock/site_clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "common/calendar.h"
#include "common/instant_place.h"
#include "settings/engine_options.h"
#include "astro/time_scales.h"

namespace cv {

namespace {

constexpr double kUnixEpochJulianDay = 2440587.5;

// Local time as seconds on the local clock since 1970-01-01 00:00.
std::int64_t LocalSeconds(const DateTime& t) { return DateTimeToUnixSeconds(t); }

SiteOffset FromType(const ZoneRules& rules, std::int64_t utc) {
  const LocalTimeType type = ZoneTypeAt(rules, utc);
  return SiteOffset{-type.utcOffsetSeconds / 3600.0, type.dst, type.abbreviation};
}

SiteOffset FixedOffset(const SiteZone& zone, const Settings& s) {
  const double west = std::isfinite(s.timeZone) ? s.timeZone : 0.0;
  if (zone.kind == SiteZone::Kind::kManual && s.daylightSaving != 0)
    return SiteOffset{west - 1.0, true, ""};
  return SiteOffset{west, false, ""};
}

}  // namespace

std::int64_t DateTimeToUnixSeconds(const DateTime& t) {
  return std::llround((DateTimeToJulianDay(t) - kUnixEpochJulianDay) * 86400.0);
}

DateTime UnixSecondsToDateTime(std::int64_t seconds) {
  return JulianDayToDateTime(kUnixEpochJulianDay + static_cast<double>(seconds) / 86400.0);
}

SiteZone SiteZoneOf(const Settings& s, ZoneDirectory& directory) {
  SiteZone z;
  if (s.locationByCity == 0) return z;
  std::string why;
  const std::optional<ZoneChoice> choice =
      directory.DeriveZone(s.cityName.Text(), s.latitude, s.longitude, s.timeZone, why);
  if (choice) {
    z.rules = directory.Rules(choice->zone);
    if (z.rules) {
      z.kind = SiteZone::Kind::kZone;
      z.zone = choice->zone;
      z.how = choice->how;
      return z;
    }
    why = "the zone file " + choice->zone + " cannot be read";
  }
  z.kind = SiteZone::Kind::kFixed;
  z.how = why;
  return z;
}

SiteOffset SiteOffsetAtUniversal(const SiteZone& zone, const Settings& s, const DateTime& ut) {
  if (zone.kind != SiteZone::Kind::kZone) return FixedOffset(zone, s);
  return FromType(*zone.rules, DateTimeToUnixSeconds(ut));
}

SiteOffset SiteOffsetAtLocal(const SiteZone& zone, const Settings& s, const DateTime& local) {
  if (zone.kind != SiteZone::Kind::kZone) return FixedOffset(zone, s);
  return FromType(*zone.rules, ZoneLocalToUtc(*zone.rules, LocalSeconds(local)));
}

DateTime SiteLocalToUniversal(const Settings& s, const DateTime& local) {
  const SiteZone zone = SiteZoneOf(s);
  const SiteOffset o = SiteOffsetAtLocal(zone, s, local);
  return JulianDayToDateTime(DateTimeToJulianDay(local) + o.hoursWest / 24.0);
}

DateTime SiteUniversalToLocal(const Settings& s, const DateTime& ut) {
  const SiteZone zone = SiteZoneOf(s);
  const SiteOffset o = SiteOffsetAtUniversal(zone, s, ut);
  return JulianDayToDateTime(DateTimeToJulianDay(ut) - o.hoursWest / 24.0);
}

bool SyncDaylightSaving(Settings& s, ZoneDirectory& directory) {
  const SiteZone zone = SiteZoneOf(s, directory);
  if (zone.kind == SiteZone::Kind::kManual) return false;
  const DateTime stored{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute};
  const std::uint8_t dst = SiteOffsetAtLocal(zone, s, stored).daylightSaving ? 1 : 0;
  if (s.daylightSaving == dst) return false;
  s.daylightSaving = dst;
  return true;
}

Observer SiteObserver(const Settings& s) {
  Observer o = ObserverFrom(s);
  const SiteZone zone = SiteZoneOf(s);
  if (zone.kind == SiteZone::Kind::kManual) return o;
  const SiteOffset offset = SiteOffsetAtLocal(
      zone, s, DateTime{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute});
  o.daylightSaving = offset.daylightSaving;
  o.timeZone = offset.hoursWest + (offset.daylightSaving ? 1.0 : 0.0);
  return o;
}

DateTime SystemUniversalTime() {
  using namespace std::chrono;
  const std::int64_t seconds =
      duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
  return UnixSecondsToDateTime(seconds - ((seconds % 60) + 60) % 60);
}

std::string ClockOutOfRangeText(const DateTime& ut) {
  char text[256];
  std::snprintf(text, sizeof text,
                "The system clock reads %04d-%02d-%02d %02d:%02d UTC,\r\noutside the years %d..%d "
                "the program accepts.\r\nThe chart keeps its stored time.",
                ut.year, ut.month, ut.day, ut.hour, ut.minute, kFirstYear, kLastYear);
  return text;
}

}  // namespace cv
