// Text formats of angles, times and dates with fixed field widths, zero
// filling and their own rounding and carry rules. Every coordinate, time and
// date the program shows goes through these, so all windows print alike.
//
// Results are in the program's code page (Windows Latin-1): the degree sign is
// the single byte 0xB0 (kDegreeSign); convert with Latin1ToUtf8 for display.
//
// "2-digit" below means: the integer in width 2, then ZeroFill; values that
// need more digits take more room. Inputs are taken as given, so negative
// values print with a "-" inside the field ("-5"), as the rules produce.
// NaN is treated as 0 and magnitudes are held to 1e9 (hours or degrees), so
// no input can overflow or produce a long text.
#pragma once

#include <string>
#include <string_view>

namespace cv {

inline constexpr char kDegreeSign = '\xB0';

// Right ascension, hours -> "hh:mm.m" (5.5 -> "05:30.0"). A fraction of an
// hour from 0.998 up carries into the hour, and 24 h wraps to 0, so 23.9985
// shows as "00:00.0" and a minute value of 60.0 never occurs.
std::string FormatRaHm(double hours);
// As FormatRaHm with the marks "h" and "m": 5.5 -> "05h30.0m".
std::string FormatRaHmMarked(double hours);

// Hours -> "hh:mm:ss" (5.5 -> "05:30:00"). Seconds clamp at 59:59; the hour
// never carries (1.99999 -> "01:59:59").
std::string FormatHms(double hours);

// Degrees -> sign, dd°mm'ss" (-7.5 -> -07°30'00"); "+" for d >= 0. Arc
// seconds clamp at 59'59" as in FormatHms.
std::string FormatDms(double degrees);

// Latitude, declination, altitude, degrees -> sign, dd°mm' (44.6 -> +44°36').
// A fraction of a degree from 0.983 up shows as the next whole degree with 00'
// (10.985 -> +11°00'), so a minute value of 60 never occurs.
std::string FormatSignedDm(double degrees);

// Longitude, azimuth, degrees -> ddd°mm' (180 -> 180°00'). Rounded to the
// arc minute; 360° (21600') shows as 000°00'.
std::string FormatAzimuthDm(double degrees);

// Hours -> "hh:mm" on the 24-hour clock (21.25 -> "21:15"), rounded to the
// minute and clamped at 23:59 (23.999 -> "23:59").
std::string FormatTime24(double hours);

// Hours -> "hh:mm" on the 12-hour clock followed by the am or pm text
// (21.25 -> "09:15pm", 0.5 -> "12:30am", 12.0 -> "12:00pm"). The time is
// rounded to the minute and clamped to 00:00..23:59 before the half of the day
// is chosen, so 11:59:59.6 shows as 12:00pm and 23:59:59.6 as 11:59pm.
std::string FormatTime12(double hours, std::string_view amText = "am",
                         std::string_view pmText = "pm");

// Year, month, day -> "yyyy/mm/dd": the full year in four digits (more when
// needed), a negative (astronomical) year with its sign: (1994, 1, 2) ->
// "1994/01/02", (-44, 3, 15) -> "-0044/03/15".
std::string FormatDateYmd(int year, int month, int day);

// Longitude, degrees WEST positive -> ddd°mm' and the side: 63.5797 ->
// "063°35' W", -2.3331 -> "002°20' E". Rounded to the arc minute; 0 shows
// as E, and more than 180° as 180°00'.
std::string FormatLongitudeDm(double degreesWest);

}  // namespace cv
