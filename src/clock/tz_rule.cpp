/*
 * Parses the rule string of a zone file into a standard time and an optional daylight time with
 * two yearly dates of change. It finds the local time type at a UTC instant by working out, for
 * that instant's year, the UTC moments of both changes. RuleCursor reads the text left to right
 * and each method consumes only what it accepts, so ParseTzRule must call them in the order of the
 * rule's fields. DaysFromCivil and CivilFromDays link the rule's calendar dates with day counts
 * since 1970.
 */
#include "clock/tz_rule.h"

#include <cctype>

namespace cv {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonthGregorian(std::int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// A reader over the rule text.
class RuleCursor {
 public:
  explicit RuleCursor(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  // Returns false without moving when the next character is not c, so optional parts can be tried
  // with it.
  bool Take(char c) {
    if (Peek() != c || AtEnd()) return false;
    ++pos_;
    return true;
  }
  // A zone abbreviation: three or more letters, or <...> of letters, digits
  // and signs.
  bool Name(std::string& out) {
    out.clear();
    if (Take('<')) {
      while (!AtEnd() && Peek() != '>') {
        const char c = Peek();
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-') return false;
        out += c;
        ++pos_;
      }
      return Take('>') && !out.empty();
    }
    while (!AtEnd() && std::isalpha(static_cast<unsigned char>(Peek()))) out += text_[pos_++];
    return out.size() >= 3;
  }
  // Up to `maxDigits` decimal digits, at least one.
  bool Number(int maxDigits, int& out) {
    out = 0;
    int digits = 0;
    // Stops at maxDigits even when more digits follow, leaving them for the next read.
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek())) && digits < maxDigits) {
      out = out * 10 + (text_[pos_++] - '0');
      ++digits;
    }
    return digits > 0;
  }
  // [+-]hh[:mm[:ss]] with hours up to maxHours, as signed seconds.
  bool Duration(int maxHours, std::int32_t& seconds) {
    int sign = 1;
    if (Take('-'))
      sign = -1;
    else
      Take('+');
    int h = 0, m = 0, s = 0;
    // Hours take up to three digits so that a time of change up to 167 hours can be read.
    if (!Number(3, h) || h > maxHours) return false;
    if (Take(':')) {
      if (!Number(2, m) || m > 59) return false;
      if (Take(':') && (!Number(2, s) || s > 59)) return false;
    }
    // "5" gives 18000 and "-3:30" gives -12600.
    seconds = sign * (h * 3600 + m * 60 + s);
    return true;
  }
  bool Date(TzRuleDate& d) {
    if (Take('J')) {
      d.kind = TzRuleDate::Kind::kJulianNoLeap;
      if (!Number(3, d.day) || d.day < 1 || d.day > 365) return false;
    } else if (Take('M')) {
      d.kind = TzRuleDate::Kind::kMonthWeekDay;
      if (!Number(2, d.month) || d.month < 1 || d.month > 12) return false;
      if (!Take('.') || !Number(1, d.week) || d.week < 1 || d.week > 5) return false;
      // d is the weekday, 0 (Sunday) to 6; week 5 means the last such weekday of the month.
      if (!Take('.') || !Number(1, d.day) || d.day > 6) return false;
    } else {
      d.kind = TzRuleDate::Kind::kZeroBasedDay;
      if (!Number(3, d.day) || d.day > 365) return false;
    }
    // Without a "/time" part the change happens at 02:00 local time.
    d.secondsOfDay = 7200;
    if (Take('/')) return Duration(167, d.secondsOfDay);
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Days since 1970-01-01 of the rule date in year `y`.
std::int64_t RuleDay(const TzRuleDate& d, std::int64_t y) {
  const std::int64_t jan1 = DaysFromCivil(y, 1, 1);
  switch (d.kind) {
    case TzRuleDate::Kind::kJulianNoLeap:
      // Jn never counts 29 February, so in a leap year days from 60 on move one later: J60 is
      // always 1 March.
      return jan1 + d.day - 1 + (IsLeap(y) && d.day >= 60 ? 1 : 0);
    case TzRuleDate::Kind::kZeroBasedDay:
      return jan1 + d.day;
    case TzRuleDate::Kind::kMonthWeekDay:
    default: {
      const std::int64_t first = DaysFromCivil(y, d.month, 1);
      // Weekday of the 1st, 0 Sunday to 6 Saturday; day 0 was a Thursday, hence +4, and the second
      // modulo keeps days before 1970 non-negative.
      const int firstWeekday = static_cast<int>(((first + 4) % 7 + 7) % 7);  // 1970-01-01: Thursday
      // Example M3.2.0 in 2024: 1 March was a Friday (5), so day = 1 + (0 - 5 + 7) % 7 + 7 = 10,
      // the second Sunday. Week 5 may run past the month's end and is then stepped back a week at
      // a time.
      int day = 1 + (d.day - firstWeekday + 7) % 7 + 7 * (d.week - 1);
      while (day > DaysInMonthGregorian(y, d.month)) day -= 7;
      return first + day - 1;
    }
  }
}

}  // namespace

std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March so the leap day falls last; an era is 400 years of 146097 days.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 makes 1970-01-01 day zero: for (1970, 1, 1) y becomes 1969, era 4, doe 135080, and 4 *
  // 146097 + 135080 is 719468.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& year, int& month, int& day) {
  // The same March-based eras run backwards; subtracting 146096 first makes the era division round
  // down for days before the epoch.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

std::optional<TzRule> ParseTzRule(std::string_view text, std::string& error) {
  RuleCursor c(text);
  TzRule r;
  std::int32_t westSeconds = 0;
  if (!c.Name(r.standard.abbreviation) || !c.Duration(24, westSeconds)) {
    error = "time zone rule: no standard time";
    return std::nullopt;
  }
  // The text counts hours west, the type seconds east: "EST5" becomes -18000.
  r.standard.utcOffsetSeconds = -westSeconds;
  if (c.AtEnd()) return r;
  r.hasDst = true;
  r.daylight.dst = true;
  if (!c.Name(r.daylight.abbreviation)) {
    error = "time zone rule: no daylight time name";
    return std::nullopt;
  }
  // With no daylight offset given, daylight time is one hour ahead of standard.
  r.daylight.utcOffsetSeconds = r.standard.utcOffsetSeconds + 3600;
  if (c.Peek() != ',' && !c.AtEnd()) {
    if (!c.Duration(24, westSeconds)) {
      error = "time zone rule: bad daylight offset";
      return std::nullopt;
    }
    r.daylight.utcOffsetSeconds = -westSeconds;
  }
  // Once a daylight name is given both dates are required, and nothing may follow them.
  if (!c.Take(',') || !c.Date(r.dstStart) || !c.Take(',') || !c.Date(r.dstEnd) || !c.AtEnd()) {
    error = "time zone rule: bad dates of change";
    return std::nullopt;
  }
  return r;
}

LocalTimeType TzRuleTypeAt(const TzRule& rule, std::int64_t utcSeconds) {
  if (!rule.hasDst) return rule.standard;
  // Floor division on the standard clock, so instants before 1970 land on the right day.
  const std::int64_t localDays =
      (utcSeconds + rule.standard.utcOffsetSeconds) / kSecondsPerDay -
      ((utcSeconds + rule.standard.utcOffsetSeconds) % kSecondsPerDay < 0 ? 1 : 0);
  std::int64_t year = 0;
  int month = 0, day = 0;
  CivilFromDays(localDays, year, month, day);
  // Start is stated on the standard clock and end on the daylight clock, so each uses its own
  // offset: EST5EDT,M3.2.0,M11.1.0 in 2024 starts 10 March 07:00 UTC and ends 3 November 06:00
  // UTC.
  const std::int64_t start = RuleDay(rule.dstStart, year) * kSecondsPerDay +
                             rule.dstStart.secondsOfDay - rule.standard.utcOffsetSeconds;
  const std::int64_t end = RuleDay(rule.dstEnd, year) * kSecondsPerDay +
                           rule.dstEnd.secondsOfDay - rule.daylight.utcOffsetSeconds;
  bool dst;
  // When the start falls after the end in the year, daylight time is everything outside the
  // interval from end to start.
  if (start < end)
    dst = utcSeconds >= start && utcSeconds < end;  // northern: summer inside the year
  else
    dst = !(utcSeconds >= end && utcSeconds < start);  // southern: summer across new year
  return dst ? rule.daylight : rule.standard;
}

}  // namespace cv
