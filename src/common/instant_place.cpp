/*
 * Turns command-line text into a checked DateTime or a bounded number, with a one-line reason on
 * any refusal. ParseInstant first checks the shape, and any fault there gives the general form
 * message. It then tests the ranges in this order: year, month, day, the 1582 gap, hour, minute
 * and second, so the first rule broken is the one reported. The three place parsers are
 * ParseBoundedNumber with fixed limits.
 */
#include "common/instant_place.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace cv {
namespace {

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};

constexpr char kInstantForm[] = "wants YYYY-MM-DDTHH:MM[:SS] or \"YYYY-MM-DD HH:MM[:SS]\"";

// Reads `count` decimal digits at `pos`.
bool Digits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

std::string Range(const char* what, long lo, long hi) {
  return std::string(what) + " must be within " + std::to_string(lo) + ".." + std::to_string(hi);
}

// "-90", "0.5", "14": the shortest text of a limit.
std::string LimitText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

}  // namespace

bool ParseInstant(std::string_view text, DateTime& out, std::string& error) {
  std::size_t pos = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) pos = 1;
  std::size_t yearEnd = pos;
  while (yearEnd < text.size() && text[yearEnd] >= '0' && text[yearEnd] <= '9') ++yearEnd;
  const std::size_t yearDigits = yearEnd - pos;
  // After the year: "-MM-DD" + separator + "HH:MM", optionally ":SS".
  const std::size_t rest = text.size() - yearEnd;
  // "-MM-DD" (6) + separator (1) + "HH:MM" (5) make 12, and ":SS" adds 3 to make 15. For
  // "2024-03-15T21:30" the year has 4 digits and 12 characters follow it.
  if (yearDigits == 0 || (rest != 12 && rest != 15)) {
    error = kInstantForm;
    return false;
  }
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  const std::size_t m = yearEnd;
  // Index m + 6 is in bounds because at least 12 characters follow the year.
  const char sep = text[m + 6];
  if (text[m] != '-' || !Digits(text, m + 1, 2, month) || text[m + 3] != '-' || !Digits(text, m + 4, 2, day) ||
      (sep != 'T' && sep != 't' && sep != ' ') || !Digits(text, m + 7, 2, hour) || text[m + 9] != ':' ||
      !Digits(text, m + 10, 2, minute) || (rest == 15 && (text[m + 12] != ':' || !Digits(text, m + 13, 2, second)))) {
    error = kInstantForm;
    return false;
  }
  int year = 0;
  // More than four digits is refused before Digits runs, which also caps the year at 9999. The
  // lower bound is tested on the signed year, so -4714 is refused.
  if (yearDigits > 4 || !Digits(text, pos, yearDigits, year) || (negative ? -year : year) < kFirstYear) {
    error = Range("year", kFirstYear, kLastYear);
    return false;
  }
  if (negative) year = -year;
  if (month < 1 || month > 12) {
    error = Range("month", 1, 12);
    return false;
  }
  const int days = DaysInMonth(year, month);
  if (day < 1) {
    error = Range("day", 1, days);
    return false;
  }
  // "2023-02-29" gives "February 2023 has 28 days"; 1582 still uses the every-fourth-year rule
  // here.
  if (day > days) {
    error = std::string(kMonthNames[month - 1]) + " " + std::to_string(year) + " has " + std::to_string(days) +
            " days";
    return false;
  }
  if (year == 1582 && month == 10 && day >= 5 && day <= 14) {
    error = "October 5..14 1582 did not exist: the Gregorian calendar follows October 4 with October 15";
    return false;
  }
  // No lower checks are needed: two digits are never negative.
  if (hour > 23) {
    error = Range("hour", 0, 23);
    return false;
  }
  if (minute > 59) {
    error = Range("minute", 0, 59);
    return false;
  }
  if (second > 59) {
    error = Range("second", 0, 59);
    return false;
  }
  out = DateTime{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), static_cast<std::int16_t>(day),
                 static_cast<std::int16_t>(hour), static_cast<std::int16_t>(minute)};
  return true;
}

bool ParseBoundedNumber(std::string_view text, double lo, double hi, const char* what, double& out,
                        std::string& error) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes a '-' but not a '+'; a second sign stays an error.
  if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
  double value = 0;
  // A NaN is refused as not a number, while an infinity reaches the range check. For out-of-range
  // text such as "1e999", from_chars leaves `value` at 0, so that case is tested through `ec`.
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  if (begin == end || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range) ||
      std::isnan(value)) {
    error = "not a number";
    return false;
  }
  if (ec == std::errc::result_out_of_range || !std::isfinite(value) || value < lo || value > hi) {
    // %.10g prints the limits briefly: -90 appears as "-90", not "-90.000000".
    error = std::string(what) + " must be within " + LimitText(lo) + ".." + LimitText(hi);
    return false;
  }
  out = value;
  return true;
}

bool ParseLatitude(std::string_view text, double& degreesNorth, std::string& error) {
  return ParseBoundedNumber(text, -kLatitudeLimitDeg, kLatitudeLimitDeg, "latitude", degreesNorth, error);
}

bool ParseLongitudeWest(std::string_view text, double& degreesWest, std::string& error) {
  return ParseBoundedNumber(text, -kLongitudeLimitDeg, kLongitudeLimitDeg, "longitude", degreesWest, error);
}

bool ParseTimeZone(std::string_view text, double& hoursWest, std::string& error) {
  return ParseBoundedNumber(text, -kTimeZoneLimitHours, kTimeZoneLimitHours, "time zone", hoursWest, error);
}

}  // namespace cv
