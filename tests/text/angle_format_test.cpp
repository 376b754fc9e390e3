/*
 * Checks the angle, time and date formatters against fixed texts. A table of cases runs every
 * formatter on a chosen input and converts its Latin-1 result to UTF-8 before comparing. Separate
 * tests pin the single degree byte, the 12-hour suffixes, whole-year dates, east and west
 * longitudes, and what happens on non-finite or huge inputs. Most cases sit at a rounding
 * boundary, to check the carry into the next minute, hour or day.
 */
#include "text/angle_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "text/latin1.h"

namespace cv {
namespace {

// Expected texts are written with "°" in UTF-8 and compared after converting
// the formatter's Latin-1 result.
struct FormatCase {
  const char* name;
  // A std::function holds either a formatter itself or a lambda. FormatTime12 is wrapped in a
  // lambda because it also takes suffix arguments, and the lambda lets the one-argument call use
  // their defaults.
  std::function<std::string(double)> format;
  double input;
  const char* expected;  // UTF-8
};

const FormatCase kCases[] = {
    {"RaHm", FormatRaHm, 5.5, "05:30.0"},
    {"RaHm", FormatRaHm, 23.9985, "00:00.0"},
    {"RaHm", FormatRaHm, 0.0999, "00:06.0"},
    {"RaHm", FormatRaHm, 0.09, "00:05.4"},
    {"RaHm", FormatRaHm, 12.9979, "12:59.9"},
    {"RaHm", FormatRaHm, 12.9985, "13:00.0"},
    {"RaHmMarked", FormatRaHmMarked, 5.5, "05h30.0m"},
    {"RaHmMarked", FormatRaHmMarked, 23.999, "00h00.0m"},
    {"Hms", FormatHms, 5.5, "05:30:00"},
    {"Hms", FormatHms, 1.99999, "01:59:59"},
    {"Hms", FormatHms, 0.0, "00:00:00"},
    {"Hms", FormatHms, 123.25, "123:15:00"},
    {"Dms", FormatDms, -7.5, "-07°30'00\""},
    {"Dms", FormatDms, 0.0, "+00°00'00\""},
    {"Dms", FormatDms, 45.99999, "+45°59'59\""},
    {"Dms", FormatDms, 12.3456, "+12°20'44\""},
    {"SignedDm", FormatSignedDm, 44.6, "+44°36'"},
    {"SignedDm", FormatSignedDm, -0.25, "-00°15'"},
    {"SignedDm", FormatSignedDm, 0.0, "+00°00'"},
    {"SignedDm", FormatSignedDm, 89.99, "+90°00'"},
    {"SignedDm", FormatSignedDm, 10.985, "+11°00'"},
    {"SignedDm", FormatSignedDm, 10.98, "+10°59'"},
    {"SignedDm", FormatSignedDm, -45.5, "-45°30'"},
    {"AzimuthDm", FormatAzimuthDm, 180.0, "180°00'"},
    {"AzimuthDm", FormatAzimuthDm, 359.995, "000°00'"},
    {"AzimuthDm", FormatAzimuthDm, 359.99, "359°59'"},
    {"AzimuthDm", FormatAzimuthDm, 5.25, "005°15'"},
    {"Time24", FormatTime24, 21.25, "21:15"},
    {"Time24", FormatTime24, 23.999, "23:59"},
    {"Time24", FormatTime24, 0.0, "00:00"},
    {"Time24", FormatTime24, 9.991, "09:59"},
    {"Time24", FormatTime24, 9.9917, "10:00"},
    {"Time12", [](double h) { return FormatTime12(h); }, 21.25, "09:15pm"},
    {"Time12", [](double h) { return FormatTime12(h); }, 0.5, "12:30am"},
    {"Time12", [](double h) { return FormatTime12(h); }, 12.0, "12:00pm"},
    {"Time12", [](double h) { return FormatTime12(h); }, 13.75, "01:45pm"},
    {"Time12", [](double h) { return FormatTime12(h); }, 11.5, "11:30am"},
    // Rounding up to the next minute moves into the other half of the day
    // instead of showing 12:00am before noon.
    {"Time12", [](double h) { return FormatTime12(h); }, 11.9999, "12:00pm"},
    {"Time12", [](double h) { return FormatTime12(h); }, 23.9999, "11:59pm"},
};

// Each failing case is reported with its name and input, and EXPECT keeps the loop going, so one
// failure does not hide the others.
TEST(AngleFormat, TableOfCases) {
  for (const auto& c : kCases)
    EXPECT_EQ(Latin1ToUtf8(c.format(c.input)), c.expected) << c.name << "(" << c.input << ")";
}

TEST(AngleFormat, DegreeSignIsTheSingleLatin1Byte) {
  const std::string t = FormatSignedDm(44.6);
  // Seven bytes: "+44", the degree sign as one byte at index 3, then "36'". A UTF-8 degree sign
  // would make it eight.
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(static_cast<unsigned char>(t[3]), 0xB0);
}

TEST(AngleFormat, Time12TakesTheStringTableSuffixes) {
  EXPECT_EQ(FormatTime12(21.25, "AM", "PM"), "09:15PM");
  EXPECT_EQ(FormatTime12(9.25, " vorm.", " nachm."), "09:15 vorm.");
}

TEST(AngleFormat, DatesShowTheWholeYear) {
  EXPECT_EQ(FormatDateYmd(1994, 1, 2), "1994/01/02");
  EXPECT_EQ(FormatDateYmd(2026, 12, 16), "2026/12/16");  // not 26/12/16
  EXPECT_EQ(FormatDateYmd(0, 12, 31), "0000/12/31");
  // A negative year keeps four digits after its minus sign, so -44 is written -0044.
  EXPECT_EQ(FormatDateYmd(-44, 3, 15), "-0044/03/15");
  EXPECT_EQ(FormatDateYmd(-4713, 1, 1), "-4713/01/01");
  EXPECT_EQ(FormatDateYmd(9999, 12, 31), "9999/12/31");
}

// Positive longitudes are west and negative ones east, and zero or a tiny west value prints as E.
// 63.5797 has 34.78 arc minutes, which round to 35'. 179.9999 and anything larger are held at 180°
// W.
TEST(AngleFormat, LongitudesSayEastOrWest) {
  // Halifax 63°34'47" W; Paris 2°20' E; the arc-minute rounding carries.
  EXPECT_EQ(FormatLongitudeDm(63.5797), "063\xB0" "35' W");
  EXPECT_EQ(FormatLongitudeDm(-2.3331), "002\xB0" "20' E");
  EXPECT_EQ(FormatLongitudeDm(-151.2831), "151\xB0" "17' E");
  EXPECT_EQ(FormatLongitudeDm(0.0), "000\xB0" "00' E");
  EXPECT_EQ(FormatLongitudeDm(0.004), "000\xB0" "00' E");
  EXPECT_EQ(FormatLongitudeDm(179.9999), "180\xB0" "00' W");
  EXPECT_EQ(FormatLongitudeDm(1e300), "180\xB0" "00' W");
}

// Any double, however absurd, yields a short text without undefined
// behaviour (the sanitizer build checks the float-to-int conversions).
TEST(AngleFormat, NonFiniteAndHugeInputsStayShortAndDefined) {
  // 2147483648 is one past the largest 32-bit int, and ±9.3e18 lie just beyond the 64-bit range,
  // so a plain cast of any of them to those types would overflow.
  const double inputs[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           1e300, -1e300, 9.3e18, -9.3e18, 2147483648.0,
                           std::numeric_limits<double>::denorm_min()};
  const std::function<std::string(double)> formats[] = {
      FormatRaHm, FormatRaHmMarked, FormatHms, FormatDms, FormatSignedDm,
      FormatAzimuthDm, FormatTime24, [](double h) { return FormatTime12(h); }};
  for (double x : inputs)
    for (const auto& f : formats) EXPECT_LE(f(x).size(), 40u) << x;
  EXPECT_EQ(FormatRaHm(std::numeric_limits<double>::quiet_NaN()), "00:00.0");
  EXPECT_EQ(FormatTime24(std::numeric_limits<double>::infinity()), "23:59");
  EXPECT_EQ(FormatTime12(-std::numeric_limits<double>::infinity()), "12:00am");
  EXPECT_EQ(Latin1ToUtf8(FormatAzimuthDm(1e300)), "000°00'");
}

}  // namespace
}  // namespace cv
