// Instants and places as people type them on a command line, checked against
// the program's calendar and the ranges of the observer's fields.
//
// Instants: "YYYY-MM-DDTHH:MM[:SS]" or "YYYY-MM-DD HH:MM[:SS]" (a lower-case
// 't' is accepted for the 'T'). The year has one to four digits with an
// optional leading '-' (astronomical numbering: 0 is 1 BC) and lies within
// -4713..9999; month, day, hour, minute and second have two digits each. The
// calendar is Julian up to 1582 October 4 and Gregorian from 1582 October 15;
// the ten days between did not exist and are refused. The program counts whole
// minutes, so seconds (00..59) are accepted and dropped, as the system clock's
// are.
//
// Places: latitude in degrees north, -90..90; longitude in degrees WEST of
// Greenwich, -180..180; time zone in hours WEST of Greenwich, -14..14 (the
// zones in use run from UTC-12 to UTC+14).
//
// Every refusal comes with one line naming the rule that was broken, without
// the value ("February 2023 has 28 days", "latitude must be within -90..90"):
// the caller puts the option and the value in front.
#pragma once

#include <string>
#include <string_view>

#include "common/calendar.h"
#include "common/datetime.h"

namespace cv {

inline constexpr double kLatitudeLimitDeg = 90.0;
inline constexpr double kLongitudeLimitDeg = 180.0;
inline constexpr double kTimeZoneLimitHours = 14.0;

// The instant in `text` as a DateTime (seconds dropped). On a refusal returns
// false with the reason in `error`; `out` is untouched.
bool ParseInstant(std::string_view text, DateTime& out, std::string& error);

// A finite decimal number (optional sign, fraction and exponent) within
// lo..hi. `what` names the quantity in the refusal: "<what> must be within
// lo..hi", or "not a number" for text that is not one.
bool ParseBoundedNumber(std::string_view text, double lo, double hi, const char* what, double& out,
                        std::string& error);

// The observer's fields with their ranges (see above).
bool ParseLatitude(std::string_view text, double& degreesNorth, std::string& error);
bool ParseLongitudeWest(std::string_view text, double& degreesWest, std::string& error);
bool ParseTimeZone(std::string_view text, double& hoursWest, std::string& error);

}  // namespace cv
