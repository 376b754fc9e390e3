// Instants and places as typed on the tools' command lines: the calendar's
// month lengths (Julian up to 1582, Gregorian after, the ten dropped days of
// the reform) and the observer's ranges, each refusal naming its rule.
#include <gtest/gtest.h>

#include <string>

#include "common/instant_place.h"

namespace cv {
namespace {

// Date and time may be split by 'T', 't' or a space, and seconds are optional. Leap days follow
// the Julian rule through 1582-10-04 and the Gregorian rule from 1582-10-15. The year is
// astronomical, so 0 is 1 BC and -4713 is the lower bound.
TEST(ParseInstant, AcceptsBothFormsAndTheCalendarsLeapDays) {
  const struct {
    const char* text;
    DateTime expected;
  } cases[] = {
      {"2024-03-01T18:05", {2024, 3, 1, 18, 5}},
      {"2024-03-01 18:05", {2024, 3, 1, 18, 5}},
      {"2024-03-01t18:05", {2024, 3, 1, 18, 5}},
      {"2024-03-01T18:05:59", {2024, 3, 1, 18, 5}},  // seconds dropped, as the system clock's
      {"2024-02-29 00:00", {2024, 2, 29, 0, 0}},     // divisible by 4
      {"2000-02-29T12:00", {2000, 2, 29, 12, 0}},    // divisible by 400
      {"1500-02-29T00:00", {1500, 2, 29, 0, 0}},     // Julian: every fourth year
      {"1582-10-04T23:59", {1582, 10, 4, 23, 59}},   // the last Julian day
      {"1582-10-15T00:00", {1582, 10, 15, 0, 0}},    // the first Gregorian day
      {"0000-02-29T00:00", {0, 2, 29, 0, 0}},        // 1 BC, a Julian leap year
      {"-4713-01-01T12:00", {-4713, 1, 1, 12, 0}},   // Julian Day 0
      {"-44-03-15T12:00", {-44, 3, 15, 12, 0}},
      {"9999-12-31T23:59:00", {9999, 12, 31, 23, 59}},
  };
  // Each text must parse and match the expected fields exactly.
  for (const auto& c : cases) {
    DateTime dt;
    std::string error;
    EXPECT_TRUE(ParseInstant(c.text, dt, error)) << c.text << ": " << error;
    EXPECT_EQ(dt, c.expected) << c.text;
  }
}

TEST(ParseInstant, RefusalsNameTheRule) {
  // reason is matched as a substring with find, so the message may carry more text around the
  // rule.
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"2023-02-29T12:00", "February 2023 has 28 days"},
      {"1900-02-29T12:00", "February 1900 has 28 days"},  // Gregorian century
      {"2024-04-31T12:00", "April 2024 has 30 days"},
      {"2024-13-45 25:99", "month must be within 1..12"},
      {"2024-00-10T00:00", "month must be within 1..12"},
      {"2024-01-00T00:00", "day must be within 1..31"},
      {"2024-01-01T24:00", "hour must be within 0..23"},
      {"2024-01-01T23:60", "minute must be within 0..59"},
      {"2024-01-01T23:59:60", "second must be within 0..59"},
      {"1582-10-10T12:00", "October 5..14 1582 did not exist"},
      {"10000-01-01T00:00", "year must be within -4713..9999"},
      {"-4714-12-31T00:00", "year must be within -4713..9999"},
      {"2024-01-01", "wants YYYY-MM-DDTHH:MM[:SS]"},
      {"2024-1-01T00:00", "wants YYYY-MM-DDTHH:MM[:SS]"},
      {"2024-01-01X00:00", "wants YYYY-MM-DDTHH:MM[:SS]"},
      {"2024-01-01T00:00:", "wants YYYY-MM-DDTHH:MM[:SS]"},
      {" 2024-01-01T00:00", "wants YYYY-MM-DDTHH:MM[:SS]"},
      {"", "wants YYYY-MM-DDTHH:MM[:SS]"},
      {"-", "wants YYYY-MM-DDTHH:MM[:SS]"},
  };
  for (const auto& c : cases) {
    // dt starts from a known value, so a refusal that wrote any field shows as a change.
    DateTime dt{1, 2, 3, 4, 5};
    std::string error;
    EXPECT_FALSE(ParseInstant(c.text, dt, error)) << c.text;
    // For "2024-13-45 25:99" the message must contain at least the month rule, though day, hour
    // and minute are also out of range.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    EXPECT_EQ(dt, (DateTime{1, 2, 3, 4, 5})) << c.text << " changed the result on a refusal";
  }
}

// The three parsers share one signature, so one table drives them all through a function pointer.
TEST(ParsePlace, RangesOfTheObserversFields) {
  using Parser = bool (*)(std::string_view, double&, std::string&);
  const struct {
    Parser parse;
    const char* text;
    bool ok;
    double value;
    const char* reason;
  } cases[] = {
      {ParseLatitude, "-90", true, -90, ""},
      {ParseLatitude, "+44.6", true, 44.6, ""},
      {ParseLatitude, "4.46e1", true, 44.6, ""},
      {ParseLatitude, "91", false, 0, "latitude must be within -90..90"},
      {ParseLatitude, "-90.0001", false, 0, "latitude must be within -90..90"},
      {ParseLatitude, "nan", false, 0, "not a number"},
      {ParseLatitude, "1e999", false, 0, "latitude must be within -90..90"},
      {ParseLatitude, "12abc", false, 0, "not a number"},
      {ParseLatitude, "", false, 0, "not a number"},
      {ParseLatitude, "+-3", false, 0, "not a number"},
      {ParseLongitudeWest, "180", true, 180, ""},
      {ParseLongitudeWest, "-151.2", true, -151.2, ""},
      {ParseLongitudeWest, "400", false, 0, "longitude must be within -180..180"},
      {ParseTimeZone, "-14", true, -14, ""},  // Kiribati, UTC+14
      {ParseTimeZone, "5.5", true, 5.5, ""},
      {ParseTimeZone, "99", false, 0, "time zone must be within -14..14"},
  };
  for (const auto& c : cases) {
    double v = 0;
    std::string error;
    // On success the value is compared with EXPECT_DOUBLE_EQ, a tolerance of a few units in the
    // last place, so "4.46e1" must land on 44.6. On failure only the message is checked, and v is
    // not.
    EXPECT_EQ(c.parse(c.text, v, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    } else {
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
  }
}

}  // namespace
}  // namespace cv
