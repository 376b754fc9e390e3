// The rule string that closes a compiled zone file ("EST5EDT,M3.2.0,M11.1.0"):
// a standard time, optionally a daylight time and the two dates of the
// change, repeated every year. It gives local time after the file's last
// listed transition, so the far future follows the rules in force today.
//
// Offsets here are seconds EAST of Greenwich (the rule text itself counts
// hours west, "EST5" being UTC-5). Instants are seconds since 1970-01-01 UTC
// on the proleptic Gregorian calendar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cv {

// Local time type: the offset from UTC, daylight saving or not, and the
// abbreviation ("EDT"; "+03" where the rule has only numbers).
struct LocalTimeType {
  std::int32_t utcOffsetSeconds = 0;  // east of Greenwich
  bool dst = false;
  std::string abbreviation;
  bool operator==(const LocalTimeType&) const = default;
};

// One date of change: Jn (day 1..365, 29 February never counted), n (day
// 0..365, leap day counted) or Mm.w.d (day d of week w of month m, week 5 the
// last), at `secondsOfDay` local time (may be negative or beyond one day).
struct TzRuleDate {
  enum class Kind { kJulianNoLeap, kZeroBasedDay, kMonthWeekDay } kind = Kind::kMonthWeekDay;
  int day = 0;  // Jn / n: the day number; Mm.w.d: d (0 Sunday..6)
  int month = 0;
  int week = 0;
  std::int32_t secondsOfDay = 7200;
};

struct TzRule {
  LocalTimeType standard;
  bool hasDst = false;
  LocalTimeType daylight;
  TzRuleDate dstStart;  // in standard local time
  TzRuleDate dstEnd;    // in daylight local time
};

// Parses the rule text; nullopt for text that is not one (with the reason
// in `error`). An empty text is refused too: the caller decides what an
// empty rule means.
std::optional<TzRule> ParseTzRule(std::string_view text, std::string& error);

// The local time type in force at `utcSeconds`.
LocalTimeType TzRuleTypeAt(const TzRule& rule, std::int64_t utcSeconds);

// Days since 1970-01-01 of a proleptic Gregorian date, and back (any year
// that fits an int).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);

}  // namespace cv
