/*
 * Builds fixed-width texts of angles, times and dates. Every input first passes Tame, is split
 * into whole units and a rounded fraction, and is printed with IntToText or RealToText and then
 * ZeroFill. The two right-ascension formats share RaFields, and the sexagesimal formats share
 * WholeAndSeconds. The remaining formats round straight to whole minutes. Each format has its own
 * carry or clamp step, so that no minute or second field reaches 60.
 */
#include "text/angle_format.h"

#include <cmath>
#include <cstdint>

#include "text/text_utils.h"

namespace cv {
namespace {

// Holds an input to a range where every product below fits an int64 exactly
// enough and the texts stay short; NaN becomes 0.
double Tame(double x) {
  // 1e9 degrees times 3600 is 3.6e12, far inside int64, so the rounding casts below cannot
  // overflow. Infinities are clamped here too.
  constexpr double kLimit = 1.0e9;
  if (std::isnan(x)) return 0.0;
  if (x > kLimit) return kLimit;
  if (x < -kLimit) return -kLimit;
  return x;
}

// Round to the nearest integer, halves away from zero. The argument is tamed
// (|x| <= 1e9 * 3600), so the cast is always in range.
std::int64_t RoundToInt(double x) { return static_cast<std::int64_t>(std::round(x)); }

std::string TwoDigit(std::int64_t v) { return ZeroFill(IntToText(v, 2)); }
std::string ThreeDigit(std::int64_t v) { return ZeroFill(IntToText(v, 3)); }

// Shared by the two right-ascension formats: the hour and the minute fields.
void RaFields(double hours, std::string& hourText, std::string& minuteText) {
  const double h = Tame(hours);
  double whole = std::trunc(h);
  double frac = h - whole;
  // 0.998 h is 59.88 minutes, and from there the next hour is shown instead. A negative input has
  // a negative fraction, so it never carries.
  if (frac >= 0.998) {
    frac = 0.0;
    whole += 1.0;
    if (whole == 24.0) whole = 0.0;
  }
  hourText = ZeroFill(RealToText(whole, 2, 0));
  minuteText = ZeroFill(RealToText(frac * 60.0, 4, 1));
}

// Whole units and seconds of the fraction, seconds clamped below 3600.
void WholeAndSeconds(double value, std::int64_t& whole, std::int64_t& seconds) {
  const double v = Tame(value);
  const double w = std::trunc(v);
  whole = static_cast<std::int64_t>(w);
  seconds = RoundToInt((v - w) * 3600.0);
  // For 1.99999 h the fraction gives 3599.964 s, which rounds to 3600. Clamping it to 3599 keeps
  // the whole part from carrying, so the text is 01:59:59.
  if (seconds >= 3600) seconds = 3599;
}

}  // namespace

std::string FormatRaHm(double hours) {
  std::string hh, mm;
  RaFields(hours, hh, mm);
  return hh + ":" + mm;
}

std::string FormatRaHmMarked(double hours) {
  std::string hh, mm;
  RaFields(hours, hh, mm);
  return hh + "h" + mm + "m";
}

std::string FormatHms(double hours) {
  std::int64_t h, s;
  WholeAndSeconds(hours, h, s);
  return TwoDigit(h) + ":" + TwoDigit(s / 60) + ":" + TwoDigit(s % 60);
}

std::string FormatDms(double degrees) {
  const double d = Tame(degrees);
  // The sign is taken here and only the magnitude is passed on, so -0.0 counts as >= 0 and prints
  // "+".
  const char* sign = d >= 0.0 ? "+" : "-";
  std::int64_t whole, s;
  WholeAndSeconds(std::fabs(d), whole, s);
  return sign + TwoDigit(whole) + kDegreeSign + TwoDigit(s / 60) + "'" + TwoDigit(s % 60) + "\"";
}

std::string FormatSignedDm(double degrees) {
  double d = Tame(degrees);
  std::string sign = "+";
  if (d < 0.0) {
    sign = "-";
    d = -d;
  }
  double whole = std::trunc(d);
  double frac = d - whole;
  // The carry is applied to the magnitude after the sign is split off, so -10.985 gives -11°00'.
  if (frac >= 0.983) {
    frac = 0.0;
    whole += 1.0;
  }
  return sign + ZeroFill(RealToText(whole, 2, 0)) + kDegreeSign +
         ZeroFill(RealToText(frac * 60.0, 2, 0)) + "'";
}

std::string FormatAzimuthDm(double degrees) {
  std::int64_t m = RoundToInt(Tame(degrees) * 60.0);
  // Anything from 359°59.5' up rounds to 21600' or more and becomes 000°00'. This includes inputs
  // past 360, such as 400. Negative minutes are not wrapped: only the minute field drops its sign.
  if (m > 21599) m = 0;
  const std::int64_t mm = m % 60;
  return ThreeDigit(m / 60) + kDegreeSign + TwoDigit(mm < 0 ? -mm : mm) + "'";
}

std::string FormatTime24(double hours) {
  std::int64_t m = RoundToInt(Tame(hours) * 60.0);
  // Only the upper end is clamped; a negative count passes through as negative fields.
  if (m >= 1440) m = 1439;
  return TwoDigit(m / 60) + ":" + TwoDigit(m % 60);
}

std::string FormatTime12(double hours, std::string_view amText, std::string_view pmText) {
  std::int64_t m = RoundToInt(Tame(hours) * 60.0);
  if (m >= 1440) m = 1439;
  if (m < 0) m = 0;
  std::int64_t h = m / 60;
  // The half of the day is chosen from the 0..23 hour before that hour is mapped to 1..12. Hour 0
  // becomes 12 am, and 12 stays 12 pm.
  const bool pm = h >= 12;
  if (h == 0) h = 12;
  else if (h > 12) h -= 12;
  std::string text = TwoDigit(h) + ":" + TwoDigit(m % 60);
  text += pm ? pmText : amText;
  return text;
}

std::string FormatDateYmd(int year, int month, int day) {
  // Widened to int64 so that negating the smallest int cannot overflow.
  const std::int64_t y = year;
  const std::string yearText = ZeroFill(IntToText(y < 0 ? -y : y, 4));
  return (y < 0 ? "-" : "") + yearText + "/" + TwoDigit(month) + "/" + TwoDigit(day);
}

std::string FormatLongitudeDm(double degreesWest) {
  const double w = Tame(degreesWest);
  std::int64_t m = RoundToInt(std::fabs(w) * 60.0);
  if (m > 10800) m = 10800;
  // The side comes from the rounded minutes, so 0.004° west, which rounds to 0', shows as E.
  const char* side = w > 0 && m != 0 ? " W" : " E";
  return ThreeDigit(m / 60) + kDegreeSign + TwoDigit(m % 60) + "'" + side;
}

}  // namespace cv
