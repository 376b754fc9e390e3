// The closing rule of zone files: transitions worked out by hand from the
// published rules (US: second Sunday of March / first Sunday of November at
// 02:00; Australia east: first Sunday of October 02:00 / first Sunday of
// April 03:00), and texts that are not rules.
#include <gtest/gtest.h>

#include "clock/tz_rule.h"

namespace cv {
namespace {

std::int64_t Utc(int y, int mo, int d, int h, int mi, int s = 0) {
  return DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

TEST(TzRule, ChangesAtTheRuleDates) {
  struct Case {
    const char* rule;
    std::int64_t utc;
    int offsetMinutes;
    bool dst;
    const char* abbreviation;
  };
  const Case cases[] = {
      // 2030 March 10 is the second Sunday: 02:00 EST = 07:00 UTC.
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2030, 3, 10, 6, 59, 59), -300, false, "EST"},
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2030, 3, 10, 7, 0), -240, true, "EDT"},
      // 2030 November 3 is the first Sunday: 02:00 EDT = 06:00 UTC.
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2030, 11, 3, 5, 59), -240, true, "EDT"},
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2030, 11, 3, 6, 0), -300, false, "EST"},
      // Southern summer spans the new year. 2024 April 7 03:00 AEDT = April 6 16:00 UTC;
      // October 6 02:00 AEST = October 5 16:00 UTC.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2024, 1, 15, 0, 0), 660, true, "AEDT"},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2024, 4, 6, 15, 59), 660, true, "AEDT"},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2024, 4, 6, 16, 0), 600, false, "AEST"},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2024, 10, 5, 16, 0), 660, true, "AEDT"},
      // Numeric names, half hours, fifth week = last week (2024 March 31).
      {"<+0545>-5:45", Utc(2024, 7, 1, 0, 0), 345, false, "+0545"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2024, 3, 31, 0, 59), 60, false, "CET"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2024, 3, 31, 1, 0), 120, true, "CEST"},
      // Daylight time all year (start day 0, end after the last day).
      {"EST5EDT4,0/0,J365/25", Utc(2024, 8, 1, 0, 0), -240, true, "EDT"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto rule = ParseTzRule(c.rule, error);
    ASSERT_TRUE(rule) << c.rule << ": " << error;
    const LocalTimeType t = TzRuleTypeAt(*rule, c.utc);
    EXPECT_EQ(t.utcOffsetSeconds, c.offsetMinutes * 60) << c.rule << " at " << c.utc;
    EXPECT_EQ(t.dst, c.dst) << c.rule << " at " << c.utc;
    EXPECT_EQ(t.abbreviation, c.abbreviation) << c.rule;
  }
}

TEST(TzRule, RefusesTextThatIsNotARule) {
  for (const char* text : {"", "E5", "EST", "EST5EDT", "EST5EDT,M3.2.0", "EST5EDT,M13.1.0,M11.1.0",
                           "EST5EDT,M3.6.0,M11.1.0", "EST5EDT,J0,J365", "EST99", "<+05", "EST5EDT,M3.2.0,M11.1.0x",
                           "EST5EDT,M3.2.0/200,M11.1.0"}) {
    std::string error;
    EXPECT_FALSE(ParseTzRule(text, error)) << '"' << text << '"';
  }
}

TEST(TzRule, CivilDaysRoundTrip) {
  // 1970-01-01 is day 0; 2000-03-01 is day 11017; 1582-10-15 (Gregorian) is -141427.
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
  EXPECT_EQ(DaysFromCivil(1582, 10, 15), -141427);
  for (std::int64_t d : {-2000000LL, -141427LL, -1LL, 0LL, 11016LL, 2932896LL}) {
    std::int64_t y = 0;
    int m = 0, day = 0;
    CivilFromDays(d, y, m, day);
    EXPECT_EQ(DaysFromCivil(y, m, day), d);
  }
}

}  // namespace
}  // namespace cv
