// Wire texts of the LX200 exchanges and the reply parsers, from the command
// set's documented formats and worked examples.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "telescope/lx200.h"

namespace cv {
namespace {

// The single byte 0xDF that every expected wire text puts between degrees and minutes.
const std::string kDeg = "\xDF";

// Hours are written as HH:MM.M. A carry to 24 h wraps to 00: 23.9995 h is 1439.97 min, which
// rounds to 1440.0 and becomes 00:00.0. Negative hours wrap the same way, so -1 gives 23:00.0, and
// NaN gives 00:00.0.
TEST(Lx200Format, RightAscensionRoundsAndCarries) {
  struct Case {
    double hours;
    const char* text;
  } cases[] = {
      {0.5, "00:30.0"},     {23.9995, "00:00.0"}, {5.999, "06:00.0"}, {5.998, "05:59.9"},
      {12.575, "12:34.5"},  {18.6157, "18:36.9"}, {24.0, "00:00.0"},  {-1.0, "23:00.0"},
      {std::nan(""), "00:00.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLx200Ra(c.hours), c.text) << "ra " << c.hours;
}

// Declination keeps its sign even at zero degrees (-0.5 gives -00 30). It rounds and carries into
// the degrees: 45.99 is 45° 59.4', which becomes +46 00. Values past the pole are held at ±90.
// Longitude wraps into 0..360 with three digits. The zone texts match subtracting an hour for
// daylight saving, then truncating toward zero: 3.5 becomes 2.5, written +02, and -5.5 becomes
// -6.5, written -06.
TEST(Lx200Format, DeclinationLatitudeLongitudeAndZone) {
  EXPECT_EQ(FormatLx200Dec(-0.5), "-00" + kDeg + "30");
  EXPECT_EQ(FormatLx200Dec(45.99), "+46" + kDeg + "00");
  EXPECT_EQ(FormatLx200Dec(38.7836), "+38" + kDeg + "47");
  EXPECT_EQ(FormatLx200Dec(0.0), "+00" + kDeg + "00");
  EXPECT_EQ(FormatLx200Dec(-89.999), "-90" + kDeg + "00");
  EXPECT_EQ(FormatLx200Dec(1e300), "+90" + kDeg + "00");

  EXPECT_EQ(FormatLx200Longitude(63.6), "063" + kDeg + "36");
  EXPECT_EQ(FormatLx200Longitude(359.995), "000" + kDeg + "00");
  EXPECT_EQ(FormatLx200Longitude(-7.25), "352" + kDeg + "45");  // 7.25 degrees east

  EXPECT_EQ(FormatLx200TimeZone(3.5, true), "+02");
  EXPECT_EQ(FormatLx200TimeZone(-5, false), "-05");
  EXPECT_EQ(FormatLx200TimeZone(-5.5, true), "-06");
  EXPECT_EQ(FormatLx200TimeZone(0.5, true), "+00");  // -0.5 truncates to 0

  // The fields run year, month, day, hour, minute, second. The date is written month first with a
  // two-digit year.
  const ClockTime t{2026, 12, 16, 9, 5, 7};
  EXPECT_EQ(FormatLx200Time(t), "09:05:07");
  EXPECT_EQ(FormatLx200Date(t), "12/16/26");
  EXPECT_EQ(FormatLx200Date(ClockTime{2000, 1, 2, 0, 0, 0}), "01/02/00");
}

// Both the short reply HH:MM.M# and the long reply HH:MM:SS# are accepted. Each needs the #
// terminator, in-range hours and minutes, and exactly the digits its format has.
TEST(Lx200Parse, RightAscensionReplies) {
  struct Case {
    std::string reply;
    bool ok;
    double hours;
  } cases[] = {
      {"12:34.5#", true, 12.575},
      {"00:00.0#", true, 0.0},
      {"23:59.9#", true, 23.0 + 59.9 / 60},
      {"18:37:54#", true, 18.0 + 37.0 / 60 + 54.0 / 3600},  // long format
      {"12:34:56", false, 0},                                 // no terminator
      {"24:00.0#", false, 0},                                 // out of range
      {"1x:34.5#", false, 0},
      {"12:3a.5#", false, 0},
      {"12:34.5", false, 0},
      {"12:34.56#", false, 0},
      {"12:34:5x#", false, 0},
      {"12:61:00#", false, 0},
      {"", false, 0},
      {"#", false, 0},
  };
  // The value is checked only when parsing succeeds, so it is left unspecified on failure.
  for (const auto& c : cases) {
    double h = -1;
    EXPECT_EQ(ParseLx200Ra(c.reply, h), c.ok) << "reply '" << c.reply << "'";
    if (c.ok) {
      EXPECT_NEAR(h, c.hours, 1e-9) << "reply '" << c.reply << "'";
    }
  }
}

// A leading space counts as plus. Any of the three separators may follow the degrees, but seconds
// must follow a colon. Example: -10°00:36 is -(10 + 36/3600) = -10.01.
TEST(Lx200Parse, DeclinationReplies) {
  struct Case {
    std::string reply;
    bool ok;
    double degrees;
  } cases[] = {
      {"+38" + kDeg + "47#", true, 38 + 47.0 / 60},
      {"-16" + kDeg + "42#", true, -(16 + 42.0 / 60)},
      {" 05" + kDeg + "30#", true, 5.5},    // a space is positive
      {"+90" + kDeg + "00#", true, 90.0},
      {"+38*48:30#", true, 38 + 48.5 / 60},  // long formats with each separator
      {"+38:48:00#", true, 38.8},
      {"-10" + kDeg + "00:36#", true, -10.01},
      {"+91" + kDeg + "00#", false, 0},
      {"+3x" + kDeg + "47#", false, 0},
      {"+38" + kDeg + "47", false, 0},
      {"+38x48:00#", false, 0},
      {"+38*48*00#", false, 0},
      {"+38*48#00#", false, 0},
  };
  for (const auto& c : cases) {
    double d = -1;
    EXPECT_EQ(ParseLx200Dec(c.reply, d), c.ok) << "reply '" << c.reply << "'";
    if (c.ok) {
      EXPECT_NEAR(d, c.degrees, 1e-9) << "reply '" << c.reply << "'";
    }
  }
}

}  // namespace
}  // namespace cv
